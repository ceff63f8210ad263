#pragma once
// Profile (ini) file: "[SECTION]" lines and "key=value" lines.
// - Sections and keys match without regard to ASCII letter case; lines the program does not know
//   (comments, other sections and keys) are kept as they are.
// - A value is the text after the first "=", exactly as written: no blanks or quotes are stripped,
//   so what the program writes it reads back unchanged.
// - A line break cannot live in a value: such a value is stored empty rather than written raw,
//   which would cut it and turn its rest into a line of its own.
// - Changes stay in memory until UpdateFile, which replaces the file atomically (a temporary file
//   in the same folder, renamed over it), so a failed write leaves the old file whole. A new file
//   gets mode 0600 because the settings hold a password; an existing file keeps its mode.
#include <string>
#include <vector>

namespace plat {

class IniFile {
  public:
    // Reads the file; a missing file is an empty one.
    explicit IniFile(std::string path);

    std::string ReadString(const std::string& section, const std::string& key,
                           const std::string& defaultValue) const;
    // Returns false when the value held a line break and was stored empty.
    bool WriteString(const std::string& section, const std::string& key, const std::string& value);
    // Writes the file; false when it could not be written (or could not be read at construction,
    // since replacing it would lose what it holds).
    bool UpdateFile();

  private:
    int FindSection(const std::string& section) const;           // index of the "[...]" line, or -1
    int FindKey(int sectionLine, const std::string& key) const;  // index of the key's line, or -1
    int SectionEnd(int sectionLine) const;  // index after the section's last non-blank line

    std::string FPath;
    std::vector<std::string> FLines;
    bool FReadable = true;
};

}  // namespace plat
