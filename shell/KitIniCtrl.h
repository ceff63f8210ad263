#pragma once
// The component library's settings store: typed values read and written to an ini file, to the
// registry or to an ini file held in memory, with a per-user or common section scheme and an
// optional encoding of string values. Every call opens its target, does its one access and closes
// it again; the in-memory file is kept while that target is set.
// - The ini and in-memory targets cannot hold a line break in a value (the file is line based):
//   writing one raises rather than losing the value silently. The registry keeps any byte.
// - Every stored text read back (numbers, encoded texts, compound values) is checked against its
//   length before it is taken apart; an unreadable one raises as a conversion error or gives the
//   documented fallback, never a read past its end.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/Canvas.h"
#include "platform/Color.h"
#include "platform/IniFile.h"
#include "platform/Rect.h"
#include "platform/shell/Registry.h"
#include "shell/KitCustomComponent.h"
#include "shell/KitProcs.h"

enum TKitIniTarget { itIniFile = 0, itRegistry = 1, itAuto = 2, itMemIniFile = 3 };
enum TKitRegRootKey { rpClassesRoot = 0, rpCurrentUser = 1, rpLocalMachine = 2, rpUsers = 3, rpCurrentConfig = 4, rpDynData = 5 };
enum TKitIniCryptMode { icmKey = 0, icmTextKey = 1, icmCustom = 2 };

class TKitIniCtrl;
using TKitIniCryptEvent = std::function<void(TKitIniCtrl* Sender, std::string& data)>;
// Days since 30 December 1899; the fraction is the time of day.
using TDateTime = double;

// The ini file held in memory.
class TKitMemIniFile : public plat::IniFile {
  public:
    explicit TKitMemIniFile(std::string fileName) : plat::IniFile(std::move(fileName)) {}

    // Replaces the contents by the lines of text.
    void LoadFromStream(const std::string& text);
    // Cuts every line at ARemToken (a comment marker) and trims names, and values when TrimValue.
    void Normalize(const std::string& ARemToken, bool TrimValue);
    void RenameSection(const std::string& AOldName, const std::string& ANewName);
    void Clear() { SetLines({}); }
};

// The registry opened on one key path; RemoteComputer cannot be reached and is ignored.
class TKitRegIniFile : public plat::TRegIniFile {
  public:
    TKitRegIniFile(plat::HKEY Key, bool ReadOnly, const std::string& FileName, const std::string& RemoteComputer);
    const std::string& FileName() const { return FKitFileName; }

  private:
    std::string FKitFileName;
};

// An object's published properties as ReadObject and WriteObject walk them, in declaration order.
using TKitPropertyValue = std::variant<std::int32_t, double, std::string>;
struct TKitPublishedProperty {
    enum TKind { pkOrdinal, pkFloat, pkString, pkOther };
    std::string Name;
    TKind Kind = pkOrdinal;
    bool Stored = true;
    std::int32_t Default = 0;  // declared default of an ordinal property
    std::function<TKitPropertyValue()> Get;
    std::function<void(const TKitPropertyValue&)> Set;  // empty: the property has no write accessor
};
class IKitPublished {
  public:
    virtual ~IKitPublished() = default;
    virtual std::vector<TKitPublishedProperty> PublishedProperties() = 0;
};

class TKitIniCtrl : public TKitCustomComponent {
  public:
    TKitIniCtrl();
    ~TKitIniCtrl() override;

    // Store-only properties.
    bool Common = true;
    std::string User;
    TKitPathPrefix IniPrefix = ppWindows;
    TKitRegRootKey RegRoot = rpCurrentUser;
    std::string RegPath;
    std::uint16_t EncKey = 47306;
    bool Encoded = false;
    TKitIniCryptMode CryptMode = icmKey;
    TKitIniCryptEvent OnEncodeString;
    TKitIniCryptEvent OnDecodeString;

    const std::string& IniFile() const { return FIniFile; }
    void SetIniFile(const std::string& name);
    TKitIniTarget Target() const { return FHTarget; }
    void SetTarget(TKitIniTarget value);
    bool AlphaCounter() const { return FAlphaCounter; }
    void SetAlphaCounter(bool value);
    std::uint8_t MaxEntries() const { return FMaxEntries; }
    void SetMaxEntries(std::uint8_t value);
    bool NetUser() const { return FNetUser; }
    void SetNetUser(bool value);
    const std::string& Section() const { return FLastSection; }
    void SetSection(const std::string& value) { GetSectionName(value); }
    TKitMemIniFile* MemIniFile() const { return FMemIniFile.get(); }

    std::string GetIniName();
    std::string GetRegPath() const;
    std::string GetSectionName(const std::string& aValue);

    // The in-memory target: re-read from its file, write to it, empty it.
    void Load();
    void Save();
    void Clear();

    bool SectionExists(const std::string& Section);
    bool ValueExists(const std::string& Section, const std::string& Ident);
    void ReadSection(const std::string& Section, std::vector<std::string>& Strings);
    void ReadSections(std::vector<std::string>& Strings);
    void ReadSectionValues(const std::string& Section, std::vector<std::string>& Strings);
    void DeleteKey(const std::string& Section, const std::string& Ident);
    void EraseSection(const std::string& Section);

    std::string ReadString(const std::string& Section, const std::string& Ident, const std::string& ADefault);
    void WriteString(const std::string& Section, const std::string& Ident, const std::string& Value);
    std::int32_t ReadInteger(const std::string& Section, const std::string& Ident, std::int32_t ADefault);
    void WriteInteger(const std::string& Section, const std::string& Ident, std::int32_t Value);
    bool ReadBool(const std::string& Section, const std::string& Ident, bool ADefault);
    void WriteBool(const std::string& Section, const std::string& Ident, bool Value);

    double ReadFloat(const std::string& Section, const std::string& Ident, double ADefault);
    void WriteFloat(const std::string& Section, const std::string& Ident, double Value);
    TDateTime ReadDate(const std::string& Section, const std::string& Ident, TDateTime ADefault);
    void WriteDate(const std::string& Section, const std::string& Ident, TDateTime Value);
    TDateTime ReadDateTime(const std::string& Section, const std::string& Ident, TDateTime ADefault);
    void WriteDateTime(const std::string& Section, const std::string& Ident, TDateTime Value);
    TDateTime ReadTime(const std::string& Section, const std::string& Ident, TDateTime ADefault);
    void WriteTime(const std::string& Section, const std::string& Ident, TDateTime Value);
    plat::TColor ReadColor(const std::string& Section, const std::string& Ident, plat::TColor ADefault);
    void WriteColor(const std::string& Section, const std::string& Ident, plat::TColor Value);
    // True when a non-empty text was read; the font is left alone otherwise.
    bool ReadFont(const std::string& Section, const std::string& Ident, plat::TFont& aValue);
    void WriteFont(const std::string& Section, const std::string& Ident, const plat::TFont& aValue);
    plat::TPoint ReadPoint(const std::string& Section, const std::string& Ident, const plat::TPoint& ADefault);
    void WritePoint(const std::string& Section, const std::string& Ident, const plat::TPoint& Value);
    plat::TRect ReadRect(const std::string& Section, const std::string& Ident, const plat::TRect& ADefault);
    void WriteRect(const std::string& Section, const std::string& Ident, const plat::TRect& Value);

    void ReadStrings(const std::string& Section, const std::string& IdentPrefix, std::vector<std::string>& Strings);
    void WriteStrings(const std::string& Section, const std::string& IdentPrefix, const std::vector<std::string>& Strings);
    void ReadStringsExt(const std::string& Section, const std::string& IdentPrefix, std::vector<std::string>& Strings,
                        std::uint8_t Entries);
    void WriteStringsExt(const std::string& Section, const std::string& IdentPrefix,
                         const std::vector<std::string>& Strings, std::uint8_t Entries);
    void ReadColorList(const std::string& Section, std::vector<std::string>& Strings);
    void WriteColorList(const std::string& Section, const std::vector<std::string>& Strings);

    // The object's published properties, always through the registry at GetRegPath.
    void ReadObject(const std::string& Section, IKitPublished& aValue);
    void WriteObject(const std::string& Section, IKitPublished& aValue);

    virtual void GetNetUserName(std::string& name);
    virtual void EncodeString(const std::string& text, std::string& result);
    virtual void DecodeString(const std::string& text, std::string& result);

    // The target of one call (defined with the operations).
    class Store;

  private:
    // Runs op on a store for the current target: a fresh ini file or registry key for this one
    // call (read-only for reads), or the kept in-memory file.
    template <class Op>
    auto WithStore(bool forReading, Op op);
    std::string ReadStored(const std::string& section, const std::string& ident, const std::string& def);
    void WriteStored(const std::string& section, const std::string& ident, const std::string& value);
    std::string EntryName(const std::string& prefix, int index) const;
    void CreateMemIniFile();

    bool FNetUser = false;
    std::string FIniFile;
    std::string FLastSection;
    std::unique_ptr<TKitMemIniFile> FMemIniFile;
    std::string FRemoteComputer;
    bool FAlphaCounter = false;
    std::uint8_t FMaxEntries = 16;
    TKitIniTarget FTarget = itRegistry;
    TKitIniTarget FHTarget = itAuto;
};

// The predefined registry key of a root.
plat::HKEY RegRootKey(TKitRegRootKey root);

// The two layers of string encoding, offered on their own for callers that store elsewhere.
// The key cipher works on the text's bytes; decipher(cipher(t)) == t for any bytes.
std::string KeyCipher(const std::string& text, std::uint16_t key);
std::string KeyDecipher(const std::string& text, std::uint16_t key);
// "<length>:" then each three bytes as four characters "0".."o"; read back, a part before ":"
// that is not a decimal number raises a conversion error, an incomplete last group is dropped and
// the result is cut to the length given (or to the bytes present, when fewer).
std::string EncodeTextForm(const std::string& bytes);
std::string DecodeTextForm(const std::string& text);
