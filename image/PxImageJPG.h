#pragma once
// The JPEG codec (format 3) over libjpeg-turbo, and its marker-section and Exif reader.
#include <cstdint>
#include <memory>
#include <vector>

#include "image/PxImage.h"

class PxFile;

// What an Exif block (and the frame header and first comment) say about a photo. Rationals are floats.
struct PxExifRecord {
    char Version[5];
    char CameraMake[32];
    char CameraModel[40];
    char DateTime[20];
    int32_t Height;
    int32_t Width;
    int32_t Orientation;
    int32_t IsColor;
    int32_t Process;
    int32_t FlashUsed;
    float FocalLength;
    float ExposureTime;
    float ApertureFNumber;
    float Distance;
    float CCDWidth;
    float ExposureBias;
    int32_t LightSource;
    int32_t MeteringMode;
    int32_t ExposureProgram;
    int32_t ISOequivalent;
    int32_t CompressionLevel;
    float FocalplaneXRes;
    float FocalplaneYRes;
    float FocalplaneUnits;
    float Xresolution;
    float Yresolution;
    float ResolutionUnit;
    float Brightness;
    char Comments[1000];
    const uint8_t* ThumbnailPointer;  // inside the reader's kept Exif section
    uint32_t ThumbnailSize;
    bool IsExif;
};

// One marker section as read: the data starts with the two length bytes.
struct PxExifSection {
    std::vector<uint8_t> Data;
    int32_t Type;
};

class PxImageJPG : public PxImage {
  public:
    // Reads the marker sections of a JPEG stream up to the start of the image data, keeps them, and
    // parses an Exif block into a record. Its texts stay here: the image never sees them.
    class PxExifInfo {
      public:
        // Mode bits of ReadSections.
        static constexpr int kReadExif = 1;   // parse Exif and the first comment
        static constexpr int kReadImage = 2;  // keep the compressed data after the start of scan
        static constexpr size_t kMaxSections = 20;
        static constexpr int32_t kImageDataType = 0x123;  // pseudo marker of the kept image data

        // Over a caller's record, or over one of its own when record is null.
        explicit PxExifInfo(PxExifRecord* record = nullptr);
        // True when the start of scan was reached (and, with kReadImage, the rest was read).
        bool ReadSections(PxFile* stream, int mode);
        // Parses an APP1 block (after its length bytes); true when it is a sound Exif block.
        bool ProcessExif(const uint8_t* block, uint32_t length);
        void ProcessComment(const uint8_t* section, uint32_t length);
        void ProcessFrameHeader(const uint8_t* section, uint32_t length, int32_t marker);
        // Writes SOI, the kept sections and the kept image data; false unless the image data was read.
        bool WriteSections(PxFile* stream);
        // Keeps only the first APP1 and the first comment section, in that order.
        void DiscardAllButExif();
        // A kept section of that marker among all but the last, or null.
        const PxExifSection* FindSection(int32_t marker) const;
        const std::vector<PxExifSection>& Sections() const { return KeptSections; }
        const PxExifRecord& Record() const { return *Info; }
        const char* GetLastErrorText() const { return LastError; }

      private:
        struct Block;  // the Exif block being parsed: bounds, byte order, visited directories
        bool ProcessDirectory(Block& block, uint32_t offset, int depth, bool thumbnailChain);
        void ProcessEntry(Block& block, const uint8_t* entry, int depth, bool thumbnailChain,
                          uint32_t& thumbOffset, uint32_t& thumbLength);
        double ConvertValue(const uint8_t* value, int32_t format) const;
        uint16_t Get16(const uint8_t* p) const;
        int32_t Get32s(const uint8_t* p) const;
        uint32_t Get32u(const uint8_t* p) const;
        static uint32_t ReadMarkerLength(const uint8_t* p);
        bool ReadSection(PxFile* stream, int32_t marker);
        bool ReadImageData(PxFile* stream);
        void StoreUserComment(const uint8_t* value, uint32_t count);
        bool Fail(const char* text);

        std::unique_ptr<PxExifRecord> OwnedRecord;
        PxExifRecord* Info;
        char LastError[256] = {};
        uint32_t ExifImageWidth = 0;
        bool MotorolaOrder = false;
        std::vector<PxExifSection> KeptSections;
    };

    PxImageJPG();
    ~PxImageJPG() override;

    // Reads one JPEG image; false with libjpeg's message (or this library's text) in LastError.
    bool Decode(PxFile* stream);
    // Writes the image as JFIF; false with "null file handler", "null image!!!",
    // "JPEG can save only RGB or GreyScale images" or libjpeg's message.
    bool Encode(PxFile* stream);
    // Parses the stream's marker sections (the position is put back); true when an Exif block was found.
    bool ReadExif(PxFile* stream);
    const PxExifRecord& GetExifRecord() const { return ExifRecord; }

  private:
    struct Decompressor;  // libjpeg state of one decode, kept out of this header
    struct Compressor;
    // The parts that run under libjpeg's long jump: no object with a destructor lives in them.
    bool RunDecoder(Decompressor& d, PxFile* stream, bool haveExif);
    bool RunEncoder(Compressor& c, PxFile* stream);
    void ApplyDecoderOptions(Decompressor& d);
    // True, with LastError, for a picture that has no place in an image, or whose picture or
    // coefficients exceed the memory cap, or whose first scan is refused.
    bool RefuseOutput(Decompressor& d);
    bool FillRows(Decompressor& d);
    void SetResolution(Decompressor& d, bool haveExif);
    bool CopyExifInto(PxFile* stream, int64_t start);

    std::unique_ptr<PxExifInfo> ExifReader;
    PxExifRecord ExifRecord{};
    int32_t SmoothingFactor = 0;
    uint8_t DitherMode = 0;
};
