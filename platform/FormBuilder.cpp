// The form builder: makes the objects of a description, sets their properties, assigns the
// handlers and fills the window's fields (see platform/Form.h).
#include <map>

#include "platform/Controls.h"

namespace plat {

namespace {

// Factory for a visual control: the parent must itself be a control, and the new control is
// constructed on it. A parent that is not one (a menu, say) throws, and Create rewrites that
// message with the object's name and line.
template <class C>
TControlFactory ControlOn() {
    return [](TPropertyTarget* parent, TControl&) -> TPropertyTarget* {
        auto* control = dynamic_cast<TControl*>(parent);
        if (!control) throw Exception("a control must be placed on a control");
        return new C(control);
    };
}

// Factory for a non-visual component such as a timer or menu item: the parent owns it when the
// parent is an object, else the root window does.
template <class C>
TControlFactory ComponentOf() {
    return [](TPropertyTarget* parent, TControl& root) -> TPropertyTarget* {
        auto* owner = dynamic_cast<TObject*>(parent);
        return new C(owner ? owner : &root);
    };
}

// Maps the class names a description may use to their factories. It is built on first use and
// extended by RegisterControlClass, which may also replace a built-in entry.
std::map<std::string, TControlFactory>& Registry() {
    static std::map<std::string, TControlFactory> registry = {
        {"TLabel", ControlOn<TLabel>()},         {"TButton", ControlOn<TButton>()},
        {"TCheckBox", ControlOn<TCheckBox>()},   {"TRadioButton", ControlOn<TRadioButton>()},
        {"TComboBox", ControlOn<TComboBox>()},   {"TEdit", ControlOn<TEdit>()},
        {"TMemo", ControlOn<TMemo>()},           {"TPanel", ControlOn<TPanel>()},
        {"TBevel", ControlOn<TBevel>()},         {"TImage", ControlOn<TImage>()},
        {"TPaintBox", ControlOn<TPaintBox>()},   {"TScrollBox", ControlOn<TScrollBox>()},
        {"TProgressBar", ControlOn<TProgressBar>()}, {"TTrackBar", ControlOn<TTrackBar>()},
        {"TUpDown", ControlOn<TUpDown>()},       {"TListView", ControlOn<TListView>()},
        {"TTreeView", ControlOn<TTreeView>()},
        {"TFrame", ControlOn<TFrame>()},         {"TTimer", ComponentOf<TTimer>()},
        {"TPopupMenu", ComponentOf<TPopupMenu>()}, {"TMenuItem", ComponentOf<TMenuItem>()},
    };
    return registry;
}

// Builds one form: every object first, so that properties may name any of them.
class Builder {
  public:
    Builder(TControl& root, const std::string& formName, const TBindings& bindings)
        : FRoot(root), FForm(formName), FBindings(bindings) {}

    // All objects exist before any property is set, so a property may name an object declared
    // further down. Loaded runs after the plain properties and before the handlers, so its work
    // triggers none of them. The root goes in under the description's name so that properties may
    // refer to it.
    void Build(const TObjectDescription& description) {
        FObjects[description.Name] = &FRoot;
        for (const auto& child : description.Children) Create(*child, &FRoot);
        // Handlers are assigned last, so none runs while the layout is being set up.
        Apply(description, &FRoot, false);
        Loaded(description);
        Apply(description, &FRoot, true);
        BindFields();
    }

  private:
    [[noreturn]] void Fail(int line, const std::string& what) const {
        throw Exception("Form description " + FForm + ", line " + std::to_string(line) + ": " + what);
    }

    void Create(const TObjectDescription& description, TPropertyTarget* parent) {
        const auto factory = Registry().find(description.ClassName);
        if (factory == Registry().end()) Fail(description.Line, "unknown class " + description.ClassName);
        // Names are unique across the whole form, root included, because references and fields
        // look objects up by name alone.
        if (FObjects.count(description.Name)) Fail(description.Line, "a second object named " + description.Name);
        TPropertyTarget* object = nullptr;
        try {
            object = factory->second(parent, FRoot);
        } catch (const Exception& e) {
            Fail(description.Line, description.Name + ": " + e.what());
        }
        if (auto* named = dynamic_cast<TObject*>(object)) named->setObjectName(QString::fromStdString(description.Name));
        FObjects[description.Name] = object;
        FClasses[object] = &description;
        // Children are made after their parent, with it as their parent.
        for (const auto& child : description.Children) Create(*child, object);
    }

    // "OnClick" counts as an event; "On" alone does not.
    static bool IsEvent(const std::string& name) { return name.size() > 2 && name.compare(0, 2, "On") == 0; }

    // Each property is offered to the object as a value first. If it is an identifier naming an
    // object of this form, it is then offered as a reference. A property accepted by neither is an
    // error.
    void Apply(const TObjectDescription& description, TPropertyTarget* object, bool events) {
        for (size_t i = 0; i < description.Properties.size(); ++i) {
            const auto& [name, value] = description.Properties[i];
            if (IsEvent(name) != events) continue;
            const int line = description.PropertyLines[i].first;
            try {
                if (object->SetProperty(name, value, FBindings)) continue;
                // An identifier that names no object falls through to the unknown-property
                // failure.
                const auto referenced = value.Kind == TPropertyValue::vkIdent ? FObjects.find(value.Text) : FObjects.end();
                if (referenced != FObjects.end() && object->SetReference(name, referenced->second)) continue;
            } catch (const Exception& e) {
                Fail(line, description.Name + "." + name + ": " + e.what());
            }
            // Reached only when neither setter accepted the property, because both accepted paths
            // continue the loop.
            Fail(line, "unknown property " + name + " of " + description.ClassName);
        }
        // Every child is in FObjects, because Create entered each one under its name.
        for (const auto& child : description.Children) Apply(*child, FObjects.at(child->Name), events);
    }

    // Parent first, then its children, depth first.
    void Loaded(const TObjectDescription& description) {
        FObjects.at(description.Name)->Loaded();
        for (const auto& child : description.Children) Loaded(*child);
    }

    void BindFields() {
        for (const std::string& field : FBindings.FieldNames()) {
            const auto found = FObjects.find(field);
            if (found == FObjects.end()) Fail(0, "the field " + field + " names no object");
            if (!FBindings.BindField(field, found->second))
                Fail(FClasses[found->second]->Line, "the field " + field + " is not of class " +
                                                        FClasses[found->second]->ClassName);
        }
    }

    TControl& FRoot;
    // References to the caller's name and bindings; the builder lives only for the one Build call
    // in BuildForm.
    const std::string& FForm;
    const TBindings& FBindings;
    std::map<std::string, TPropertyTarget*> FObjects;
    // The description of each created object, used to report line and class when a field fails to
    // bind.
    std::map<const TPropertyTarget*, const TObjectDescription*> FClasses;
};

}  // namespace

// Must run before loading any description that places the class; a later call for the same name
// replaces the earlier factory.
void RegisterControlClass(const std::string& className, TControlFactory factory) {
    Registry()[className] = std::move(factory);
}

void LoadForm(TControl& root, const std::string& formName, const TBindings& bindings) {
    BuildForm(root, LoadFormDescription(formName), formName, bindings);
}

void BuildForm(TControl& root, const TObjectDescription& description, const std::string& formName,
               const TBindings& bindings) {
    Builder(root, formName, bindings).Build(description);
}

}  // namespace plat
