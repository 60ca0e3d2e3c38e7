/*
 * Builds a dialog's whole script object once, at construction. Each control, each control array
 * and each action becomes a member, next to the dialog's own properties. Control bindings are made
 * here and captured, so repeated access returns the same object. Array members are first gathered
 * by name and then exposed as one indexed property. The control bindings hold the form's
 * shared_ptr, while the members for the form itself capture a raw pointer kept alive by form_.
 */
#include "script/FormObject.h"

#include <string>
#include <vector>

#include "addin/Form.h"
#include "base/Text.h"
#include "script/BindingSupport.h"
#include "script/ControlObject.h"

namespace tf {

using script::Guarded;
using vbs::Args;
using vbs::Value;

FormObject::FormObject(std::shared_ptr<Form> form) : vbs::BoundObject(form->Name()), form_(std::move(form)) {
  Form* f = form_.get();
  // The controls, each bound once: a script that reaches a control twice gets the same object.
  std::vector<std::string> arrays;
  for (const auto& c : f->Controls()) {
    if (c->IsArrayMember()) {
      bool seen = false;
      // Array names are compared without case, so names that differ only in case make one array.
      for (const std::string& a : arrays) seen = seen || EqualsNoCase(a, c->Name());
      if (!seen) arrays.push_back(c->Name());
      continue;
    }
    vbs::Ref<vbs::BoundObject> control = BindControl(form_, *c);
    Property(c->Name(), [control](Args&) { return Value::Object(control.Get()); });
  }
  for (const std::string& name : arrays) {
    std::vector<std::pair<int, vbs::Ref<vbs::BoundObject>>> members;
    // Each member is stored with its own Index. The indexes need not start at 0 or follow one
    // another, because the lookup below matches them exactly.
    for (Control* c : f->ControlArray(name)) members.emplace_back(c->Index(), BindControl(form_, *c));
    Property(name, [members, name, f](Args& args) {
      if (args.IsMissing(0)) {
        throw vbs::ScriptException(vbs::err::kArgNotOptional, name + " is a control array: give the index");
      }
      // The index is matched by a linear search; no match raises a subscript error that names the
      // form, the array and the index.
      const std::int32_t index = vbs::ToLong(args[0]);
      for (const auto& [i, control] : members) {
        if (i == index) return Value::Object(control.Get());
      }
      throw vbs::ScriptException(vbs::err::kSubscript,
                                 f->Name() + " has no control " + name + "(" + std::to_string(index) + ")");
    });
  }
  for (const std::string& action : f->ActionNames()) {
    Method(action, [f, action](Args&) {
      // The action's result is thrown away: a successful call returns Empty, while a failure still
      // reaches the script as a script error.
      Guarded([&] { return f->Run(action); });
      return Value();
    });
  }
  Property("Name", [f](Args&) { return script::ScriptText(f->Name()); });
  Property(
      "Caption", [f](Args&) { return script::ScriptText(f->Caption()); },
      [f](Args&, const Value& v) { f->SetCaption(vbs::ToUtf8(vbs::ToText(v))); });
  Property(
      "Tag", [f](Args&) { return script::ScriptText(f->Tag()); },
      [f](Args&, const Value& v) { f->SetTag(vbs::ToUtf8(vbs::ToText(v))); });
  Property(
      "Visible", [f](Args&) { return Value::Bool(f->IsVisible()); },
      [f](Args&, const Value& v) { vbs::ToBool(v) ? f->Show() : f->Hide(); });
  Method("Show", [f](Args&) {
    f->Show();
    return Value();
  });
  Method("Hide", [f](Args&) {
    f->Hide();
    return Value();
  });
}

vbs::Value FormValue(const std::shared_ptr<Form>& form) {
  if (!form) return Value::Nothing();
  return Value::Object(new FormObject(form));
}

std::shared_ptr<Form> FormOf(const vbs::Value& value) {
  const Value& v = value.Deref();
  // Nothing and non-object values give nullptr, and so does an object that is not a FormObject.
  if (!v.IsObject() || v.IsNothing()) return nullptr;
  auto* object = dynamic_cast<FormObject*>(v.AsObject());
  return object ? object->Dialog() : nullptr;
}

}  // namespace tf
