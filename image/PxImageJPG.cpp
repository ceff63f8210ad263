// The JPEG codec over libjpeg-turbo (the IJG 62 interface). libjpeg reports fatal errors by a long
// jump back into RunDecoder/RunEncoder; every object with a destructor lives in their callers, and
// the callers destroy the libjpeg object, so the jump never skips a destructor.
#include "image/PxImageJPG.h"

// jpeglib.h first: its configuration decides which of jerror.h's messages exist.
// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <optional>

#include "image/PxCodecKit.h"
#include "image/PxFile.h"
#include "platform/Memory.h"

namespace {

constexpr size_t kBufferSize = 4096;
// The decoder reads larger blocks: a photo of several megabytes then costs a few hundred reads.
constexpr size_t kSourceBufferSize = 64 * 1024;
// Rows handed to libjpeg at once; it returns as many as it has ready.
constexpr int kRowsPerRead = 16;
// Bounds for hostile files, on what a decode holds and does for its picture, never on the file's size.
// libjpeg's own memory besides the coefficients is a few rows; no real encoder writes anywhere near
// this many scans.
constexpr long kMaxDecoderMemory = 600L * 1024 * 1024;
constexpr int kMaxScans = 500;

// The passes a file's scans may make over its blocks, weighed as ScanWeight weighs them, for every
// block of its picture. A sound script codes each bit of each coefficient once; libjpeg's own
// progression costs a luminance block 191 in arithmetic coding (a chrominance block 128) and about 20
// in Huffman coding, and even coding every coefficient from its fourth bit down costs 256. A script
// passing over its blocks more often than this asks for work no encoder's script asks for.
constexpr uint64_t kMostPassesPerBlock = 384;
constexpr const char* kRecodesCoefficients = "JPEG scan codes coefficients already coded";
constexpr const char* kTooManyPasses = "JPEG scans pass over the picture too many times";

// Decoder option bits (the JPEG slot of CodecOptions).
constexpr uint32_t kDecodeGrey = 0x80;
constexpr uint32_t kDecodeQuantize = 0x100;
constexpr uint32_t kDecodeDither = 0x200;
constexpr uint32_t kDecodeOnePass = 0x400;
constexpr uint32_t kDecodeNoFancyUpsampling = 0x800;
// Encoder option bits.
constexpr uint32_t kEncodeBaseline = 0x1;
constexpr uint32_t kEncodeArithmetic = 0x2;
constexpr uint32_t kEncodeGrey = 0x4;
constexpr uint32_t kEncodeOptimize = 0x8;
constexpr uint32_t kEncodeProgressive = 0x10;
constexpr uint32_t kEncodeSmoothing = 0x40;
constexpr uint32_t kEncodeLuma2x1 = 0x1000;
constexpr uint32_t kEncodeLuma1x1 = 0x2000;

struct JpegErrorManager {
    jpeg_error_mgr pub;  // first: libjpeg's error pointer leads back here
    jmp_buf setjmpBuffer;
    char* lastError;  // the image's LastError (256 characters)
};

void CopyText(char* lastError, const char* text) {
    std::strncpy(lastError, text, 255);
    lastError[255] = '\0';
}

// Back to the jump point: the operation fails with LastError as it is.
[[noreturn]] void JumpBack(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<JpegErrorManager*>(cinfo->err)->setjmpBuffer, 1);
}

[[noreturn]] void JumpWithText(j_common_ptr cinfo, const char* text) {
    CopyText(reinterpret_cast<JpegErrorManager*>(cinfo->err)->lastError, text);
    JumpBack(cinfo);
}

// libjpeg's error exit: its message into LastError, then back to the jump point.
[[noreturn]] void JpegErrorExit(j_common_ptr cinfo) {
    char message[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, message);
    JumpWithText(cinfo, message);
}

// The data ends early: the file is cut, or its scan's data stops at a marker.
bool IsPrematureEnd(int messageCode) {
    return messageCode == JWRN_JPEG_EOF || messageCode == JWRN_HIT_MARKER;
}

// The data holds a code that no encoder writes: from there on the scan decodes garbage or nothing.
bool IsBadCode(int messageCode) {
    return messageCode == JWRN_HUFF_BAD_CODE || messageCode == JWRN_ARITH_BAD_CODE;
}

// Less than a sixteenth of the current scan was read, even with the row in progress counted whole. (A
// picture of fewer than 16 rows of blocks is kept.)
bool ScanBarelyBegun(const jpeg_decompress_struct& cinfo) {
    return (uint64_t{cinfo.input_iMCU_row} + 1) * 16 <= cinfo.total_iMCU_rows;
}

// Warnings are not worth a line on stderr. A cut file keeps the rows decoded so far and libjpeg fills
// the rest, as other readers show it, unless its first scan broke off at its start: the picture would be
// flat grey but for a sliver. Data that turns corrupt at the start of any scan fails the file too: the
// rest of that scan would be garbage, and arithmetic-coded data fed nothing but zeros (a small file
// declaring a large picture) turns corrupt at once. Either way the file is refused with the warning's
// text before the work of the scans after it.
void JpegWarning(j_common_ptr cinfo, int level) {
    if (level >= 0 || !cinfo->is_decompressor) return;
    const auto& d = *reinterpret_cast<j_decompress_ptr>(cinfo);
    const int code = cinfo->err->msg_code;
    const bool brokenOff = IsBadCode(code) || (IsPrematureEnd(code) && d.input_scan_number <= 1);
    if (brokenOff && ScanBarelyBegun(d)) JpegErrorExit(cinfo);
}

void InitErrorManager(JpegErrorManager& err, char* lastError) {
    jpeg_std_error(&err.pub);
    err.pub.error_exit = JpegErrorExit;
    err.pub.emit_message = JpegWarning;
    err.lastError = lastError;
}

uint64_t PictureBlocks(const jpeg_decompress_struct& cinfo) {
    uint64_t blocks = 0;
    for (int i = 0; i < cinfo.num_components; ++i)
        blocks += uint64_t{cinfo.comp_info[i].width_in_blocks} * cinfo.comp_info[i].height_in_blocks;
    return blocks;
}

uint64_t RoundUp(uint64_t value, int multiple) {
    const auto m = static_cast<uint64_t>(std::max(multiple, 1));
    return (value + m - 1) / m * m;
}

// The coefficients of every block that a file of several scans (progressive, or one component per
// scan) keeps from its first scan to its last; a file of one scan keeps none.
uint64_t CoefficientBytes(const jpeg_decompress_struct& cinfo) {
    if (!cinfo.progressive_mode && cinfo.comps_in_scan == cinfo.num_components) return 0;
    uint64_t blocks = 0;
    for (int i = 0; i < cinfo.num_components; ++i) {
        const jpeg_component_info& c = cinfo.comp_info[i];
        blocks += RoundUp(c.width_in_blocks, c.h_samp_factor) * RoundUp(c.height_in_blocks, c.v_samp_factor);
    }
    return blocks * sizeof(JBLOCK);
}

// What one block of the current scan costs. A Huffman coder spends bits on every coefficient it
// gives; an arithmetic decoder fed nothing still decides each coefficient of its band, so there a
// block costs as much as its band is wide. A Huffman scan that refines AC coefficients looks at every
// coefficient of its band in each block, even in a run of blocks that one symbol ends: eight
// coefficients looked at cost about what a block costs elsewhere.
uint64_t ScanWeight(const jpeg_decompress_struct& cinfo) {
    const auto band = uint64_t(std::max(cinfo.Se - cinfo.Ss + 1, 1));
    if (cinfo.arith_code) return band;
    return cinfo.Ah != 0 && cinfo.Ss != 0 ? (band + 7) / 8 : 1;
}

// The weighted passes over blocks of the scan whose header libjpeg has just read.
uint64_t ScanPasses(const jpeg_decompress_struct& cinfo) {
    uint64_t blocks = 0;
    for (int i = 0; i < cinfo.comps_in_scan; ++i)
        blocks +=
            uint64_t{cinfo.cur_comp_info[i]->width_in_blocks} * cinfo.cur_comp_info[i]->height_in_blocks;
    return blocks * ScanWeight(cinfo);
}

// Follows the scans as libjpeg reads them. A sound file codes each bit of each coefficient once: a
// first scan of a coefficient starts at some bit, and each refining scan goes down by one from where
// the scans before it left that coefficient. A scan that codes again what was coded (a scan repeated
// over and over, the cheapest way for a small file to make work) is refused, and so are scans that
// together pass over the picture's blocks more often than any encoder's script. A stop request ends
// the decode too, leaving LastError as it was.
struct JpegMonitor {
    jpeg_progress_mgr pub;  // first: cinfo->progress leads back here
    const PxImage* image;
    int lastScan;
    uint64_t passes;
    uint64_t allowedPasses;
    // The bit each coefficient of each component is known down to; -1 before its first scan.
    signed char knownBit[MAX_COMPONENTS][DCTSIZE2];
};

// Checks the scan whose header libjpeg has just read against the ones before it, then counts it; the
// failure's text, or null.
const char* TakeScan(JpegMonitor& monitor, const jpeg_decompress_struct& cinfo) {
    monitor.lastScan = cinfo.input_scan_number;
    if (cinfo.input_scan_number > kMaxScans) return "JPEG file has too many scans";
    // A sequential scan codes whole blocks, whatever its header says.
    const int first = cinfo.progressive_mode ? cinfo.Ss : 0;
    const int last = cinfo.progressive_mode ? cinfo.Se : DCTSIZE2 - 1;
    const int high = cinfo.progressive_mode ? cinfo.Ah : 0;
    const int low = cinfo.progressive_mode ? cinfo.Al : 0;
    for (int i = 0; i < cinfo.comps_in_scan; ++i) {
        signed char* known = monitor.knownBit[cinfo.cur_comp_info[i]->component_index];
        for (int k = first; k <= last; ++k) {
            const bool follows = high == 0 ? known[k] < 0 : known[k] == high;
            if (!follows) return kRecodesCoefficients;
            known[k] = static_cast<signed char>(low);
        }
    }
    monitor.passes += ScanPasses(cinfo);
    return monitor.passes > monitor.allowedPasses ? kTooManyPasses : nullptr;
}

void JpegProgressMonitor(j_common_ptr common) {
    if (!common->is_decompressor) return;
    auto* monitor = reinterpret_cast<JpegMonitor*>(common->progress);
    if (monitor->image->StopRequested()) JumpBack(common);
    const auto& cinfo = *reinterpret_cast<j_decompress_ptr>(common);
    if (cinfo.input_scan_number == monitor->lastScan) return;
    if (const char* refused = TakeScan(*monitor, cinfo)) JumpWithText(common, refused);
}

// ---- the coefficients of a file of several scans ----

// libjpeg keeps a multi-scan file's coefficients whole until its last scan is read, then makes the
// picture from them row by row: a row of blocks that the output has passed is not read again, so its
// pages are given back and the picture grows as the coefficients shrink, instead of the two being held
// whole at once. The requests and accesses of the coefficient arrays go through here for that.
struct CoefficientArray {
    jvirt_barray_ptr array;
    size_t rowBytes;
    JDIMENSION rowCount;
    JBLOCKROW* rows;  // as libjpeg handed them out; null where not seen yet
    JDIMENSION released;
};

struct CoefficientKeeper {
    jvirt_barray_ptr (*request)(j_common_ptr, int, boolean, JDIMENSION, JDIMENSION, JDIMENSION);
    JBLOCKARRAY (*access)(j_common_ptr, jvirt_barray_ptr, JDIMENSION, JDIMENSION, boolean);
    CoefficientArray arrays[MAX_COMPONENTS];
    int count;
    bool outputPass;  // every scan is read: accesses only move down the picture from now on
};

CoefficientKeeper& KeeperOf(j_common_ptr common) {
    return *static_cast<CoefficientKeeper*>(common->client_data);
}

jvirt_barray_ptr RequestCoefficients(j_common_ptr common, int pool, boolean preZero, JDIMENSION blocksPerRow,
                                     JDIMENSION rowCount, JDIMENSION maxAccess) {
    CoefficientKeeper& keeper = KeeperOf(common);
    const jvirt_barray_ptr array = keeper.request(common, pool, preZero, blocksPerRow, rowCount, maxAccess);
    if (keeper.count < MAX_COMPONENTS) {
        auto* rows = static_cast<JBLOCKROW*>((*common->mem->alloc_small)(
            common, JPOOL_IMAGE, sizeof(JBLOCKROW) * std::max<JDIMENSION>(rowCount, 1)));
        std::fill(rows, rows + rowCount, nullptr);
        keeper.arrays[keeper.count++] =
            CoefficientArray{array, blocksPerRow * sizeof(JBLOCK), rowCount, rows, 0};
    }
    return array;
}

JBLOCKARRAY AccessCoefficients(j_common_ptr common, jvirt_barray_ptr array, JDIMENSION start,
                               JDIMENSION count, boolean writable) {
    CoefficientKeeper& keeper = KeeperOf(common);
    const JBLOCKARRAY rows = keeper.access(common, array, start, count, writable);
    CoefficientArray* end = keeper.arrays + keeper.count;
    CoefficientArray* a =
        std::find_if(keeper.arrays, end, [array](const CoefficientArray& c) { return c.array == array; });
    if (a == end) return rows;
    for (JDIMENSION i = 0; i < count && start + i < a->rowCount; ++i) a->rows[start + i] = rows[i];
    for (; keeper.outputPass && a->released < std::min(start, a->rowCount); ++a->released)
        plat::ReleasePages(a->rows[a->released], a->rowBytes);
    return rows;
}

void KeepCoefficients(jpeg_decompress_struct& cinfo, CoefficientKeeper& keeper) {
    keeper = CoefficientKeeper{cinfo.mem->request_virt_barray, cinfo.mem->access_virt_barray, {}, 0, false};
    cinfo.client_data = &keeper;
    cinfo.mem->request_virt_barray = RequestCoefficients;
    cinfo.mem->access_virt_barray = AccessCoefficients;
}

// ---- the stream adapter (PxFileJpg): libjpeg reads and writes the PxFile in 4096-byte blocks ----

struct PxFileJpgSource {
    jpeg_source_mgr pub;  // first: cinfo->src leads back here
    PxFile* stream;
    bool startOfFile;
    JOCTET buffer[kSourceBufferSize];
};

struct PxFileJpgDestination {
    jpeg_destination_mgr pub;  // first: cinfo->dest leads back here
    PxFile* stream;
    JOCTET buffer[kBufferSize];
};

void SourceInit(j_decompress_ptr cinfo) {
    reinterpret_cast<PxFileJpgSource*>(cinfo->src)->startOfFile = true;
}

// The stream has no more bytes: an empty one is an error, and a cut file still shows what it holds,
// ended with an end-of-image marker.
boolean EndOfStream(j_decompress_ptr cinfo) {
    auto* src = reinterpret_cast<PxFileJpgSource*>(cinfo->src);
    if (src->startOfFile) ERREXIT(cinfo, JERR_INPUT_EMPTY);
    WARNMS(cinfo, JWRN_JPEG_EOF);
    src->buffer[0] = 0xFF;
    src->buffer[1] = JPEG_EOI;
    src->pub.next_input_byte = src->buffer;
    src->pub.bytes_in_buffer = 2;
    return TRUE;
}

boolean SourceFill(j_decompress_ptr cinfo) {
    auto* src = reinterpret_cast<PxFileJpgSource*>(cinfo->src);
    const size_t n = src->stream->Read(src->buffer, 1, kSourceBufferSize);
    if (n == 0) return EndOfStream(cinfo);
    src->pub.next_input_byte = src->buffer;
    src->pub.bytes_in_buffer = n;
    src->startOfFile = false;
    return TRUE;
}

// A stream in memory is read where it lies, with no copy into the source buffer: libjpeg gets every
// byte from the stream's position on at once, and asking for more is the end of the stream.
void MemoryInit(j_decompress_ptr cinfo) {
    auto* src = reinterpret_cast<PxFileJpgSource*>(cinfo->src);
    src->startOfFile = src->pub.bytes_in_buffer == 0;
}

void SourceSkip(j_decompress_ptr cinfo, long count) {
    if (count <= 0) return;
    jpeg_source_mgr* src = cinfo->src;
    while (count > static_cast<long>(src->bytes_in_buffer)) {
        count -= static_cast<long>(src->bytes_in_buffer);
        (*src->fill_input_buffer)(cinfo);
    }
    src->next_input_byte += count;
    src->bytes_in_buffer -= static_cast<size_t>(count);
}

void SourceTerm(j_decompress_ptr) {}

void DestinationInit(j_compress_ptr cinfo) {
    auto* dest = reinterpret_cast<PxFileJpgDestination*>(cinfo->dest);
    dest->pub.next_output_byte = dest->buffer;
    dest->pub.free_in_buffer = kBufferSize;
}

boolean DestinationEmpty(j_compress_ptr cinfo) {
    auto* dest = reinterpret_cast<PxFileJpgDestination*>(cinfo->dest);
    if (dest->stream->Write(dest->buffer, 1, kBufferSize) != kBufferSize) ERREXIT(cinfo, JERR_FILE_WRITE);
    dest->pub.next_output_byte = dest->buffer;
    dest->pub.free_in_buffer = kBufferSize;
    return TRUE;
}

void DestinationTerm(j_compress_ptr cinfo) {
    auto* dest = reinterpret_cast<PxFileJpgDestination*>(cinfo->dest);
    const size_t pending = kBufferSize - dest->pub.free_in_buffer;
    // A short write is as fatal as no write: the file would end early.
    if (pending > 0 && dest->stream->Write(dest->buffer, 1, pending) != pending)
        ERREXIT(cinfo, JERR_FILE_WRITE);
    dest->stream->Flush();
    if (dest->stream->Error()) ERREXIT(cinfo, JERR_FILE_WRITE);
}

// libjpeg-turbo scales by M/8: a denominator passed through unchanged would enlarge (0 gives 2x).
unsigned int ScaleDenominator(uint8_t decodeScale) {
    if (decodeScale >= 8) return 8;
    if (decodeScale >= 4) return 4;
    if (decodeScale >= 2) return 2;
    return 1;
}

// A resolution read from a file, or nothing when it is not a sensible whole number of dots per inch.
std::optional<int32_t> SaneDpi(double dpi) {
    if (!std::isfinite(dpi) || dpi < 1.0 || dpi > 65535.0) return std::nullopt;
    return static_cast<int32_t>(dpi);
}

}  // namespace

struct PxImageJPG::Decompressor {
    // Everything but the source's buffer starts zeroed: libjpeg fills the buffer before it reads it,
    // and writing 64 KiB of zeros for every decode weighs on small files.
    Decompressor() : err{}, cinfo{}, monitor{}, keeper{} {}
    JpegErrorManager err;
    jpeg_decompress_struct cinfo;
    JpegMonitor monitor;
    CoefficientKeeper keeper;
    PxFileJpgSource source;
};

struct PxImageJPG::Compressor {
    JpegErrorManager err;
    jpeg_compress_struct cinfo;
    PxFileJpgDestination destination;
};

PxImageJPG::PxImageJPG() : PxImage(PXIMAGE_FORMAT_JPG) {}

PxImageJPG::~PxImageJPG() = default;

bool PxImageJPG::ReadExif(PxFile* stream) {
    ExifRecord = PxExifRecord{};
    ExifReader = std::make_unique<PxExifInfo>(&ExifRecord);
    const int64_t start = stream->Tell();
    ExifReader->ReadSections(stream, PxExifInfo::kReadExif);
    stream->Seek(start, 0);
    return ExifRecord.IsExif;
}

// ---- decoding ----

bool PxImageJPG::Decode(PxFile* stream) {
    if (RejectDecode(stream)) return false;
    const bool haveExif = ReadExif(stream);
    auto d = std::make_unique<Decompressor>();
    InitErrorManager(d->err, Props.LastError);
    const bool ok = RunDecoder(*d, stream, haveExif);
    jpeg_destroy_decompress(&d->cinfo);
    return ok;
}

bool PxImageJPG::RunDecoder(Decompressor& d, PxFile* stream, bool haveExif) {
    jpeg_decompress_struct& cinfo = d.cinfo;
    cinfo.err = &d.err.pub;
    if (setjmp(d.err.setjmpBuffer)) return false;
    jpeg_create_decompress(&cinfo);
    cinfo.mem->max_memory_to_use = kMaxDecoderMemory;
    d.monitor = JpegMonitor{{JpegProgressMonitor, 0, 0, 0, 0}, this, 0, 0, 0, {}};
    std::memset(d.monitor.knownBit, -1, sizeof d.monitor.knownBit);
    cinfo.progress = &d.monitor.pub;
    KeepCoefficients(cinfo, d.keeper);
    d.source.pub = {nullptr, 0, SourceInit, SourceFill, SourceSkip, jpeg_resync_to_restart, SourceTerm};
    d.source.stream = stream;
    d.source.startOfFile = true;
    if (auto* memory = dynamic_cast<PxMemFile*>(stream); memory != nullptr && memory->GetBuffer(false)) {
        const int64_t at = std::clamp<int64_t>(memory->Tell(), 0, memory->Size());
        d.source.pub.next_input_byte = memory->GetBuffer(false) + at;
        d.source.pub.bytes_in_buffer = size_t(memory->Size() - at);
        d.source.pub.init_source = MemoryInit;
        d.source.pub.fill_input_buffer = EndOfStream;
    }
    cinfo.src = &d.source.pub;
    jpeg_read_header(&cinfo, TRUE);

    ApplyDecoderOptions(d);
    cinfo.scale_num = 1;
    cinfo.scale_denom = ScaleDenominator(Props.DecodeScale);
    jpeg_calc_output_dimensions(&cinfo);
    if (Props.StopRequest == -1) {
        Head.biWidth = static_cast<int32_t>(cinfo.output_width);
        Head.biHeight = static_cast<int32_t>(cinfo.output_height);
        Props.Format = PXIMAGE_FORMAT_JPG;
        return true;
    }
    if (RefuseOutput(d)) return false;
    jpeg_start_decompress(&cinfo);
    d.keeper.outputPass = true;
    const uint32_t depth = cinfo.output_components == 1 ? 8 : 24;
    if (!Create(cinfo.output_width, cinfo.output_height, depth, PXIMAGE_FORMAT_JPG)) return false;
    SetResolution(d, haveExif);
    if (cinfo.quantize_colors) {
        SetPaletteChannels(static_cast<uint32_t>(cinfo.actual_number_of_colors), cinfo.colormap[0],
                           cinfo.colormap[1], cinfo.colormap[2]);
    } else if (cinfo.out_color_space == JCS_GRAYSCALE) {
        SetGrayRamp();
    }
    if (!FillRows(d)) return false;
    jpeg_finish_decompress(&cinfo);
    return true;
}

bool PxImageJPG::RefuseOutput(Decompressor& d) {
    const jpeg_decompress_struct& cinfo = d.cinfo;
    // Only grey, colour and CMYK pictures have a place to go; anything else would fill rows with
    // misplaced samples.
    if (cinfo.output_components != 1 && cinfo.output_components != 3 && cinfo.output_components != 4) {
        SetLastError("JPEG: unsupported number of colour components");
        return true;
    }
    // An oversized picture is refused before libjpeg allocates anything for it. The coefficients of a
    // file of several scans are held whole before the picture is made from them, and give their memory
    // back as it grows: each of the two is weighed against the cap.
    const uint32_t depth = cinfo.output_components == 1 ? 8 : 24;
    if (!pxkit::FitsMemoryCap(cinfo.output_width, cinfo.output_height, depth) ||
        CoefficientBytes(cinfo) > PXIMAGE_MAX_MEMORY) {
        SetLastError("PXIMAGE_MAX_MEMORY exceeded");
        return true;
    }
    // The first scan is known now: a file it already refuses is refused before its picture is made.
    d.monitor.allowedPasses = kMostPassesPerBlock * PictureBlocks(cinfo);
    if (const char* refused = TakeScan(d.monitor, cinfo)) {
        SetLastError(refused);
        return true;
    }
    return false;
}

void PxImageJPG::ApplyDecoderOptions(Decompressor& d) {
    jpeg_decompress_struct& cinfo = d.cinfo;
    const uint32_t options = GetFormatOptions(PXIMAGE_FORMAT_JPG);
    if (options & kDecodeGrey) cinfo.out_color_space = JCS_GRAYSCALE;
    if (options & kDecodeQuantize) {
        cinfo.quantize_colors = TRUE;
        cinfo.desired_number_of_colors = GetQuality() & 255;
    }
    if (options & kDecodeDither) cinfo.dither_mode = static_cast<J_DITHER_MODE>(DitherMode);
    if (options & kDecodeOnePass) cinfo.two_pass_quantize = FALSE;
    if (options & kDecodeNoFancyUpsampling) cinfo.do_fancy_upsampling = FALSE;
    // libjpeg-turbo writes blue-green-red directly: the same samples as RGB with the bytes swapped.
    if (cinfo.out_color_space == JCS_RGB && !cinfo.quantize_colors) cinfo.out_color_space = JCS_EXT_BGR;
}

bool PxImageJPG::FillRows(Decompressor& d) {
    jpeg_decompress_struct& cinfo = d.cinfo;
    const bool cmyk = cinfo.output_components == 4;
    JSAMPARRAY cmykRow = cmyk ? (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo),
                                                           JPOOL_IMAGE, cinfo.output_width * 4, 1)
                              : nullptr;
    while (cinfo.output_scanline < cinfo.output_height) {
        // A stop request ends the decode; LastError stays as it was.
        if (StopRequested()) return false;
        // The first scanline is the top row of the picture, which is the last row in memory.
        const int32_t top = GetHeight() - 1 - static_cast<int32_t>(cinfo.output_scanline);
        if (!cmyk) {
            // Straight into the picture, several rows at a time.
            JSAMPROW rows[kRowsPerRead];
            const int count = std::min(kRowsPerRead, top + 1);
            for (int i = 0; i < count; ++i) rows[i] = GetRowPointer(top - i);
            if (jpeg_read_scanlines(&cinfo, rows, static_cast<JDIMENSION>(count)) == 0) return false;
            continue;
        }
        JSAMPROW target = cmykRow[0];
        if (jpeg_read_scanlines(&cinfo, &target, 1) != 1) return false;
        uint8_t* row = GetRowPointer(top);
        for (JDIMENSION x = 0; x < cinfo.output_width; ++x) {
            const JSAMPLE* p = target + 4 * x;
            row[3 * x] = static_cast<uint8_t>(p[2] * p[3] / 255);
            row[3 * x + 1] = static_cast<uint8_t>(p[1] * p[3] / 255);
            row[3 * x + 2] = static_cast<uint8_t>(p[0] * p[3] / 255);
        }
    }
    return true;
}

void PxImageJPG::SetResolution(Decompressor& d, bool haveExif) {
    const jpeg_decompress_struct& cinfo = d.cinfo;
    std::optional<int32_t> x, y;
    if (haveExif) {
        const float unit = ExifRecord.ResolutionUnit;
        if (ExifRecord.Xresolution != 0 && unit != 0) x = SaneDpi(double{ExifRecord.Xresolution} / unit);
        if (ExifRecord.Yresolution != 0 && unit != 0) y = SaneDpi(double{ExifRecord.Yresolution} / unit);
    } else if (cinfo.density_unit == 2) {  // dots per centimetre
        x = SaneDpi(std::floor(cinfo.X_density * 2.54 + 0.5));
        y = SaneDpi(std::floor(cinfo.Y_density * 2.54 + 0.5));
    } else if (cinfo.density_unit != 0) {
        x = SaneDpi(cinfo.X_density);
        y = SaneDpi(cinfo.Y_density);
    } else if (cinfo.X_density != 0 && cinfo.Y_density != 0) {  // an aspect ratio only
        y = SaneDpi(static_cast<double>(GetXDpi()) * cinfo.Y_density / cinfo.X_density);
    }
    if (x) SetXDpi(*x);
    if (y) SetYDpi(*y);
}

// ---- encoding ----

bool PxImageJPG::Encode(PxFile* stream) {
    if (RejectEncode(stream)) return false;
    if (HasPalette() && !IsGrayRamp()) {
        SetLastError("JPEG can save only RGB or GreyScale images");
        return false;
    }
    const int64_t start = stream->Tell();
    auto c = std::make_unique<Compressor>();
    InitErrorManager(c->err, Props.LastError);
    const bool ok = RunEncoder(*c, stream);
    jpeg_destroy_compress(&c->cinfo);
    if (ok && ExifReader && ExifRecord.IsExif) return CopyExifInto(stream, start);
    return ok;
}

bool PxImageJPG::RunEncoder(Compressor& c, PxFile* stream) {
    jpeg_compress_struct& cinfo = c.cinfo;
    cinfo.err = &c.err.pub;
    if (setjmp(c.err.setjmpBuffer)) return false;
    jpeg_create_compress(&cinfo);
    c.destination =
        PxFileJpgDestination{{nullptr, 0, DestinationInit, DestinationEmpty, DestinationTerm}, stream, {}};
    cinfo.dest = &c.destination.pub;

    const bool grey = HasPalette();
    cinfo.image_width = static_cast<JDIMENSION>(GetWidth());
    cinfo.image_height = static_cast<JDIMENSION>(GetHeight());
    cinfo.input_components = grey ? 1 : 3;
    cinfo.in_color_space = grey ? JCS_GRAYSCALE : JCS_EXT_BGR;
    jpeg_set_defaults(&cinfo);
    const uint32_t options = GetFormatOptions(PXIMAGE_FORMAT_JPG);
    if (options & kEncodeArithmetic) cinfo.arith_code = TRUE;
    if (options & kEncodeOptimize) cinfo.optimize_coding = TRUE;
    if (options & kEncodeGrey) jpeg_set_colorspace(&cinfo, JCS_GRAYSCALE);
    if (options & kEncodeSmoothing) cinfo.smoothing_factor = SmoothingFactor;
    jpeg_set_quality(&cinfo, GetQuality(), (options & kEncodeBaseline) ? TRUE : FALSE);
    if (options & kEncodeProgressive) jpeg_simple_progression(&cinfo);
    // Colour gets 2x2 chroma subsampling; a grey file keeps libjpeg's 1x1 for its one component.
    if (cinfo.num_components == 3) {
        int h = 2, v = 2;
        if (options & kEncodeLuma2x1) v = 1;
        if (options & kEncodeLuma1x1) h = v = 1;
        cinfo.comp_info[0].h_samp_factor = h;
        cinfo.comp_info[0].v_samp_factor = v;
        for (int i = 1; i < 3; ++i) cinfo.comp_info[i].h_samp_factor = cinfo.comp_info[i].v_samp_factor = 1;
    }
    cinfo.density_unit = 1;
    cinfo.X_density = static_cast<UINT16>(std::clamp(GetXDpi(), 1, 65535));
    cinfo.Y_density = static_cast<UINT16>(std::clamp(GetYDpi(), 1, 65535));

    jpeg_start_compress(&cinfo, TRUE);
    // Packed 1- and 4-bit grey rows are spread to one sample per pixel first.
    JSAMPARRAY spread = (grey && GetBpp() < 8)
                            ? (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                                         cinfo.image_width, 1)
                            : nullptr;
    while (cinfo.next_scanline < cinfo.image_height) {
        const auto y = GetHeight() - 1 - static_cast<int32_t>(cinfo.next_scanline);
        JSAMPROW row = GetRowPointer(y);
        if (spread) {
            for (int32_t x = 0; x < GetWidth(); ++x) spread[0][x] = GetPixelIndexUnchecked(x, y);
            row = spread[0];
        }
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    return true;
}

// Puts the Exif block that this codec object read when it decoded back into the file it just
// wrote at start: the new file's sections and image data follow the kept Exif and comment.
bool PxImageJPG::CopyExifInto(PxFile* stream, int64_t start) {
    ExifReader->DiscardAllButExif();
    const int64_t end = stream->Tell();
    if (!stream->Seek(start, 0) || !ExifReader->ReadSections(stream, PxExifInfo::kReadImage) ||
        !stream->Seek(start, 0) || !ExifReader->WriteSections(stream)) {
        stream->Seek(end, 0);
        SetLastError("JPEG: can't write the Exif block");
        return false;
    }
    return true;
}
