/*
 * Turns the text of a form description into a tree of TObjectDescription and reads typed values
 * out of its properties. Parser walks the text once with one position and one line counter.
 * ParseObject reads an object's header, then loops over properties and nested objects until "end",
 * and Value picks each value's kind from its first character. The As* accessors of TPropertyValue
 * check the kind through Expect before handing the value out. LoadFormDescription caches each
 * parsed resource under a mutex for the process's life, and TBindings looks up the fields and
 * handlers a window registered.
 */
#include "platform/FormDescription.h"

#include <QFile>
#include <cctype>
#include <charconv>
#include <map>
#include <mutex>

namespace plat {

namespace {

// The phrase used in kind-mismatch messages; any kind not named above, here vkList, reads as "a
// list".
const char* KindName(TPropertyValue::TKind kind) {
    switch (kind) {
        case TPropertyValue::vkInteger:
            return "a number";
        case TPropertyValue::vkString:
            return "a string";
        case TPropertyValue::vkIdent:
            return "a name";
        case TPropertyValue::vkSet:
            return "a set";
        default:
            return "a list";
    }
}

// Gives messages such as "expected a number, found a string" when an accessor is used on a value
// of another kind.
void Expect(const TPropertyValue& value, TPropertyValue::TKind kind) {
    if (value.Kind != kind)
        throw Exception(std::string("expected ") + KindName(kind) + ", found " + KindName(value.Kind));
}

// Reads the text token by token; every failure names the form and the line.
class Parser {
  public:
    // Holds references, so the text and the form name must outlive the parser;
    // ParseFormDescription keeps both alive for its single ParseRoot call.
    Parser(const std::string& text, const std::string& form) : FText(text), FForm(form) {}

    // Exactly one top-level object is allowed; anything but blanks and comments after its "end"
    // fails.
    std::unique_ptr<TObjectDescription> ParseRoot() {
        auto root = ParseObject();
        SkipBlanks();
        if (FPos < FText.size()) Fail("text after the last \"end\"");
        return root;
    }

  private:
    // FLine is the line the scan has reached, so the message points at where reading stopped.
    [[noreturn]] void Fail(const std::string& what) const {
        throw Exception("Form description " + FForm + ", line " + std::to_string(FLine) + ": " + what);
    }

    // Skips whitespace and "//" comments up to the next token and counts newlines so FLine stays
    // right; a comment stops before its newline, so the next pass counts that newline.
    void SkipBlanks() {
        while (FPos < FText.size()) {
            const char c = FText[FPos];
            if (c == '\n') {
                ++FLine;
                ++FPos;
            } else if (std::isspace(static_cast<unsigned char>(c))) {
                ++FPos;
            } else if (FText.compare(FPos, 2, "//") == 0) {
                while (FPos < FText.size() && FText[FPos] != '\n') ++FPos;
            } else {
                break;
            }
        }
    }

    // Skips blanks before looking, so every caller that tests for a punctuation mark also moves
    // past whitespace.
    bool Peek(char c) {
        SkipBlanks();
        return FPos < FText.size() && FText[FPos] == c;
    }

    void Take(char c) {
        if (!Peek(c)) Fail(std::string("expected \"") + c + "\"");
        ++FPos;
    }

    // Dots count as name characters, so a dotted property such as Font.Name is read as one name.
    static bool IdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.'; }

    // A name may not start with a digit; an empty match or a leading digit fails.
    std::string Ident() {
        SkipBlanks();
        const size_t start = FPos;
        while (FPos < FText.size() && IdentChar(FText[FPos])) ++FPos;
        if (start == FPos || std::isdigit(static_cast<unsigned char>(FText[start]))) Fail("expected a name");
        return FText.substr(start, FPos - start);
    }

    // Two quotes in a row stand for one quote, and a string may not run past the end of its line.
    // Example: 'it''s' yields it's.
    std::string String() {
        Take('\'');
        std::string out;
        while (true) {
            if (FPos >= FText.size() || FText[FPos] == '\n') Fail("string not closed");
            const char c = FText[FPos++];
            if (c != '\'') {
                out += c;
            } else if (FPos < FText.size() && FText[FPos] == '\'') {
                out += '\'';
                ++FPos;
            } else {
                return out;
            }
        }
    }

    // Reads an optional '-', then an optional '$' for hex, and from_chars parses the digits
    // without a sign. Example: -$FF gives -255 and $00FFF8F2 gives 16775410. A number too large
    // for 64 bits fails as "expected a number".
    std::int64_t Integer() {
        SkipBlanks();
        const bool negative = FText[FPos] == '-';
        if (negative) ++FPos;
        const bool hex = FPos < FText.size() && FText[FPos] == '$';
        if (hex) ++FPos;
        std::int64_t value = 0;
        const char* begin = FText.data() + FPos;
        const auto [end, error] = std::from_chars(begin, FText.data() + FText.size(), value, hex ? 16 : 10);
        if (error != std::errc() || end == begin) Fail("expected a number");
        FPos += size_t(end - begin);
        return negative ? -value : value;
    }

    // The first character decides the kind: a quote for a string, '-', '$' or a digit for a
    // number, '[' for a set of names, '(' for a list of strings, anything else a name.
    TPropertyValue Value() {
        SkipBlanks();
        if (FPos >= FText.size()) Fail("expected a value");
        TPropertyValue value;
        const char c = FText[FPos];
        if (c == '\'') {
            value.Kind = TPropertyValue::vkString;
            value.Text = String();
            // Strings joined by '+' become one text, so 'ab' + 'cd' reads as abcd.
            while (Peek('+')) {  // a long text split over lines
                ++FPos;
                value.Text += String();
            }
        } else if (c == '-' || c == '$' || std::isdigit(static_cast<unsigned char>(c))) {
            value.Kind = TPropertyValue::vkInteger;
            value.Integer = Integer();
        } else if (c == '[') {
            value.Kind = TPropertyValue::vkSet;
            ++FPos;
            // Members are separated by commas; an empty [] gives no items.
            while (!Peek(']')) {
                value.Items.push_back(Ident());
                if (!Peek(']')) Take(',');
            }
            ++FPos;
        } else if (c == '(') {
            value.Kind = TPropertyValue::vkList;
            ++FPos;
            while (!Peek(')')) {
                value.Items.push_back(String());
                if (!Peek(')')) Take(',');
            }
            ++FPos;
        } else {
            value.Kind = TPropertyValue::vkIdent;
            value.Text = Ident();
        }
        return value;
    }

    // Records the object's line before reading its name; each word of the body is either "end", a
    // nested "object", or a property name followed by '=' and a value.
    std::unique_ptr<TObjectDescription> ParseObject() {
        SkipBlanks();
        if (Ident() != "object") Fail("expected \"object\"");
        auto object = std::make_unique<TObjectDescription>();
        object->Line = FLine;
        object->Name = Ident();
        Take(':');
        object->ClassName = Ident();
        while (true) {
            SkipBlanks();
            if (FPos >= FText.size()) Fail("object " + object->Name + " has no \"end\"");
            // Position and line are saved before the word is read, so a nested "object" can be
            // read again from its keyword by the recursive call.
            const size_t mark = FPos;
            const int line = FLine;
            const std::string word = Ident();
            if (word == "end") return object;
            if (word == "object") {
                FPos = mark;
                object->Children.push_back(ParseObject());
                continue;
            }
            Take('=');
            object->Properties.emplace_back(word, Value());
            // The line of the property name, paired by index with Properties for error messages.
            object->PropertyLines.emplace_back(line, word);
        }
    }

    const std::string& FText;
    const std::string& FForm;
    size_t FPos = 0;
    int FLine = 1;
};

// Qt resource path: form "Main" maps to :/forms/Main.dfm.
QString ResourcePath(const std::string& formName) {
    return QString(":/forms/%1.dfm").arg(QString::fromStdString(formName));
}

}  // namespace

int TPropertyValue::AsInt() const {
    Expect(*this, vkInteger);
    // Accepts signed 32-bit numbers and unsigned hex up to $FFFFFFFF, which wraps through uint32
    // into a negative int: $FFFFFFFF gives -1, and -13 stays -13.
    if (Integer < INT32_MIN || Integer > UINT32_MAX) throw Exception("number out of range");
    return int(std::uint32_t(Integer));  // colours are written as unsigned hex
}

bool TPropertyValue::AsBool() const {
    Expect(*this, vkIdent);
    // Only these exact spellings are accepted; TRUE fails.
    if (Text == "True" || Text == "true") return true;
    if (Text == "False" || Text == "false") return false;
    throw Exception("expected True or False, found " + Text);
}

const std::string& TPropertyValue::AsString() const {
    Expect(*this, vkString);
    return Text;
}

const std::string& TPropertyValue::AsIdent() const {
    Expect(*this, vkIdent);
    return Text;
}

const std::vector<std::string>& TPropertyValue::AsSet() const {
    Expect(*this, vkSet);
    return Items;
}

const std::vector<std::string>& TPropertyValue::AsList() const {
    Expect(*this, vkList);
    return Items;
}

// Compares case-sensitively and returns the number of the first matching row.
int TPropertyValue::AsEnum(const std::vector<std::pair<const char*, int>>& table) const {
    const std::string& name = AsIdent();
    for (const auto& [ident, number] : table)
        if (name == ident) return number;
    throw Exception("unknown value " + name);
}

// Each member is wrapped as a temporary name value so that AsEnum's lookup and error apply; an
// empty set gives 0, and a repeated member changes nothing.
unsigned TPropertyValue::AsFlags(const std::vector<std::pair<const char*, int>>& table) const {
    unsigned flags = 0;
    for (const std::string& name : AsSet()) {
        TPropertyValue member;
        member.Kind = vkIdent;
        member.Text = name;
        flags |= unsigned(member.AsEnum(table));
    }
    return flags;
}

std::unique_ptr<TObjectDescription> ParseFormDescription(const std::string& text, const std::string& formName) {
    return Parser(text, formName).ParseRoot();
}

bool HasFormDescription(const std::string& formName) { return QFile::exists(ResourcePath(formName)); }

// The map entry is made by operator[] before parsing; if reading or parsing throws, it stays empty
// and the next call tries again. The returned reference stays valid after the lock is released
// because entries are never removed or replaced.
const TObjectDescription& LoadFormDescription(const std::string& formName) {
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<const TObjectDescription>> parsed;
    const std::lock_guard lock(mutex);
    std::unique_ptr<const TObjectDescription>& description = parsed[formName];
    if (!description) {
        QFile file(ResourcePath(formName));
        if (!file.open(QIODevice::ReadOnly)) throw Exception("Form description " + formName + " not found");
        description = ParseFormDescription(file.readAll().toStdString(), formName);
    }
    return *description;
}

// Returns a pointer into the map, valid while the bindings are unchanged.
const std::any* TBindings::FindHandler(const std::string& name) const {
    const auto found = FHandlers.find(name);
    return found == FHandlers.end() ? nullptr : &found->second;
}

// False both when no field has the name and when the field's cast rejects the object.
bool TBindings::BindField(const std::string& name, TPropertyTarget* object) const {
    const auto found = FFields.find(name);
    return found != FFields.end() && found->second(object);
}

// Names come out in the map's sorted order.
std::vector<std::string> TBindings::FieldNames() const {
    std::vector<std::string> names;
    for (const auto& entry : FFields) names.push_back(entry.first);
    return names;
}

}  // namespace plat
