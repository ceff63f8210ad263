#pragma once
// MD5 (RFC 1321) behind a small digest interface, and the byte-string helpers the price list and
// the update check use for numbers and digests.
#include <cstdint>
#include <optional>
#include <string>

class IMessageDigest {
  public:
    virtual ~IMessageDigest() = default;
    virtual void AddData(const void* data, int32_t length) = 0;
    virtual void FinalDigest(uint8_t* digest) = 0;
    virtual void Reset() = 0;
    virtual void Transform() = 0;
};

class CMD5 : public IMessageDigest {
  public:
    CMD5();
    // Throws std::runtime_error for a negative length.
    void AddData(const void* data, int32_t length) override;
    // Writes 16 bytes, then resets; throws std::runtime_error when no data was added since the reset.
    void FinalDigest(uint8_t* digest) override;
    void Reset() override;
    // Processes the pending 64-byte block.
    void Transform() override;

  private:
    uint32_t FDataAdded = 0;
    uint32_t FState[4];
    uint32_t FCount[2];  // message length in bits, low word first
    uint8_t FBlock[64];
};

// Lower-cased by the system's (UTF-8) case mapping.
std::string LowerCaseString(const std::string& text);
std::string IntToStdString(int32_t value);
// Fixed notation with "." whatever the locale; -1 digits means six. A non-finite value is written as 0.
std::string FloatToStdString(double value, int digits);
// Reads the decimal number at the start of the text ("." as the point, whatever the locale);
// 0 for anything else, for hexadecimal, "inf" and "nan", and for a value out of range.
double StdStringToFloat(const std::string& text);
// The same number, or nothing when the text does not start with one or its value is out of range.
std::optional<double> StdStringToNumber(const std::string& text);
// 32 capital hexadecimal digits.
std::string Md5HexString(const std::string& text);
