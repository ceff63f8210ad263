/*
 * Loads the text-conversion library at run time, keeps its handle and sixteen looked-up entry
 * points in file-level state, and exposes thin wrappers over them. InitStrConv must run before any
 * wrapper; a wrapper that finds its pointer still null throws the same init error instead.
 * Conversions come in two shapes: IntoBuffer lends the library a caller-sized buffer, and
 * FromLibrary lets it return text of its own, which is copied out. Each wrapper pair has an
 * out-parameter form that clears the output first and a by-value form that calls it.
 */
#include "app/Strconv.h"

#include <algorithm>
#include <utility>

#include "platform/Exception.h"
#include "platform/SharedLibrary.h"
#include "platform/strconv/strconv.h"

namespace {

// One message serves every load, bind and call failure, so callers cannot tell a missing file from
// a missing entry point.
const char* const kInitError = "Cannot initialize strconv.dll";

// Owns the loaded library; it is replaced only after every entry point has been bound.
plat::TSharedLibrary StrConvModule;

// Each field's type comes from the declared function, so the cast in Bind yields the right
// signature; a null field means unbound.
struct EntryPoints {
    decltype(&StrConv_UTF8ToUnicode) UTF8ToUnicode = nullptr;
    decltype(&StrConv_UnicodeToUTF8) UnicodeToUTF8 = nullptr;
    decltype(&StrConv_CharsetToCode) CharsetToCode = nullptr;
    decltype(&StrConv_CodeToCharset) CodeToCharset = nullptr;
    decltype(&StrConv_FindCharset) FindCharset = nullptr;
    decltype(&StrConv_AsciiToUnicode) AsciiToUnicode = nullptr;
    decltype(&StrConv_UnicodeToAscii) UnicodeToAscii = nullptr;
    decltype(&StrConv_ConvertToUnicode) ConvertToUnicode = nullptr;
    decltype(&StrConv_ConvertFromUnicode) ConvertFromUnicode = nullptr;
    decltype(&StrConv_CSVEncodeValues) CSVEncodeValues = nullptr;
    decltype(&StrConv_CSVDecodeValues) CSVDecodeValues = nullptr;
    decltype(&StrConv_FilterEntitiesOut) FilterEntitiesOut = nullptr;
    decltype(&StrConv_FilterEntitiesIn) FilterEntitiesIn = nullptr;
    decltype(&StrConv_EncodeHttpPost) EncodeHttpPost = nullptr;
    decltype(&StrConv_Base64Encode) Base64Encode = nullptr;
    decltype(&StrConv_Base64Decode) Base64Decode = nullptr;
};

EntryPoints Lib;

template <class Function>
void Bind(const plat::TSharedLibrary& module, const char* name, Function& pointer) {
    // A name the library does not export leaves the pointer null and ends the whole binding.
    pointer = reinterpret_cast<Function>(module.Symbol(name));
    if (pointer == nullptr) throw plat::Exception(kInitError);
}

// Looks the entry points up by name, in this order.
EntryPoints BindAll(const plat::TSharedLibrary& module) {
    EntryPoints e;
    Bind(module, "StrConv_UTF8ToUnicode", e.UTF8ToUnicode);
    Bind(module, "StrConv_UnicodeToUTF8", e.UnicodeToUTF8);
    Bind(module, "StrConv_CharsetToCode", e.CharsetToCode);
    Bind(module, "StrConv_CodeToCharset", e.CodeToCharset);
    Bind(module, "StrConv_FindCharset", e.FindCharset);
    Bind(module, "StrConv_AsciiToUnicode", e.AsciiToUnicode);
    Bind(module, "StrConv_UnicodeToAscii", e.UnicodeToAscii);
    Bind(module, "StrConv_ConvertToUnicode", e.ConvertToUnicode);
    Bind(module, "StrConv_ConvertFromUnicode", e.ConvertFromUnicode);
    Bind(module, "StrConv_CSVEncodeValues", e.CSVEncodeValues);
    Bind(module, "StrConv_CSVDecodeValues", e.CSVDecodeValues);
    Bind(module, "StrConv_FilterEntitiesOut", e.FilterEntitiesOut);
    Bind(module, "StrConv_FilterEntitiesIn", e.FilterEntitiesIn);
    Bind(module, "StrConv_EncodeHttpPost", e.EncodeHttpPost);
    Bind(module, "StrConv_Base64Encode", e.Base64Encode);
    Bind(module, "StrConv_Base64Decode", e.Base64Decode);
    return e;
}

// A wrapper called before the library is bound fails like the binding itself, instead of calling
// through a null pointer.
template <class Function>
Function Bound(Function function) {
    if (function == nullptr) throw plat::Exception(kInitError);
    return function;
}

template <class Char>
void CutAtZero(std::basic_string<Char>& text) {
    // Drops everything from the first zero unit on, which also trims the unused tail of a buffer
    // filled by IntoBuffer; a text with no zero stays whole.
    text.erase(std::find(text.begin(), text.end(), Char(0)), text.end());
}

// Calls a conversion with a buffer of its own of `size` units and keeps the text up to the zero.
template <class Out, class In, class... Extra>
void IntoBuffer(int (*function)(const In*, Out**, int, Extra...), const std::basic_string<In>& input,
                std::size_t size, std::basic_string<Out>& output, Extra... extra) {
    // Zero-filled, so a result shorter than size still ends at a zero. For example, size 6 and a
    // 3-unit result leave 3 units after CutAtZero.
    output.assign(size, Out(0));
    Out* buffer = output.data();
    // The buffer is passed as a pointer to the pointer, together with its size; the returned code
    // is ignored.
    Bound(function)(input.c_str(), &buffer, static_cast<int>(size), extra...);
    CutAtZero(output);
}

// Calls a conversion with a null output and copies the text the library returns.
template <class Out, class In, class... Extra>
int FromLibrary(int (*function)(const In*, Out**, int, Extra...), const std::basic_string<In>& input,
                std::basic_string<Out>& output, Extra... extra) {
    Out* result = nullptr;
    // Passes a null pointer and a size of 0, and the library sets result. A null result gives an
    // empty output.
    const int code = Bound(function)(input.c_str(), &result, 0, extra...);
    output = result != nullptr ? std::basic_string<Out>(result) : std::basic_string<Out>();
    return code;
}

}  // namespace

void InitStrConv(const std::string& path) {
    // Frees any earlier library first, so a failed rebind leaves nothing bound rather than the old
    // binding.
    FreeStrConv();
    plat::TSharedLibrary module;
    if (!module.Load(path)) throw plat::Exception(kInitError);
    Lib = BindAll(module);  // a missing entry point throws, and the library goes with `module`
    // This line is only reached when every entry point is bound, so Lib and the module are set
    // together.
    StrConvModule = std::move(module);
}

void FreeStrConv() {
    StrConvModule.Free();
    Lib = {};
}

void UTF8ToUnicode(const std::string& input, std::u16string& output) {
    output.clear();
    // UTF-8 never takes fewer bytes than UTF-16 code units.
    if (!input.empty()) IntoBuffer(Lib.UTF8ToUnicode, input, input.size() + 1, output);
}

std::u16string UTF8ToUnicode(const std::string& input) {
    std::u16string output;
    UTF8ToUnicode(input, output);
    return output;
}

void UnicodeToUTF8(const std::u16string& input, std::string& output) {
    output.clear();
    // Room for 6 bytes per UTF-16 unit plus the terminating zero; for example, 10 units get a
    // 61-byte buffer.
    if (!input.empty()) IntoBuffer(Lib.UnicodeToUTF8, input, 6 * input.size() + 1, output);
}

std::string UnicodeToUTF8(const std::u16string& input) {
    std::string output;
    UnicodeToUTF8(input, output);
    return output;
}

void FilterEntitiesOut(const std::u16string& input, std::u16string& output) {
    output.clear();
    if (!input.empty()) IntoBuffer(Lib.FilterEntitiesOut, input, input.size() + 1, output);
}

std::u16string FilterEntitiesOut(const std::u16string& input) {
    std::u16string output;
    FilterEntitiesOut(input, output);
    return output;
}

void FilterEntitiesIn(const std::u16string& input, std::u16string& output, unsigned char entTypes) {
    output.clear();
    // Eight units per input unit plus the zero, so 4 input units get 33; entTypes is passed on
    // after the size.
    if (!input.empty()) IntoBuffer(Lib.FilterEntitiesIn, input, 8 * input.size() + 1, output, entTypes);
}

std::u16string FilterEntitiesIn(const std::u16string& input, unsigned char entTypes) {
    std::u16string output;
    FilterEntitiesIn(input, output, entTypes);
    return output;
}

unsigned char CharsetToCode(const std::string& charset) {
    // Stays StrConvUnknown for an empty name, which is never passed on; otherwise the library
    // writes the code through the pointer.
    unsigned char code = StrConvUnknown;
    if (!charset.empty()) Bound(Lib.CharsetToCode)(charset.c_str(), &code);
    return code;
}

unsigned char FindCharset(const std::string& text) {
    unsigned char code = StrConvUnknown;
    if (!text.empty()) Bound(Lib.FindCharset)(text.c_str(), &code);
    return code;
}

void CodeToCharset(unsigned char code, std::string& charset) {
    // Zero-filled, so the name stays terminated even if the library writes nothing.
    char buffer[256] = {};
    Bound(Lib.CodeToCharset)(code, buffer, sizeof buffer);
    charset = buffer;
    // Spaces are trimmed from both ends, and an all-space or empty name becomes "". For example, "
    // UTF-8 " gives "UTF-8".
    const std::size_t first = charset.find_first_not_of(' ');
    charset =
        first == std::string::npos ? "" : charset.substr(first, charset.find_last_not_of(' ') - first + 1);
}

std::string CodeToCharset(unsigned char code) {
    std::string charset;
    CodeToCharset(code, charset);
    return charset;
}

void AsciiToUnicode(const std::string& input, std::u16string& output, unsigned char encoding) {
    output.clear();
    if (!input.empty()) FromLibrary(Lib.AsciiToUnicode, input, output, encoding);
}

std::u16string AsciiToUnicode(const std::string& input, unsigned char encoding) {
    std::u16string output;
    AsciiToUnicode(input, output, encoding);
    return output;
}

void ConvertToUnicode(const std::string& input, std::u16string& output, unsigned char encoding) {
    output.clear();
    if (!input.empty()) FromLibrary(Lib.ConvertToUnicode, input, output, encoding);
}

std::u16string ConvertToUnicode(const std::string& input, unsigned char encoding) {
    std::u16string output;
    ConvertToUnicode(input, output, encoding);
    return output;
}

int UnicodeToAscii(const std::u16string& input, std::string& output, unsigned char encoding) {
    output.clear();
    // An empty input reports 0 without calling the library.
    return input.empty() ? 0 : FromLibrary(Lib.UnicodeToAscii, input, output, encoding);
}

std::string UnicodeToAscii(const std::u16string& input, unsigned char encoding) {
    std::string output;
    UnicodeToAscii(input, output, encoding);
    return output;
}

int ConvertFromUnicode(const std::u16string& input, std::string& output, unsigned char encoding) {
    output.clear();
    return input.empty() ? 0 : FromLibrary(Lib.ConvertFromUnicode, input, output, encoding);
}

std::string ConvertFromUnicode(const std::u16string& input, unsigned char encoding) {
    std::string output;
    ConvertFromUnicode(input, output, encoding);
    return output;
}

void CSVEncodeValues(const std::vector<std::string>& values, std::string& output, char separator) {
    output.clear();
    if (values.empty()) return;
    // These pointers stay valid because values is not changed during the call.
    std::vector<const char*> pointers;
    for (const std::string& value : values) pointers.push_back(value.c_str());
    char* result = nullptr;
    // Size 0 asks the library for text of its own; the result is copied only when it is non-null.
    Bound(Lib.CSVEncodeValues)(pointers.data(), static_cast<int>(pointers.size()), &result, 0, separator);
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
    // Handed to the library by pointer; the caller's startPos is not changed.
    int position = startPos;
    char* result = nullptr;
    int size = 0;
    // count is the number of values found, laid out in the block that result points to; size is
    // not read afterwards.
    const int count = Bound(Lib.CSVDecodeValues)(line.data(), static_cast<int>(line.size()), &position,
                                                 &result, &size, separator);
    // The values lie one after another, each ended by a zero.
    for (int i = 0; i < count && result != nullptr; ++i) {
        values.emplace_back(result);
        // Steps past the value and its zero. For example, values "ab" and "c" sit as a, b, 0, c,
        // 0, so the second one starts 3 bytes in.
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
    if (!input.empty()) FromLibrary(Lib.EncodeHttpPost, input, output);
}

std::string EncodeHttpPost(const std::string& input) {
    std::string output;
    EncodeHttpPost(input, output);
    return output;
}
