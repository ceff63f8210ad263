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
#include <utility>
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

    // Section and key lists, in file order; a name that appears twice is listed once.
    std::vector<std::string> ReadSections() const;
    std::vector<std::string> ReadSection(const std::string& section) const;
    bool SectionExists(const std::string& section) const { return FindSection(section) >= 0; }
    bool ValueExists(const std::string& section, const std::string& key) const;
    // Adds an empty "[section]" when there is none.
    void AddSection(const std::string& section);
    void DeleteKey(const std::string& section, const std::string& key);
    // Removes the section's line and every line up to the next section.
    void EraseSection(const std::string& section);

    // The file's lines as they stand in memory, and their replacement (for callers that rework
    // the whole text).
    const std::vector<std::string>& Lines() const { return FLines; }
    void SetLines(std::vector<std::string> lines) { FLines = std::move(lines); }
    const std::string& FileName() const { return FPath; }
    // Later UpdateFile calls write to path; the contents are not re-read.
    void Rename(std::string path) { FPath = std::move(path); }

  private:
    int FindSection(const std::string& section) const;           // index of the "[...]" line, or -1
    int FindKey(int sectionLine, const std::string& key) const;  // index of the key's line, or -1
    int SectionEnd(int sectionLine) const;  // index after the section's last non-blank line

    std::string FPath;
    std::vector<std::string> FLines;
    bool FReadable = true;
};

// An ini text's lines, without their line ends (LF or CR LF).
std::vector<std::string> SplitIniLines(const std::string& text);

}  // namespace plat
