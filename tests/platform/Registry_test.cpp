/*
 * Tests TRegistry, which keeps keys and typed values for each root in an ini file under the user's
 * config folder; TempUserFolders points that folder at a temporary place. Keys are opened by
 * backslash paths, and values are read and written as strings or integers. TRegIniFile works
 * through a section and a value name.
 */
#include "platform/shell/Registry.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/ReadAll.h"
#include "support/TempUserFolders.h"

namespace {

TEST(Registry, ValuesKeepTheirTypeAndEveryByte) {
    TempUserFolders folders("registry_values");
    // The text holds a backslash, a newline, a carriage return, a NUL and the ini signs =, [ and
    // ], and all must come back unchanged.
    const std::string text = std::string("a\\b\nc\rd\0e", 9) + "=[x]";
    {
        plat::TRegistry registry;
        ASSERT_TRUE(registry.OpenKey("Software\\Orvelle\\Main", true));
        EXPECT_TRUE(registry.WriteString("Tekst", text));
        EXPECT_TRUE(registry.WriteInteger("Liczba", -2));
    }
    EXPECT_EQ(plat::RegistryFileName(plat::HKEY_CURRENT_USER), folders.Config() + "/orvelle/registry/HKCU.ini");
    // The writer is gone before this reader opens, so the values are read back from what the first
    // object left.
    plat::TRegistry registry(plat::KEY_READ);
    ASSERT_TRUE(registry.OpenKeyReadOnly("software\\ORVELLE\\main"));  // letter case does not matter
    std::string readText;
    std::int32_t number = 0;
    EXPECT_TRUE(registry.ReadString("Tekst", readText));
    EXPECT_EQ(readText, text);
    EXPECT_TRUE(registry.ReadInteger("Liczba", number));
    EXPECT_EQ(number, -2);
    // Reading a value with the other type's call fails, so strings and integers are kept apart.
    EXPECT_FALSE(registry.ReadInteger("Tekst", number));  // a text is not a number
    EXPECT_FALSE(registry.ReadString("Liczba", readText));
    EXPECT_FALSE(registry.WriteString("Nowy", "x"));       // opened for reading
}

TEST(Registry, KeysNestAndGoWithTheirSubkeys) {
    TempUserFolders folders("registry_keys");
    plat::TRegistry registry;
    ASSERT_TRUE(registry.OpenKey("Software\\A\\B\\C", true));
    registry.WriteInteger("v", 1);
    // A leading backslash starts from the root even while another key is open. Without it, as with
    // KeyExists below, the path is taken from the open key.
    ASSERT_TRUE(registry.OpenKey("\\Software\\A\\D", true));
    registry.CloseKey();
    ASSERT_TRUE(registry.OpenKey("Software\\A", false));
    EXPECT_EQ(registry.GetKeyNames(), std::vector<std::string>({"B", "D"}));
    EXPECT_TRUE(registry.KeyExists("B\\C"));
    EXPECT_FALSE(registry.OpenKeyReadOnly("\\Software\\Nie"));
    // Deleting B takes its subkey C with it.
    EXPECT_TRUE(registry.DeleteKey("B"));
    EXPECT_FALSE(registry.KeyExists("B\\C"));
    EXPECT_EQ(registry.GetKeyNames(), std::vector<std::string>({"D"}));
}

TEST(Registry, AnyNameReadsBackAsGiven) {
    TempUserFolders folders("registry_names");
    const std::vector<std::string> names = {"a=b", "[sekcja]", ";komentarz", "#znak", " spacje ", "100%", "zwykła"};
    plat::TRegistry registry;
    for (const std::string& key : names) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(registry.OpenKey("\\Software\\" + key, true));
        for (const std::string& value : names) EXPECT_TRUE(registry.WriteString(value, key + value));
        // Value names come back as written and in the order written, whatever ini signs or blanks
        // they hold.
        EXPECT_EQ(registry.GetValueNames(), names);
        std::string read;
        EXPECT_TRUE(registry.ReadString(" spacje ", read));
        EXPECT_EQ(read, key + " spacje ");
    }
    registry.CloseKey();
    ASSERT_TRUE(registry.OpenKey("Software", false));
    EXPECT_EQ(registry.GetKeyNames(), names);
}

TEST(Registry, ReadOnlyRegistryNeverWrites) {
    TempUserFolders folders("registry_readonly");
    {
        plat::TRegIniFile missing(plat::HKEY_LOCAL_MACHINE, "Software\\Nie ma", plat::KEY_READ);
        EXPECT_FALSE(missing.IsOpen());
        // A key that cannot be opened gives back the default and refuses writes.
        EXPECT_EQ(missing.ReadString("S", "v", "domyślny"), "domyślny");
        EXPECT_FALSE(missing.WriteString("S", "v", "x"));
    }
    // Read-only use creates nothing on disk for the machine root.
    EXPECT_FALSE(std::filesystem::exists(plat::RegistryFileName(plat::HKEY_LOCAL_MACHINE)));
}

}  // namespace
