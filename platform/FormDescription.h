#pragma once
// Window layouts as data: the text of a form description and the bindings through which a built
// window reaches its controls and handlers. The text is an object tree:
//
//     object LoadingWnd: TLoadingWnd            // the window (its class name is not checked)
//       ClientWidth = 366                       // integer, also $00FFF8F2 (hex) and -13
//       Color = clWhite                         // identifier: colours, enums, True/False
//       Font.Name = 'Arial'                     // string: UTF-8, '' for a quote
//       Font.Style = [fsBold]                   // set
//       OnPaint = FormPaint                     // event: the name of a bound handler
//       object LMessage: TLabel                 // a control: name, class, then its properties
//         Items = ('10x15cm', '13x18cm')        // string list
//       end
//     end
//
// Lines starting with "//" are comments. A mistake in the text, an unknown class or property, a
// handler that is not bound or a field that names no control is a plat::Exception naming the
// form, the line and what is wrong.
#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Exception.h"

namespace plat {

class TBindings;
// One property value of a description.
class TPropertyValue {
  public:
    enum TKind { vkInteger, vkString, vkIdent, vkSet, vkList };
    TKind Kind = vkInteger;
    std::int64_t Integer = 0;
    std::string Text;                // string or identifier
    std::vector<std::string> Items;  // set members or list strings

    // The value as the type a property wants; a value of another kind throws.
    int AsInt() const;
    bool AsBool() const;
    const std::string& AsString() const;
    const std::string& AsIdent() const;
    const std::vector<std::string>& AsSet() const;
    const std::vector<std::string>& AsList() const;
    // The identifier's number in the table (the table's first column), throwing for an unknown one.
    int AsEnum(const std::vector<std::pair<const char*, int>>& table) const;
    // The set's members' numbers in the table joined as bits, throwing for an unknown member.
    unsigned AsFlags(const std::vector<std::pair<const char*, int>>& table) const;
};

// What the form builder needs of anything a description creates (controls, timers, menus).
class TPropertyTarget {
  public:
    virtual ~TPropertyTarget() = default;
    // Sets one property from a form description; false when the class has no such property.
    // Event properties name a handler of the bindings.
    virtual bool SetProperty(const std::string& name, const TPropertyValue& value, const TBindings& bindings) = 0;
    // Sets a property that names another object of the same description (PopupMenu, Associate).
    virtual bool SetReference(const std::string& name, TPropertyTarget* target) {
        (void)name, (void)target;
        return false;
    }
    // Called once every object of the description has its properties (handlers not yet assigned):
    // what depends on several properties at once is applied here, once.
    virtual void Loaded() {}
};

// One object of the tree.
struct TObjectDescription {
    std::string Name;
    std::string ClassName;
    int Line = 0;
    std::vector<std::pair<std::string, TPropertyValue>> Properties;
    std::vector<std::pair<int, std::string>> PropertyLines;  // line of each property, same order
    std::vector<std::unique_ptr<TObjectDescription>> Children;
};

// Parses a description; throws plat::Exception naming the form and the line.
std::unique_ptr<TObjectDescription> ParseFormDescription(const std::string& text, const std::string& formName);
// The description compiled into the program from forms/<formName>.dfm, read once and kept for the
// process's life (a window made again, or a frame made for every photo, finds it parsed); throws
// when there is none.
const TObjectDescription& LoadFormDescription(const std::string& formName);
// Whether forms/<formName>.dfm is compiled in.
bool HasFormDescription(const std::string& formName);

// What a window binds: its fields (filled with the controls of the same name after building)
// and its handlers (assigned to the events that name them). A handler's parameters must be the
// event's exactly, which the builder checks.
class TBindings {
  public:
    template <class T>
    TBindings& Field(const std::string& name, T*& field) {
        FFields[name] = [&field](TPropertyTarget* object) {
            field = dynamic_cast<T*>(object);
            return field != nullptr;
        };
        return *this;
    }
    template <class C, class... Args>
    TBindings& Handler(const std::string& name, C* self, void (C::*method)(Args...)) {
        FHandlers[name] = std::function<void(Args...)>([self, method](Args... args) { (self->*method)(args...); });
        return *this;
    }

    // The handler bound under that name, empty when there is none.
    const std::any* FindHandler(const std::string& name) const;
    // Fills the field of that name; false when the object is not of the field's type.
    bool BindField(const std::string& name, TPropertyTarget* object) const;
    bool HasField(const std::string& name) const { return FFields.count(name) != 0; }
    std::vector<std::string> FieldNames() const;
    // Renders ignore unbound handlers: a window drawn from its description alone has none.
    bool IgnoreUnboundHandlers = false;

  private:
    std::map<std::string, std::function<bool(TPropertyTarget*)>> FFields;
    std::map<std::string, std::any> FHandlers;
};

// Assigns the handler named by the value to the event, or throws when the handler is not bound
// or does not fit the event.
template <class Event>
void AssignHandler(Event& event, const TPropertyValue& value, const TBindings& bindings) {
    const std::any* handler = bindings.FindHandler(value.AsIdent());
    if (!handler) {
        if (bindings.IgnoreUnboundHandlers) return;
        throw Exception("handler " + value.AsIdent() + " is not bound");
    }
    const Event* typed = std::any_cast<Event>(handler);
    if (!typed) throw Exception("handler " + value.AsIdent() + " does not fit the event");
    event = *typed;
}

}  // namespace plat
