#include "app/Strconv.h"

#include <dlfcn.h>

#include <algorithm>

#include "platform/Exception.h"
#include "platform/strconv/strconv.h"

namespace {

const char* const kInitError = "Cannot initialize strconv.dll";

void* StrConvModule = nullptr;

decltype(&StrConv_UTF8ToUnicode) pUTF8ToUnicode = nullptr;
decltype(&StrConv_UnicodeToUTF8) pUnicodeToUTF8 = nullptr;
decltype(&StrConv_CharsetToCode) pCharsetToCode = nullptr;
decltype(&StrConv_CodeToCharset) pCodeToCharset = nullptr;
decltype(&StrConv_FindCharset) pFindCharset = nullptr;
decltype(&StrConv_AsciiToUnicode) pAsciiToUnicode = nullptr;
decltype(&StrConv_UnicodeToAscii) pUnicodeToAscii = nullptr;
decltype(&StrConv_ConvertToUnicode) pConvertToUnicode = nullptr;
decltype(&StrConv_ConvertFromUnicode) pConvertFromUnicode = nullptr;
decltype(&StrConv_CSVEncodeValues) pCSVEncodeValues = nullptr;
decltype(&StrConv_CSVDecodeValues) pCSVDecodeValues = nullptr;
decltype(&StrConv_FilterEntitiesOut) pFilterEntitiesOut = nullptr;
decltype(&StrConv_FilterEntitiesIn) pFilterEntitiesIn = nullptr;
decltype(&StrConv_EncodeHttpPost) pEncodeHttpPost = nullptr;
decltype(&StrConv_Base64Encode) pBase64Encode = nullptr;
decltype(&StrConv_Base64Decode) pBase64Decode = nullptr;

struct EntryPoint {
    const char* name;
    void** pointer;
};

// In lookup order.
const EntryPoint kEntryPoints[] = {
    {"StrConv_UTF8ToUnicode", reinterpret_cast<void**>(&pUTF8ToUnicode)},
    {"StrConv_UnicodeToUTF8", reinterpret_cast<void**>(&pUnicodeToUTF8)},
    {"StrConv_CharsetToCode", reinterpret_cast<void**>(&pCharsetToCode)},
    {"StrConv_CodeToCharset", reinterpret_cast<void**>(&pCodeToCharset)},
    {"StrConv_FindCharset", reinterpret_cast<void**>(&pFindCharset)},
    {"StrConv_AsciiToUnicode", reinterpret_cast<void**>(&pAsciiToUnicode)},
    {"StrConv_UnicodeToAscii", reinterpret_cast<void**>(&pUnicodeToAscii)},
    {"StrConv_ConvertToUnicode", reinterpret_cast<void**>(&pConvertToUnicode)},
    {"StrConv_ConvertFromUnicode", reinterpret_cast<void**>(&pConvertFromUnicode)},
    {"StrConv_CSVEncodeValues", reinterpret_cast<void**>(&pCSVEncodeValues)},
    {"StrConv_CSVDecodeValues", reinterpret_cast<void**>(&pCSVDecodeValues)},
    {"StrConv_FilterEntitiesOut", reinterpret_cast<void**>(&pFilterEntitiesOut)},
    {"StrConv_FilterEntitiesIn", reinterpret_cast<void**>(&pFilterEntitiesIn)},
    {"StrConv_EncodeHttpPost", reinterpret_cast<void**>(&pEncodeHttpPost)},
    {"StrConv_Base64Encode", reinterpret_cast<void**>(&pBase64Encode)},
    {"StrConv_Base64Decode", reinterpret_cast<void**>(&pBase64Decode)},
};

// A wrapper called before the library is bound fails like the binding itself, instead of calling
// through a null pointer.
template <class Function>
Function Bound(Function function) {
    if (function == nullptr) throw plat::Exception(kInitError);
    return function;
}

template <class Char>
void CutAtZero(std::basic_string<Char>& text) {
    text.erase(std::find(text.begin(), text.end(), Char(0)), text.end());
}

// Calls a conversion with a buffer of its own of `size` units and keeps the text up to the zero.
template <class Out, class In, class... Extra>
void IntoBuffer(int (*function)(const In*, Out**, int, Extra...), const std::basic_string<In>& input,
                std::size_t size, std::basic_string<Out>& output, Extra... extra) {
    output.assign(size, Out(0));
    Out* buffer = output.data();
    Bound(function)(input.c_str(), &buffer, static_cast<int>(size), extra...);
    CutAtZero(output);
}

// Calls a conversion with a null output and copies the text the library returns.
template <class Out, class In, class... Extra>
int FromLibrary(int (*function)(const In*, Out**, int, Extra...), const std::basic_string<In>& input,
                std::basic_string<Out>& output, Extra... extra) {
    Out* result = nullptr;
    const int code = Bound(function)(input.c_str(), &result, 0, extra...);
    output = result != nullptr ? std::basic_string<Out>(result) : std::basic_string<Out>();
    return code;
}

}  // namespace

void InitStrConv(const std::string& path) {
    FreeStrConv();
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) throw plat::Exception(kInitError);
    for (const EntryPoint& entry : kEntryPoints) {
        *entry.pointer = dlsym(module, entry.name);
        if (*entry.pointer == nullptr) {
            dlclose(module);
            FreeStrConv();
            throw plat::Exception(kInitError);
        }
    }
    StrConvModule = module;
}

void FreeStrConv() {
    if (StrConvModule != nullptr) dlclose(StrConvModule);
    StrConvModule = nullptr;
    for (const EntryPoint& entry : kEntryPoints) *entry.pointer = nullptr;
}

void UTF8ToUnicode(const std::string& input, std::u16string& output) {
    output.clear();
    // UTF-8 never takes fewer bytes than UTF-16 code units.
    if (!input.empty()) IntoBuffer(pUTF8ToUnicode, input, input.size() + 1, output);
}

std::u16string UTF8ToUnicode(const std::string& input) {
    std::u16string output;
    UTF8ToUnicode(input, output);
    return output;
}

void UnicodeToUTF8(const std::u16string& input, std::string& output) {
    output.clear();
    if (!input.empty()) IntoBuffer(pUnicodeToUTF8, input, 6 * input.size() + 1, output);
}

std::string UnicodeToUTF8(const std::u16string& input) {
    std::string output;
    UnicodeToUTF8(input, output);
    return output;
}

void FilterEntitiesOut(const std::u16string& input, std::u16string& output) {
    output.clear();
    if (!input.empty()) IntoBuffer(pFilterEntitiesOut, input, input.size() + 1, output);
}

std::u16string FilterEntitiesOut(const std::u16string& input) {
    std::u16string output;
    FilterEntitiesOut(input, output);
    return output;
}

void FilterEntitiesIn(const std::u16string& input, std::u16string& output, unsigned char entTypes) {
    output.clear();
    if (!input.empty()) IntoBuffer(pFilterEntitiesIn, input, 8 * input.size() + 1, output, entTypes);
}

std::u16string FilterEntitiesIn(const std::u16string& input, unsigned char entTypes) {
    std::u16string output;
    FilterEntitiesIn(input, output, entTypes);
    return output;
}

unsigned char CharsetToCode(const std::string& charset) {
    unsigned char code = StrConvUnknown;
    if (!charset.empty()) Bound(pCharsetToCode)(charset.c_str(), &code);
    return code;
}

unsigned char FindCharset(const std::string& text) {
    unsigned char code = StrConvUnknown;
    if (!text.empty()) Bound(pFindCharset)(text.c_str(), &code);
    return code;
}

void CodeToCharset(unsigned char code, std::string& charset) {
    char buffer[256] = {};
    Bound(pCodeToCharset)(code, buffer, sizeof buffer);
    charset = buffer;
    const std::size_t first = charset.find_first_not_of(' ');
    charset = first == std::string::npos ? "" : charset.substr(first, charset.find_last_not_of(' ') - first + 1);
}

std::string CodeToCharset(unsigned char code) {
    std::string charset;
    CodeToCharset(code, charset);
    return charset;
}

void AsciiToUnicode(const std::string& input, std::u16string& output, unsigned char encoding) {
    output.clear();
    if (!input.empty()) FromLibrary(pAsciiToUnicode, input, output, encoding);
}

std::u16string AsciiToUnicode(const std::string& input, unsigned char encoding) {
    std::u16string output;
    AsciiToUnicode(input, output, encoding);
    return output;
}

void ConvertToUnicode(const std::string& input, std::u16string& output, unsigned char encoding) {
    output.clear();
    if (!input.empty()) FromLibrary(pConvertToUnicode, input, output, encoding);
}

std::u16string ConvertToUnicode(const std::string& input, unsigned char encoding) {
    std::u16string output;
    ConvertToUnicode(input, output, encoding);
    return output;
}

int UnicodeToAscii(const std::u16string& input, std::string& output, unsigned char encoding) {
    output.clear();
    return input.empty() ? 0 : FromLibrary(pUnicodeToAscii, input, output, encoding);
}

std::string UnicodeToAscii(const std::u16string& input, unsigned char encoding) {
    std::string output;
    UnicodeToAscii(input, output, encoding);
    return output;
}

int ConvertFromUnicode(const std::u16string& input, std::string& output, unsigned char encoding) {
    output.clear();
    return input.empty() ? 0 : FromLibrary(pConvertFromUnicode, input, output, encoding);
}

std::string ConvertFromUnicode(const std::u16string& input, unsigned char encoding) {
    std::string output;
    ConvertFromUnicode(input, output, encoding);
    return output;
}

void CSVEncodeValues(const std::vector<std::string>& values, std::string& output, char separator) {
    output.clear();
    if (values.empty()) return;
    std::vector<const char*> pointers;
    for (const std::string& value : values) pointers.push_back(value.c_str());
    char* result = nullptr;
    Bound(pCSVEncodeValues)(pointers.data(), static_cast<int>(pointers.size()), &result, 0, separator);
    if (result != nullptr) output = result;
}

std::string CSVEncodeValues(const std::vector<std::string>& values, char separator) {
    std::string output;
    CSVEncodeValues(values, output, separator);
    return output;
}

void CSVDecodeValues(const std::string& line, int startPos, std::vector<std::string>& values,
                     char separator) {
    values.clear();
    if (line.empty()) return;
    int position = startPos;
    char* result = nullptr;
    int size = 0;
    const int count = Bound(pCSVDecodeValues)(line.data(), static_cast<int>(line.size()), &position,
                                              &result, &size, separator);
    // The values lie one after another, each ended by a zero.
    for (int i = 0; i < count && result != nullptr; ++i) {
        values.emplace_back(result);
        result += values.back().size() + 1;
    }
}

std::vector<std::string> CSVDecodeValues(const std::string& line, int startPos, char separator) {
    std::vector<std::string> values;
    CSVDecodeValues(line, startPos, values, separator);
    return values;
}

void EncodeHttpPost(const std::string& input, std::string& output) {
    output.clear();
    if (!input.empty()) FromLibrary(pEncodeHttpPost, input, output);
}

std::string EncodeHttpPost(const std::string& input) {
    std::string output;
    EncodeHttpPost(input, output);
    return output;
}
