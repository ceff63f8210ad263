// Texts from description files and the update answer go through the text-conversion library:
// every entry point the wrappers reach must return on any input, and encoding entities then
// decoding them gives the text back.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/Strconv.h"
#include "platform/ProgramDir.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool bound = (InitStrConv(plat::ProgramDirectory() + StrConvLibraryName), true);
    (void)bound;
    if (size == 0) return 0;
    const unsigned char selector = data[0];
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);

    const std::u16string wide = UTF8ToUnicode(text);
    (void)UnicodeToUTF8(wide);
    (void)FilterEntitiesOut(wide);
    (void)FindCharset(text);
    (void)CharsetToCode(text);
    (void)ConvertToUnicode(text, selector % 7);
    std::string narrow;
    (void)ConvertFromUnicode(wide, narrow, selector % 7);
    (void)CSVDecodeValues(text, selector % (text.size() + 1), static_cast<char>(selector));
    (void)EncodeHttpPost(text);

    // UTF-8 input never holds surrogates, only U+FFFD in their place; a zero would end the text early.
    if (wide.find(u'\0') == std::u16string::npos) {
        const unsigned char types = selector & 7;
        if (FilterEntitiesOut(FilterEntitiesIn(wide, types | 1)) != wide) std::abort();
    }
    return 0;
}
