// Stored settings are the user's to edit: whatever a value holds, decoding it and taking its text
// form apart must stay within the text, and what the component encodes must decode unchanged.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Exception.h"
#include "shell/KitIniCtrl.h"

namespace {

void Expect(bool condition) {
    if (!condition) std::abort();
}

// Each read may refuse the text with a conversion error; nothing else may happen.
template <class Read>
void Try(Read read) {
    try {
        read();
    } catch (const plat::Exception&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Try([&] { (void)DecodeTextForm(text); });
    Expect(DecodeTextForm(EncodeTextForm(text)) == text);
    Expect(KeyDecipher(KeyCipher(text, 47306), 47306) == text);

    // The same bytes as an ini file held in memory, read through every kind of value.
    TKitIniCtrl ini;
    ini.IniPrefix = ppFixed;
    ini.SetIniFile("/nonexistent/fuzz.ini");
    ini.SetTarget(itMemIniFile);
    ini.MemIniFile()->LoadFromStream(text);
    std::vector<std::string> sections;
    ini.ReadSections(sections);
    if (sections.size() > 4) sections.resize(4);
    for (const std::string& section : sections) {
        std::vector<std::string> idents;
        ini.ReadSection(section, idents);
        if (idents.size() > 8) idents.resize(8);
        for (const std::string& ident : idents) {
            for (const TKitIniCryptMode mode : {icmKey, icmTextKey}) {
                ini.Encoded = mode == icmTextKey;
                ini.CryptMode = mode;
                Try([&] { (void)ini.ReadString(section, ident, ""); });
                Try([&] { (void)ini.ReadFloat(section, ident, 0); });
                Try([&] { (void)ini.ReadDateTime(section, ident, 0); });
                Try([&] { (void)ini.ReadTime(section, ident, 0); });
                Try([&] { (void)ini.ReadColor(section, ident, 0); });
                Try([&] {
                    plat::TFont font;
                    (void)ini.ReadFont(section, ident, font);
                });
                Try([&] { (void)ini.ReadPoint(section, ident, {}); });
                Try([&] { (void)ini.ReadRect(section, ident, {}); });
                Try([&] { (void)ini.ReadInteger(section, ident, 0); });
            }
        }
        std::vector<std::string> list;
        Try([&] { ini.ReadStrings(section, "E", list); });
    }
    ini.MemIniFile()->Normalize(";", true);
    return 0;
}
