#pragma once
// The program's own small XML library: a lenient reader that never throws and reports through a
// load status, and a writer with one part per line. Texts are bytes (UTF-8 in practice) and are kept
// in their entity-encoded form; reading operations decode unless asked for the raw form.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class XMLElement;

// Optional byte transform through which a document can be loaded and saved. Each operation writes
// at most capacity bytes to out and returns how many it wrote.
class XMLTransform {
  public:
    virtual ~XMLTransform() = default;
    virtual size_t Decode(const char* in, size_t length, char* out, size_t capacity) = 0;
    virtual size_t Encode(const char* in, size_t length, char* out, size_t capacity) = 0;
};

// Where a document is written: mode 0 a file as 8-bit text, mode 3 a file as UTF-16 little-endian,
// mode 1 the end of a text. A failed write is remembered in Failed.
struct XMLOutput {
    int Mode = 0;
    std::FILE* File = nullptr;
    std::string* Text = nullptr;
    bool Failed = false;

    void Write(std::string_view piece);
};

// A text that stands among an element's children: before the child whose index is its position.
class XMLPart {
  public:
    XMLPart(XMLElement* owner, int position, std::string_view text)
        : FOwner(owner), FPosition(position), FText(text) {}
    XMLElement* Owner() const { return FOwner; }
    int Position() const { return FPosition; }
    void SetOwner(XMLElement* owner, int position) { FOwner = owner, FPosition = position; }
    // The text as stored.
    const std::string& Text() const { return FText; }

  protected:
    XMLElement* FOwner;
    int FPosition;
    std::string FText;
};

// Comments and CDATA sections keep their text exactly as written; they are never encoded or decoded.
class XMLComment : public XMLPart {
  public:
    using XMLPart::XMLPart;
};

class XMLCData : public XMLPart {
  public:
    using XMLPart::XMLPart;
};

class XMLContent : public XMLPart {
  public:
    XMLContent(XMLElement* owner, int position, std::string_view text, bool raw = false);
    void SetText(std::string_view text, bool raw = false);
    std::string ReadText(bool raw = false) const;
};

// An attribute. Read from a document, name and value are stored exactly as written.
class XMLVariable {
  public:
    XMLVariable(std::string_view name, std::string_view value, bool raw = false);
    void SetName(std::string_view name, bool raw = false);
    void SetValue(std::string_view value, bool raw = false);
    std::string ReadName(bool raw = false) const;
    std::string ReadValue(bool raw = false) const;
    XMLElement* Owner() const { return FOwner; }
    void SetOwner(XMLElement* owner) { FOwner = owner; }

  private:
    std::string FName;
    std::string FValue;
    XMLElement* FOwner = nullptr;
};

// The declaration line and the comments that stand before (position 0) or after (1) the root.
class XMLHeader {
  public:
    explicit XMLHeader(std::string_view text);
    const std::string& Text() const { return FText; }
    int AddComment(std::unique_ptr<XMLComment> comment, int position);
    const std::vector<std::unique_ptr<XMLComment>>& Comments() const { return FComments; }
    int CommentCount() const { return int(FComments.size()); }
    void RemoveAllComments();
    bool IsIntact() const { return true; }
    int CommentCapacity() const { return FCommentCapacity; }

    void Write(XMLOutput& out, int position) const;
    void SetEncoding(std::string_view encoding);

  private:
    int FCommentCapacity = 5;
    std::string FText;
    std::vector<std::unique_ptr<XMLComment>> FComments;
};

class XMLElement {
  public:
    // The tag text is "<name attr="value" ...>" as in a document, or just the name when raw.
    XMLElement(XMLElement* owner, std::string_view tag, bool raw = false);
    ~XMLElement();  // frees the subtree; RemoveAllChildren also deletes the temporary files
    XMLElement(const XMLElement&) = delete;
    XMLElement& operator=(const XMLElement&) = delete;

    // Takes the name and the attributes from the tag text; removes attributes, children and comments.
    void SetName(std::string_view tag, bool raw = false);
    std::string ReadName(bool raw = false) const;
    // Index of the first child whose decoded name equals the name, -1 when none.
    int FindChildIndex(std::string_view name) const;
    // The first attribute whose decoded name equals the name; when none and create is set, a new
    // attribute (name and value encoded) is appended. Null otherwise.
    XMLVariable* LookupVariable(std::string_view name, bool create = false, std::string_view value = {});

    // A child slot may be empty: the child is then kept in a temporary file (ReloadChild).
    const std::vector<std::unique_ptr<XMLElement>>& Children() const { return FChildren; }
    int ChildCount() const { return int(FChildren.size()); }
    const std::vector<std::unique_ptr<XMLVariable>>& Variables() const { return FVariables; }
    int VariableCount() const { return int(FVariables.size()); }
    const std::vector<std::unique_ptr<XMLContent>>& Contents() const { return FContents; }
    int ContentCount() const { return int(FContents.size()); }
    const std::vector<std::unique_ptr<XMLComment>>& Comments() const { return FComments; }
    int CommentCount() const { return int(FComments.size()); }
    const std::vector<std::unique_ptr<XMLCData>>& CDatas() const { return FCDatas; }
    int CDataCount() const { return int(FCDatas.size()); }

    XMLElement* Parent() const { return FOwner; }
    void SetParent(XMLElement* owner) { FOwner = owner; }
    int Depth() const;
    int IndexOfChild(const XMLElement* child) const;

    // Each appends, makes this element the owner and returns the new count.
    int AddChild(std::unique_ptr<XMLElement> child);
    int AddVariable(std::unique_ptr<XMLVariable> variable);
    int AddComment(std::unique_ptr<XMLComment> comment, int position);
    int AddContent(std::unique_ptr<XMLContent> content, int position);
    int AddCData(std::unique_ptr<XMLCData> cdata, int position);

    // Also deletes the temporary file of every unloaded child in the subtree.
    void RemoveAllChildren();
    void RemoveAllVariables();
    void RemoveAllComments();
    void RemoveAllContents();
    void RemoveAllCData();

    // Every part of a tree built by this library is readable, so this only checks the shape.
    bool IsIntact() const;

    // Writing: one indentation unit is a tab, or a blank when spaces is set; unitsPerLevel per level.
    void SetIndent(bool spaces, int unitsPerLevel);
    std::string IndentString() const;
    bool Export(XMLOutput& out, bool descend, bool raw, const XMLHeader* header, XMLTransform* transform);
    // Estimated bytes of the subtree.
    size_t MemoryUsage() const;

    // Unloaded children: child i of this element lives in ChildTempFileName(i) in the current folder.
    std::string BuildIndexPath() const;
    std::string ChildTempFileName(int index) const;
    bool ReloadChild(int index);
    void ReloadAllChildren();
    void DeleteChildTempFile(int index) const;

  private:
    void DeleteAllChildTempFiles() const;

    std::string FName;
    XMLElement* FOwner;
    std::vector<std::unique_ptr<XMLElement>> FChildren;
    std::vector<std::unique_ptr<XMLVariable>> FVariables;
    std::vector<std::unique_ptr<XMLComment>> FComments;
    std::vector<std::unique_ptr<XMLContent>> FContents;
    std::vector<std::unique_ptr<XMLCData>> FCDatas;
    // Logical capacities, grown in steps; the size estimate counts them.
    int FChildCapacity = 20;
    int FVariableCapacity = 20;
    int FCommentCapacity = 10;
    int FContentCapacity = 4;
    int FCDataCapacity = 10;
    bool FSpaces = false;
    int FUnitsPerLevel = 1;
};

// Writes one element and, when descending, its subtree, at the given depth.
void ExportElementText(XMLOutput& out, XMLElement& element, int depth, bool descend, bool raw);
// Writes a UTF-8 text as UTF-16 little-endian code units; false when the write fails.
bool WriteUtf8AsUtf16(std::FILE* file, std::string_view text);

std::string EncodeXmlEntities(std::string_view text);
std::string DecodeXmlEntities(std::string_view text);

// The declaration used when a text has none.
inline constexpr std::string_view kDefaultXmlDeclaration =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>";

class XML {
  public:
    // Mode 0 reads the named file, mode 1 parses the given text.
    XML(std::string_view textOrFileName, int mode, XMLTransform* transform = nullptr);
    ~XML();
    XML(const XML&) = delete;
    XML& operator=(const XML&) = delete;

    // Returns the load status.
    int Load(std::string_view textOrFileName, int mode, XMLTransform* transform = nullptr);
    // 0 loaded, 1 the header or the root was missing and a default took its place, 2 an element's
    // end was not found or the nesting is deeper than MaxDepth.
    int GetLoadStatus() const { return FStatus; }
    // False when the text held no element at all: then there is no root.
    bool IsIntact() const;
    XMLElement* Root() const { return FRoot.get(); }
    XMLHeader* Header() const { return FHeader.get(); }
    // Empty for a text in memory and after a load that dropped it.
    const std::string& FileName() const { return FFileName; }
    // Saves the document to its own file first when SaveOnClear is set (a failed save is not
    // reported: clearing goes on), then frees the header, the root and the file name.
    void Clear();
    void ResetFields();
    // Takes the root out, leaving a fresh element named "root".
    std::unique_ptr<XMLElement> ReplaceRoot();

    // Modes: 0 UTF-8 file, 1 appended to *buffer, 3 UTF-16 file with byte-order mark; 2 saves
    // nothing. An empty file name means the document's own. False when nothing or not all was saved.
    bool Save(std::string_view fileName = {}, bool raw = false, int mode = 0,
              XMLTransform* transform = nullptr, std::string* buffer = nullptr);
    bool Export(XMLOutput& out, bool raw, XMLTransform* transform);

    // Elements nested deeper than this make the load fail with status 2 instead of exhausting the stack.
    static constexpr int MaxDepth = 256;

    // When set, clearing the document (a new load, or its end) saves it to its own file first, as
    // UTF-8. Off after construction; a load keeps it.
    bool SaveOnClear = false;

  private:
    int FStatus = 0;
    std::string FFileName;
    std::unique_ptr<XMLHeader> FHeader;
    std::unique_ptr<XMLElement> FRoot;
};
