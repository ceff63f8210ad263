// The writing half of the XML classes: documents as UTF-8 or UTF-16 files or into a text, one part
// per line, and the reloading of children kept in temporary files. Every write is checked, so a
// full disk or a closed stream is reported as failure.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>

#include "app/XML.h"
#include "platform/ReplaceFile.h"

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr uint32_t kReplacementCharacter = 0xFFFD;

// Decodes the UTF-8 sequence at i and moves i past it; a malformed sequence gives U+FFFD for its
// first byte.
uint32_t NextCodePoint(std::string_view text, size_t& i) {
    // The lead byte is always consumed, so a malformed byte costs exactly one position and
    // decoding resumes at the next byte.
    const uint8_t lead = uint8_t(text[i++]);
    if (lead < 0x80) return lead;
    int extra = -1;
    // Leads 0xC0 and 0xC1 (only overlong two-byte forms), 0xF5 and up (beyond U+10FFFF) and stray
    // continuation bytes 0x80 to 0xBF keep extra at -1.
    if (lead >= 0xC2 && lead < 0xE0)
        extra = 1;
    else if (lead >= 0xE0 && lead < 0xF0)
        extra = 2;
    else if (lead >= 0xF0 && lead < 0xF5)
        extra = 3;
    // A truncated sequence yields U+FFFD with i just past the lead, so the remaining bytes are
    // decoded again on their own.
    if (extra < 0 || i + size_t(extra) > text.size()) return kReplacementCharacter;
    // The mask keeps the lead's payload bits: 0x1F, 0x0F or 0x07. For E2 82 AC: 0xE2 & 0x0F = 2,
    // then (2 << 6) | 0x02 = 0x82, then (0x82 << 6) | 0x2C = 0x20AC.
    uint32_t value = lead & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        const uint8_t next = uint8_t(text[i + size_t(k)]);
        // A bad continuation byte is not skipped, since i only moves past the continuation bytes
        // on success.
        if ((next & 0xC0) != 0x80) return kReplacementCharacter;
        value = value << 6 | (next & 0x3F);
    }
    constexpr uint32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
    // Rejects overlong forms (E0 80 80 decodes to 0, below 0x800), values above U+10FFFF (F4 90 80
    // 80 gives 0x110000) and UTF-16 surrogates.
    if (value < kSmallest[extra] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return kReplacementCharacter;
    i += size_t(extra);
    return value;
}

// Little-endian, low byte first; unit must be below 0x10000.
void AppendUtf16Unit(std::string& out, uint32_t unit) {
    out += char(unit & 0xFF);
    out += char(unit >> 8);
}

bool WriteBytes(std::FILE* file, std::string_view bytes) {
    // A null file or a short write both count as failure.
    return file && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

std::string Repeat(const std::string& unit, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += unit;
    return out;
}

// Writes the parts of one kind, from index next on, whose position is at most limit.
template <typename Part, typename Line>
void WritePartsUpTo(const std::vector<std::unique_ptr<Part>>& parts, size_t& next, int limit, Line line) {
    // Parts must be sorted by Position; next persists between calls, so each part is written once
    // even across several limits.
    for (; next < parts.size() && parts[next]->Position() <= limit; ++next) line(*parts[next]);
}

}  // namespace

// Mode 0 writes raw bytes, 3 converts to UTF-16, 1 appends to Text; any other mode, or mode 1
// without Text, marks failure. Failed is never reset here.
void XMLOutput::Write(std::string_view piece) {
    bool written = false;
    if (Mode == 0)
        written = WriteBytes(File, piece);
    else if (Mode == 3)
        written = WriteUtf8AsUtf16(File, piece);
    else if (Mode == 1 && Text)
        written = (Text->append(piece), true);
    if (!written) Failed = true;
}

bool WriteUtf8AsUtf16(std::FILE* file, std::string_view text) {
    // Output stops at the first NUL; with none, find gives npos and the whole text is kept.
    text = text.substr(0, text.find('\0'));
    std::string units;
    // Each input byte yields at most two output bytes: a four-byte sequence becomes a four-byte
    // surrogate pair, and ASCII doubles.
    units.reserve(text.size() * 2);
    for (size_t i = 0; i < text.size();) {
        const uint32_t codePoint = NextCodePoint(text, i);
        if (codePoint < 0x10000) {
            AppendUtf16Unit(units, codePoint);
        } else {
            // U+1F600: 0x1F600 - 0x10000 = 0xF600; 0xF600 >> 10 = 0x3D gives 0xD83D, and 0xF600 &
            // 0x3FF = 0x200 gives 0xDE00.
            AppendUtf16Unit(units, 0xD800 + ((codePoint - 0x10000) >> 10));
            AppendUtf16Unit(units, 0xDC00 + ((codePoint - 0x10000) & 0x3FF));
        }
    }
    return WriteBytes(file, units);
}

// ---- header ----

void XMLHeader::Write(XMLOutput& out, int position) const {
    // Position 0 is before the root element and 1 after it; the declaration is written only
    // before.
    if (position == 0) {
        out.Write(FText);
        out.Write(kLineEnd);
    }
    for (const auto& comment : FComments) {
        if (comment->Position() != position) continue;
        out.Write("<!--" + comment->Text() + "-->");
        out.Write(kLineEnd);
    }
}

void XMLHeader::SetEncoding(std::string_view encoding) {
    FText = "<?xml version=\"1.0\" encoding=\"" + std::string(encoding) + "\" standalone=\"yes\" ?>";
}

// ---- element ----

void XMLElement::SetIndent(bool spaces, int unitsPerLevel) {
    FSpaces = spaces;
    FUnitsPerLevel = unitsPerLevel;
}

// Spaces with four units per level give four spaces; tabs with one give a single tab.
std::string XMLElement::IndentString() const { return Repeat(FSpaces ? " " : "\t", FUnitsPerLevel); }

bool XMLElement::Export(XMLOutput& out, bool descend, bool raw, const XMLHeader* header,
                        XMLTransform* transform) {
    // Children held in temporary files are brought back first, so the output is complete.
    ReloadAllChildren();
    auto writeAll = [&](XMLOutput& to) {
        if (header) header->Write(to, 0);
        ExportElementText(to, *this, 0, descend, raw);
        if (header) header->Write(to, 1);
    };
    if (!transform) {
        writeAll(out);
        return !out.Failed;
    }
    // A transform has nothing to encode UTF-16 output with.
    if (out.Mode != 0 && out.Mode != 1) return false;
    std::string text;
    // The whole document is first rendered as UTF-8 text; the failure flag of this in-memory
    // output is not checked.
    XMLOutput plain{1, nullptr, &text};
    writeAll(plain);
    // The transform gets 100 bytes more than the input, and the length it returns is clamped so
    // the buffer can never grow past what was filled.
    std::string encoded(text.size() + 100, '\0');
    encoded.resize(std::min(transform->Encode(text.data(), text.size(), encoded.data(), encoded.size()),
                            encoded.size()));
    out.Write(encoded);
    return !out.Failed;
}

void ExportElementText(XMLOutput& out, XMLElement& element, int depth, bool descend, bool raw) {
    // Needed for each descendant too, since the recursion bypasses Export.
    element.ReloadAllChildren();
    const std::string unit = element.IndentString();
    const std::string indent = Repeat(unit, depth);
    const std::string inner = indent + unit;

    std::string start = indent + "<" + element.ReadName(raw);
    for (const auto& variable : element.Variables())
        start += " " + variable->ReadName(raw) + "=\"" + variable->ReadValue(raw) + "\"";
    out.Write(start);
    // Without descend, children are ignored, so an element holding only children closes itself.
    const bool writeChildren = descend && element.ChildCount() > 0;
    if (!writeChildren && element.ContentCount() == 0 && element.CommentCount() == 0 &&
        element.CDataCount() == 0) {
        out.Write("/>");
        out.Write(kLineEnd);
        return;
    }
    out.Write(">");
    out.Write(kLineEnd);

    auto comment = [&](const XMLComment& c) {
        out.Write(inner + "<!--" + c.Text() + "-->" + std::string(kLineEnd));
    };
    auto content = [&](const XMLContent& c) { out.Write(inner + c.ReadText(raw) + std::string(kLineEnd)); };
    auto cdata = [&](const XMLCData& c) {
        out.Write(inner + "<![CDATA[" + c.Text() + "]]>" + std::string(kLineEnd));
    };
    size_t nextComment = 0, nextContent = 0, nextCData = 0;
    // A part whose position is i is written before child i; position 0 precedes the first child.
    for (int i = 0; writeChildren && i < element.ChildCount(); ++i) {
        WritePartsUpTo(element.Comments(), nextComment, i, comment);
        // CDATA sections join the contents' step, so they wait while no content remains.
        if (nextContent < element.Contents().size()) {
            WritePartsUpTo(element.Contents(), nextContent, i, content);
            WritePartsUpTo(element.CDatas(), nextCData, i, cdata);
        }
        // A child that could not be reloaded stays null and is left out.
        if (XMLElement* child = element.Children()[size_t(i)].get())
            ExportElementText(out, *child, depth + 1, descend, raw);
    }
    constexpr int kAll = INT32_MAX;
    // Whatever remains after the last child follows it, in the order comments, CDATA, contents.
    WritePartsUpTo(element.Comments(), nextComment, kAll, comment);
    WritePartsUpTo(element.CDatas(), nextCData, kAll, cdata);
    WritePartsUpTo(element.Contents(), nextContent, kAll, content);
    out.Write(indent + "</" + element.ReadName() + ">");
    out.Write(kLineEnd);
}

size_t XMLElement::MemoryUsage() const {
    // A rough estimate: 84 bytes per element, 12 per part plus its text, 4 per reserved slot, plus
    // loaded children only.
    size_t bytes = 84 + FName.size();
    for (const auto& variable : FVariables)
        bytes += variable->ReadName(true).size() + variable->ReadValue(true).size() + 12;
    for (const auto& comment : FComments) bytes += comment->Text().size() + 12;
    for (const auto& content : FContents) bytes += content->Text().size() + 12;
    for (const auto& cdata : FCDatas) bytes += cdata->Text().size() + 12;
    for (const auto& child : FChildren)
        if (child) bytes += child->MemoryUsage();
    bytes +=
        4 * size_t(FChildCapacity + FVariableCapacity + FCommentCapacity + FContentCapacity + FCDataCapacity);
    return bytes;
}

// ---- unloaded children ----

std::string XMLElement::BuildIndexPath() const {
    // The root gives an empty path; the child at index 2 of the root's child at index 1 gives
    // "1-2-".
    if (!FOwner) return {};
    return FOwner->BuildIndexPath() + std::to_string(FOwner->IndexOfChild(this)) + "-";
}

std::string XMLElement::ChildTempFileName(int index) const {
    std::string path = BuildIndexPath();
    if (!path.empty()) path.back() = '-';  // the last "-" gives way to the one before the index
    // An element whose path is "1-" names its child 3 "1-3.xmltmp"; the root names it "3.xmltmp".
    return path + std::to_string(index) + ".xmltmp";
}

bool XMLElement::ReloadChild(int index) {
    if (index < 0 || index >= ChildCount()) return false;
    // An already loaded child returns true without looking for a file.
    if (FChildren[size_t(index)]) return true;
    const std::string fileName = ChildTempFileName(index);
    std::error_code error;
    // The error_code overload keeps a missing or unreadable path from throwing.
    if (!std::filesystem::is_regular_file(fileName, error)) return false;
    XML stored(fileName, 0);
    // A load status of 2 or a document with no root counts as failure and keeps the file.
    if (stored.GetLoadStatus() == 2 || !stored.Root()) return false;
    // The reloaded root takes the child's slot and is attached to this element.
    FChildren[size_t(index)] = stored.ReplaceRoot();
    FChildren[size_t(index)]->SetParent(this);
    // The file is removed only after a successful reload.
    std::remove(fileName.c_str());
    return true;
}

void XMLElement::ReloadAllChildren() {
    for (int i = 0; i < ChildCount(); ++i)
        if (!FChildren[size_t(i)]) ReloadChild(i);
}

void XMLElement::DeleteChildTempFile(int index) const { std::remove(ChildTempFileName(index).c_str()); }

// ---- document ----

bool XML::Export(XMLOutput& out, bool raw, XMLTransform* transform) {
    // A document without a root exports nothing and fails.
    return FRoot && FRoot->Export(out, true, raw, FHeader.get(), transform);
}

bool XML::Save(std::string_view fileName, bool raw, int mode, XMLTransform* transform, std::string* buffer) {
    // Output into a buffer ignores fileName and leaves the header's encoding as it was.
    if (mode == 1) {
        if (!buffer) return false;
        XMLOutput out{1, nullptr, buffer};
        return Export(out, raw, transform);
    }
    // Mode 2 saves nothing; a transform cannot write UTF-16, so mode 3 with one would leave only
    // the byte-order mark: refuse before touching the file.
    if ((mode != 0 && mode != 3) || (mode == 3 && transform) || !FRoot || !FHeader) return false;
    // An empty fileName falls back to the document's own name.
    const std::string name(fileName.empty() ? std::string_view(FFileName) : fileName);
    if (name.empty()) return false;
    // The old file stays whole until the new one is complete: a failed save loses nothing.
    const auto write = [&](std::FILE* file) {
        bool ok = true;
        if (mode == 3) {
            // FF FE is the little-endian byte-order mark, matching the unit order of
            // AppendUtf16Unit.
            ok = WriteBytes(file, "\xFF\xFE");
            // The header keeps this encoding after the save.
            FHeader->SetEncoding("UTF-16");
        } else {
            FHeader->SetEncoding("UTF-8");
        }
        XMLOutput out{mode, file, nullptr};
        // The export runs even when the mark failed, but both must succeed for the file to be
        // accepted.
        return Export(out, raw, transform) && ok;
    };
    // Only a completed replacement counts as success; 0666 is the permission mode passed for the
    // new file.
    return plat::ReplaceFile(name, 0666, write) == plat::TReplaceResult::Replaced;
}
