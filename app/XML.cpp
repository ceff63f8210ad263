// The XML document classes and the reader. Every search that finds nothing ends in the "not found"
// branch of its step, so no input, however broken, makes the reader step outside the text.
#include "app/XML.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "platform/ReadFile.h"

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr uint32_t kReplacementCharacter = 0xFFFD;

void AppendUtf8(std::string& out, uint32_t codePoint) {
    if (codePoint < 0x80) {
        out += char(codePoint);
    } else if (codePoint < 0x800) {
        out += char(0xC0 | codePoint >> 6);
        out += char(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += char(0xE0 | codePoint >> 12);
        out += char(0x80 | (codePoint >> 6 & 0x3F));
        out += char(0x80 | (codePoint & 0x3F));
    } else {
        out += char(0xF0 | codePoint >> 18);
        out += char(0x80 | (codePoint >> 12 & 0x3F));
        out += char(0x80 | (codePoint >> 6 & 0x3F));
        out += char(0x80 | (codePoint & 0x3F));
    }
}

bool IsSurrogate(uint32_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }

// UTF-16 little-endian bytes, byte-order mark included, to UTF-8; surrogate pairs are joined and a
// lone surrogate becomes U+FFFD. An odd last byte is dropped.
std::string Utf16LeToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 3 / 2);
    const size_t units = bytes.size() / 2;
    auto unitAt = [&](size_t i) {
        return uint32_t(uint8_t(bytes[2 * i])) | uint32_t(uint8_t(bytes[2 * i + 1])) << 8;
    };
    for (size_t i = 0; i < units; ++i) {
        const uint32_t unit = unitAt(i);
        if (!IsSurrogate(unit)) {
            AppendUtf8(out, unit);
        } else if (unit < 0xDC00 && i + 1 < units && unitAt(i + 1) >= 0xDC00 && unitAt(i + 1) <= 0xDFFF) {
            AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (unitAt(i + 1) - 0xDC00));
            ++i;
        } else {
            AppendUtf8(out, kReplacementCharacter);
        }
    }
    return out;
}

// The whole file as text; false when it cannot be read or is not a regular file (a pipe named like
// a description file would otherwise hold the loading thread for good).
bool ReadWholeFile(const std::string& fileName, XMLTransform* transform, std::string& text) {
    const plat::TOpenedFile file = plat::OpenForReading(fileName);
    if (!file.Stream || !plat::ReadToEnd(file.Stream.get(), text)) return false;
    if (transform) {
        std::string decoded(text.size() + 32, '\0');
        const size_t written = transform->Decode(text.data(), text.size(), decoded.data(), decoded.size());
        decoded.resize(std::min(written, decoded.size()));
        text = std::move(decoded);
    }
    if (text.size() >= 2 && uint8_t(text[0]) == 0xFF && uint8_t(text[1]) == 0xFE) text = Utf16LeToUtf8(text);
    return true;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The text between a tag's fifth character and the two characters before its ">"; a tag too short
// for that cut ("<!-->") keeps an empty text.
std::string_view CutTagText(std::string_view text, size_t tagStart, size_t tagEnd, size_t prefix) {
    const size_t first = tagStart + prefix;
    if (tagEnd < first + 2) return {};
    return text.substr(first, tagEnd - 2 - first);
}

void AddTrimmedContent(XMLElement* owner, std::string_view text) {
    if (!owner) return;
    const auto first = std::find_if_not(text.begin(), text.end(), IsBlank);
    const auto last = std::find_if_not(text.rbegin(), text.rend(), IsBlank).base();
    if (first >= last) return;
    const int position = owner->ChildCount();
    owner->AddContent(std::make_unique<XMLContent>(owner, position, std::string_view(first, last), true),
                      position);
}

// Scans one tag from its "<": the position of the first ">" or of a "/" outside a double-quoted
// value (and outside a comment or processing instruction); npos when the text ends first.
size_t FindTagStop(std::string_view text, size_t start, bool inComment) {
    bool quoted = false;
    for (size_t i = start + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"')
            quoted = !quoted;
        else if (c == '>')
            return i;
        else if (c == '/' && !quoted && !inComment)
            return i;
    }
    return std::string_view::npos;
}

constexpr size_t npos = std::string_view::npos;

// One tag of the scan for element ends, at its "<": where the scan goes on (npos when the text ends
// inside the tag) and how the tag changes the nesting depth (+1 a start tag with content, -1 a
// closing tag, 0 an empty element, a comment, an instruction or a CDATA section).
struct TagStep {
    size_t next;
    int delta;
};

TagStep StepOverTag(std::string_view text, size_t lt) {
    const std::string_view tag = text.substr(lt);
    if (tag.starts_with("</")) {
        const size_t gt = text.find('>', lt);
        return {gt == npos ? npos : gt + 1, -1};
    }
    if (tag.starts_with("<![CDATA[")) {
        const size_t end = text.find("]]>", lt);
        return {end == npos ? npos : end + 3, 0};
    }
    const bool comment = tag.starts_with("<!--") || tag.starts_with("<?");
    const size_t stop = FindTagStop(text, lt, comment);
    if (stop == npos) return {npos, 0};
    return {stop + 1, text[stop] == '>' && !comment ? 1 : 0};
}

// Where the element opened by a tag ends: the position right after the closing tag that brings the
// depth back to where it was before the tag (end tags are matched by count, not by name), right
// after the tag itself when it opens nothing, npos when the text ends first. One scan along the
// tags records the end of every element it passes, and a later scan steps over a recorded element
// at once, so nested elements never rescan their text: the whole document costs one pass.
class ElementEnds {
  public:
    explicit ElementEnds(std::string_view text) : FText(text) {}

    // The tag at start and positions are in the whole text.
    size_t Find(size_t start) {
        if (const auto known = FEnds.find(start); known != FEnds.end()) return known->second;
        std::vector<size_t> open;  // start tags whose end is not found yet, innermost last
        for (size_t lt = start; lt != npos;) {
            const auto known = lt == start ? FEnds.end() : FEnds.find(lt);
            const TagStep step = known != FEnds.end() ? TagStep{known->second, 0} : StepOverTag(FText, lt);
            if (step.next == npos) break;
            if (step.delta > 0) {
                open.push_back(lt);
            } else if (step.delta < 0 && !open.empty()) {
                FEnds.emplace(open.back(), step.next);
                open.pop_back();
            }
            if (open.empty()) return FEnds.emplace(start, step.next).first->second;
            lt = FText.find('<', step.next);
        }
        for (const size_t unended : open) FEnds.emplace(unended, npos);
        return FEnds.emplace(start, npos).first->second;
    }

  private:
    std::string_view FText;
    std::unordered_map<size_t, size_t> FEnds;
};

struct ParseState {
    XMLHeader* header;
    std::string_view text;  // the whole text parsed; every sequence is a part of it
    ElementEnds ends{text};
    int status = 0;
};

// Parses one sequence of elements and texts into its owner (none at the top level).
class SequenceParser {
  public:
    SequenceParser(ParseState& state, XMLElement* owner, std::string_view text, int depth)
        : FState(state), FOwner(owner), FText(text), FDepth(depth) {}

    // Returns the element still held at the end, which at the top level is the root: the last
    // element with content, or the first empty element when there was none.
    std::unique_ptr<XMLElement> Run() {
        while (true) {
            const size_t lt = FText.find('<', FCursor);
            AddTrimmedContent(FOwner, FText.substr(FCursor, lt == npos ? npos : lt - FCursor));
            if (lt == npos) return std::move(FHeld);
            const std::string_view tag = FText.substr(lt);
            const bool cdataLike = tag.starts_with("<![CDATA");
            const size_t gt = cdataLike ? FText.find("]]>", lt) : FText.find('>', lt);
            if (gt == npos) return std::move(FHeld);
            const size_t tagEnd = cdataLike ? gt + 2 : gt;
            FCursor = tagEnd + 1;
            if (tag.starts_with("<!--") || tag.starts_with("<?"))
                AddComment(CutTagText(FText, lt, tagEnd, 4));
            else if (tag.starts_with("<![CDATA["))
                AddCData(CutTagText(FText, lt, tagEnd, 9));
            else if (tag.starts_with("</"))
                EndTag();
            else if (FText[tagEnd - 1] == '/')
                EmptyElement(FText.substr(lt + 1, tagEnd - lt - 1));
            else if (!ElementWithContent(lt, tagEnd))
                return std::move(FHeld);
        }
    }

  private:
    void AddComment(std::string_view body) {
        if (FOwner) {
            const int position = FOwner->ChildCount();
            FOwner->AddComment(std::make_unique<XMLComment>(FOwner, position, body), position);
        } else {
            FState.header->AddComment(std::make_unique<XMLComment>(nullptr, 0, body), FSeenElement ? 1 : 0);
        }
    }

    // A CDATA section outside every element has nowhere to go and is dropped.
    void AddCData(std::string_view body) {
        if (!FOwner) return;
        const int position = FOwner->ChildCount();
        FOwner->AddCData(std::make_unique<XMLCData>(FOwner, position, body), position);
    }

    // The end tag's name is not compared with anything.
    void EndTag() {
        if (FOwner && FHeld) FOwner->AddChild(std::move(FHeld));
    }

    // An empty element joins its owner at once; at the top level only the first one is kept.
    void EmptyElement(std::string_view tagText) {
        FSeenElement = true;
        auto element = std::make_unique<XMLElement>(FOwner, tagText);
        XMLElement* added = element.get();
        if (FOwner)
            FOwner->AddChild(std::move(element));
        else if (!FResult)
            FHeld = std::move(element);
        if (!FResult) FResult = added;
    }

    // Parses the element's inside and leaves the cursor on its closing tag, which appends it to the
    // owner. False, with status 2, when its end is not found or the nesting is too deep.
    bool ElementWithContent(size_t lt, size_t tagEnd) {
        FSeenElement = true;
        const size_t end = FDepth < XML::MaxDepth ? ElementEnd(lt) : npos;
        const size_t closeLt = end == npos ? npos : FText.rfind('<', end - 1);
        // An unquoted "/" inside the start tag makes the end land inside that tag: no end found.
        if (end == npos || closeLt <= tagEnd) {
            FState.status = 2;
            return false;
        }
        FHeld = std::make_unique<XMLElement>(FOwner, FText.substr(lt, tagEnd - lt + 1));
        FResult = FHeld.get();
        SequenceParser(FState, FResult, FText.substr(tagEnd + 1, closeLt - tagEnd - 1), FDepth + 1).Run();
        FCursor = closeLt;
        return true;
    }

    // The end of the element whose start tag is at lt, within this sequence (npos when it lies beyond).
    size_t ElementEnd(size_t lt) const {
        const size_t offset = size_t(FText.data() - FState.text.data());
        const size_t end = FState.ends.Find(offset + lt);
        return end == npos || end - offset > FText.size() ? npos : end - offset;
    }

    ParseState& FState;
    XMLElement* FOwner;
    std::string_view FText;
    int FDepth;
    size_t FCursor = 0;
    std::unique_ptr<XMLElement> FHeld;  // the result while it is not yet among the owner's children
    XMLElement* FResult = nullptr;
    bool FSeenElement = false;
};

size_t HexValue(char c) {
    if (c >= '0' && c <= '9') return size_t(c - '0');
    if (c >= 'a' && c <= 'f') return size_t(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return size_t(c - 'A' + 10);
    return 16;
}

// Decodes the numeric reference whose "&#" stands at amp; returns where decoding goes on, or amp
// when no digit follows. The number wraps in 32 bits however many digits it has; values that are
// no Unicode scalar value become U+FFFD, and 0 writes nothing.
size_t DecodeNumericReference(std::string_view text, size_t amp, std::string& out) {
    size_t i = amp + 2;
    const bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
    const uint32_t base = hex ? 16 : 10;
    if (hex) ++i;
    const size_t firstDigit = i;
    uint32_t value = 0;
    for (; i < text.size() && HexValue(text[i]) < base; ++i)
        value = value * base + uint32_t(HexValue(text[i]));
    if (i == firstDigit) return amp;
    if (IsSurrogate(value) || value > 0x10FFFF) value = kReplacementCharacter;
    if (value != 0) AppendUtf8(out, value);
    // The character after the digits is consumed whatever it is, normally ";", when there is one.
    return i < text.size() ? i + 1 : i;
}

struct NamedEntity {
    std::string_view name;
    char character;
};
constexpr NamedEntity kNamedEntities[] = {
    {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''}, {"&lt;", '<'}, {"&gt;", '>'}};

}  // namespace

std::string EncodeXmlEntities(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        switch (text[i]) {
            // "&#" is left alone so that numeric references survive encoding.
            case '&':
                out += i + 1 < text.size() && text[i + 1] == '#' ? "&" : "&amp;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                out += text[i];
        }
    }
    return out;
}

std::string DecodeXmlEntities(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (true) {
        const size_t amp = text.find('&', i);
        out += text.substr(i, amp == std::string_view::npos ? std::string_view::npos : amp - i);
        if (amp == std::string_view::npos) return out;
        const std::string_view rest = text.substr(amp);
        i = amp + 1;
        if (rest.starts_with("&#")) {
            const size_t next = DecodeNumericReference(text, amp, out);
            if (next != amp) {
                i = next;
                continue;
            }
        } else {
            const auto named = std::find_if(std::begin(kNamedEntities), std::end(kNamedEntities),
                                            [&](const NamedEntity& e) { return rest.starts_with(e.name); });
            if (named != std::end(kNamedEntities)) {
                out += named->character;
                i = amp + named->name.size();
                continue;
            }
        }
        out += '&';
    }
}

// ---- parts ----

XMLContent::XMLContent(XMLElement* owner, int position, std::string_view text, bool raw)
    : XMLPart(owner, position, {}) {
    SetText(text, raw);
}

void XMLContent::SetText(std::string_view text, bool raw) {
    FText = raw ? std::string(text) : EncodeXmlEntities(text);
}

std::string XMLContent::ReadText(bool raw) const { return raw ? FText : DecodeXmlEntities(FText); }

XMLVariable::XMLVariable(std::string_view name, std::string_view value, bool raw) {
    SetName(name, raw);
    SetValue(value, raw);
}

void XMLVariable::SetName(std::string_view name, bool raw) {
    FName = raw ? std::string(name) : EncodeXmlEntities(name);
}

void XMLVariable::SetValue(std::string_view value, bool raw) {
    FValue = raw ? std::string(value) : EncodeXmlEntities(value);
}

std::string XMLVariable::ReadName(bool raw) const { return raw ? FName : DecodeXmlEntities(FName); }

std::string XMLVariable::ReadValue(bool raw) const { return raw ? FValue : DecodeXmlEntities(FValue); }

// ---- header ----

namespace {

// Appends item to a part array whose logical capacity grows by step when it is full.
template <typename T>
int AppendPart(std::vector<std::unique_ptr<T>>& parts, int& capacity, int step, std::unique_ptr<T> item) {
    if (int(parts.size()) >= capacity) capacity += step;
    parts.push_back(std::move(item));
    return int(parts.size());
}

}  // namespace

XMLHeader::XMLHeader(std::string_view text) : FText(text) {}

int XMLHeader::AddComment(std::unique_ptr<XMLComment> comment, int position) {
    comment->SetOwner(nullptr, position);
    return AppendPart(FComments, FCommentCapacity, 10, std::move(comment));
}

void XMLHeader::RemoveAllComments() { FComments.clear(); }

// ---- element ----

XMLElement::XMLElement(XMLElement* owner, std::string_view tag, bool raw) : FOwner(owner) {
    SetName(tag, raw);
}

XMLElement::~XMLElement() = default;

void XMLElement::SetName(std::string_view tag, bool raw) {
    RemoveAllVariables();
    RemoveAllChildren();
    RemoveAllComments();
    if (raw) {
        FName = tag;
        return;
    }
    std::string name;
    size_t i = 0;
    for (; i < tag.size() && std::string_view(" \t\"/>").find(tag[i]) == std::string_view::npos; ++i)
        if (tag[i] != '<') name += tag[i];
    FName = EncodeXmlEntities(name);
    // Attributes: name up to "=", value in double quotes; single quotes do not delimit values.
    while (true) {
        while (i < tag.size() && (tag[i] == ' ' || tag[i] == '\t')) ++i;
        if (i >= tag.size() || tag[i] == '>' || tag[i] == '/') return;
        const size_t equals = tag.find('=', i);
        if (equals == std::string_view::npos) return;
        const size_t valueStart = equals + 1 < tag.size() && tag[equals + 1] == '"' ? equals + 2 : equals + 1;
        const size_t valueEnd = tag.find('"', valueStart);
        if (valueEnd == std::string_view::npos) return;
        AddVariable(std::make_unique<XMLVariable>(tag.substr(i, equals - i),
                                                  tag.substr(valueStart, valueEnd - valueStart), true));
        i = valueEnd + 1;
    }
}

std::string XMLElement::ReadName(bool raw) const { return raw ? FName : DecodeXmlEntities(FName); }

int XMLElement::FindChildIndex(std::string_view name) const {
    for (size_t i = 0; i < FChildren.size(); ++i)
        if (FChildren[i] && FChildren[i]->ReadName() == name) return int(i);
    return -1;
}

XMLVariable* XMLElement::LookupVariable(std::string_view name, bool create, std::string_view value) {
    for (const auto& variable : FVariables)
        if (variable->ReadName() == name) return variable.get();
    if (!create) return nullptr;
    AddVariable(std::make_unique<XMLVariable>(name, value));
    return FVariables.back().get();
}

int XMLElement::Depth() const {
    int depth = 0;
    for (const XMLElement* e = FOwner; e; e = e->FOwner) ++depth;
    return depth;
}

int XMLElement::IndexOfChild(const XMLElement* child) const {
    for (size_t i = 0; i < FChildren.size(); ++i)
        if (FChildren[i].get() == child) return int(i);
    return -1;
}

int XMLElement::AddChild(std::unique_ptr<XMLElement> child) {
    if (child) child->SetParent(this);
    return AppendPart(FChildren, FChildCapacity, 20, std::move(child));
}

int XMLElement::AddVariable(std::unique_ptr<XMLVariable> variable) {
    variable->SetOwner(this);
    return AppendPart(FVariables, FVariableCapacity, 20, std::move(variable));
}

int XMLElement::AddComment(std::unique_ptr<XMLComment> comment, int position) {
    comment->SetOwner(this, position);
    return AppendPart(FComments, FCommentCapacity, 10, std::move(comment));
}

int XMLElement::AddContent(std::unique_ptr<XMLContent> content, int position) {
    content->SetOwner(this, position);
    return AppendPart(FContents, FContentCapacity, 4, std::move(content));
}

int XMLElement::AddCData(std::unique_ptr<XMLCData> cdata, int position) {
    cdata->SetOwner(this, position);
    return AppendPart(FCDatas, FCDataCapacity, 10, std::move(cdata));
}

namespace {

// Parts go from the last to the first, as the owner frees them.
template <typename T>
void RemoveFromBack(std::vector<std::unique_ptr<T>>& parts) {
    while (!parts.empty()) parts.pop_back();
}

}  // namespace

void XMLElement::RemoveAllChildren() {
    DeleteAllChildTempFiles();
    RemoveFromBack(FChildren);
}

// Done over the whole subtree while it is still whole: a file's name is the slot's index path.
void XMLElement::DeleteAllChildTempFiles() const {
    for (size_t i = 0; i < FChildren.size(); ++i) {
        if (FChildren[i])
            FChildren[i]->DeleteAllChildTempFiles();
        else
            DeleteChildTempFile(int(i));
    }
}

void XMLElement::RemoveAllVariables() { RemoveFromBack(FVariables); }

void XMLElement::RemoveAllComments() { RemoveFromBack(FComments); }

void XMLElement::RemoveAllContents() { RemoveFromBack(FContents); }

void XMLElement::RemoveAllCData() { RemoveFromBack(FCDatas); }

bool XMLElement::IsIntact() const {
    return std::all_of(FChildren.begin(), FChildren.end(), [this](const auto& child) {
        return !child || (child->Parent() == this && child->IsIntact());
    });
}

// ---- document ----

XML::XML(std::string_view textOrFileName, int mode, XMLTransform* transform) {
    Load(textOrFileName, mode, transform);
}

XML::~XML() { Clear(); }

void XML::ResetFields() {
    FStatus = 0;
    FHeader.reset();
    FRoot.reset();
    FFileName.clear();
}

void XML::Clear() {
    if (SaveOnClear) Save();
    if (FRoot) FRoot->RemoveAllChildren();
    ResetFields();
}

bool XML::IsIntact() const { return FHeader && FHeader->IsIntact() && FRoot && FRoot->IsIntact(); }

std::unique_ptr<XMLElement> XML::ReplaceRoot() {
    return std::exchange(FRoot, std::make_unique<XMLElement>(nullptr, "root"));
}

int XML::Load(std::string_view textOrFileName, int mode, XMLTransform* transform) {
    Clear();
    std::string text;
    bool haveText;
    if (mode == 0) {
        FFileName = textOrFileName;
        haveText = ReadWholeFile(FFileName, transform, text);
    } else {
        text = textOrFileName;
        haveText = !text.empty() && text[0] != '\0';
    }
    // The text ends at its first zero byte, as every text of this library does.
    text.resize(std::min(text.find('\0'), text.size()));
    if (!haveText) {
        FHeader = std::make_unique<XMLHeader>(kDefaultXmlDeclaration);
        FRoot = std::make_unique<XMLElement>(nullptr, "root");
        return FStatus;
    }

    size_t parseFrom = text.find("?>");
    if (parseFrom != std::string::npos) {
        parseFrom += 2;
        FHeader = std::make_unique<XMLHeader>(std::string_view(text).substr(0, parseFrom));
    } else {
        FStatus = 1;
        FFileName.clear();
        FHeader = std::make_unique<XMLHeader>(std::string(kUtf8Bom) + std::string(kDefaultXmlDeclaration));
        parseFrom = 0;
    }
    if (transform) FFileName.clear();

    const size_t rootStart = text.find('<', parseFrom);
    if (rootStart == std::string::npos) {
        FFileName.clear();
        FStatus = 1;
        FRoot = std::make_unique<XMLElement>(nullptr, "root");
        return FStatus;
    }
    const std::string_view parsed = std::string_view(text).substr(rootStart);
    ParseState state{FHeader.get(), parsed};
    FRoot = SequenceParser(state, nullptr, parsed, 0).Run();
    if (state.status != 0) FStatus = state.status;
    return FStatus;
}
