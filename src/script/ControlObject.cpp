/*
 * Builds the script object for one dialog control. Each property and method is a lambda that calls
 * the control inside Guarded, so a ControlError reaches the script as error 380 and a host error
 * keeps its number. Every lambda captures a shared_ptr to the dialog next to a raw control
 * pointer. Setters check list indexes and grid sizes themselves before they call the control. The
 * default member is chosen last, from the control's kind.
 */
#include "script/ControlObject.h"

#include "addin/Control.h"
#include "addin/Form.h"
#include "script/BindingSupport.h"

namespace tf {

using script::Guarded;
using vbs::Args;
using vbs::Value;

namespace {
// A grid a script sizes stays within what a dialog can show.
constexpr std::int64_t kMaxGridCells = 1 << 22;

// Only positive sizes are checked, so zero or negative counts go straight to the control. The
// product is taken in 64 bits, so two 32-bit counts cannot overflow. Example: 2048 x 2049 =
// 4,196,352 cells, which is above 1 << 22 = 4,194,304, so it is refused.
void CheckGridSize(std::int64_t rows, std::int64_t cols) {
  if (rows > 0 && cols > 0 && rows * cols > kMaxGridCells) {
    throw vbs::ScriptException(vbs::err::kOutOfMemory, "A grid of " + std::to_string(rows) + " x " +
                                                           std::to_string(cols) + " cells is too large");
  }
}
}  // namespace

vbs::Ref<vbs::BoundObject> BindControl(const std::shared_ptr<Form>& form, Control& control) {
  auto object = vbs::MakeRef<vbs::BoundObject>(control.KindName());
  // Every member holds the dialog, so the control outlives the script's use of it.
  Control* c = &control;
  std::shared_ptr<Form> keep = form;
  // get turns a body that takes the control and the arguments into a getter whose call runs under
  // Guarded.
  auto get = [keep, c](auto body) {
    return [keep, c, body](Args& args) { return Guarded([&] { return body(*c, args); }); };
  };
  // let does the same for setters: the assigned value is passed through and nothing is returned.
  auto let = [keep, c](auto body) {
    return [keep, c, body](Args& args, const Value& v) { Guarded([&] { body(*c, args, v); }); };
  };

  object->Property("Value", get([](Control& k, Args&) { return vbs::FromVariant(k.Value()); }),
                   let([](Control& k, Args&, const Value& v) {
                     // A button takes True as a press, as in the host's forms.
                     if (k.Kind() == ControlKind::CommandButton) {
                       // A false value assigned to a button does nothing, and a button's value
                       // never reaches SetValue.
                       if (vbs::Truth(v)) k.Click();
                       return;
                     }
                     // CellValue raises a type mismatch for objects and arrays before the control
                     // is touched.
                     k.SetValue(script::CellValue(v));
                   }));
  object->Property("Text", get([](Control& k, Args&) { return script::ScriptText(k.Text()); }),
                   let([](Control& k, Args&, const Value& v) { k.SetText(vbs::ToUtf8(vbs::ToText(v))); }));
  object->Property("Caption", get([](Control& k, Args&) { return script::ScriptText(k.Caption()); }),
                   let([](Control& k, Args&, const Value& v) { k.SetCaption(vbs::ToUtf8(vbs::ToText(v))); }));
  object->Property("Name", get([](Control& k, Args&) { return script::ScriptText(k.Name()); }));
  object->Property("Index", get([](Control& k, Args&) {
                     // Reading Index on a control outside an array fails with a no-member error
                     // instead of returning a number.
                     if (!k.IsArrayMember()) throw vbs::ScriptException(vbs::err::kNoMember, "Object not an array");
                     return Value::Long(k.Index());
                   }));
  object->Property("Enabled", get([](Control& k, Args&) { return Value::Bool(k.Enabled()); }),
                   let([](Control& k, Args&, const Value& v) { k.SetEnabled(vbs::ToBool(v)); }));
  object->Property("Visible", get([](Control& k, Args&) { return Value::Bool(k.Visible()); }),
                   let([](Control& k, Args&, const Value& v) { k.SetVisible(vbs::ToBool(v)); }));
  object->Property("Tag", get([](Control& k, Args&) { return script::ScriptText(k.Tag()); }),
                   let([](Control& k, Args&, const Value& v) { k.SetTag(vbs::ToUtf8(vbs::ToText(v))); }));
  object->Property("ToolTipText", get([](Control& k, Args&) { return script::ScriptText(k.ToolTip()); }),
                   let([](Control& k, Args&, const Value& v) { k.SetToolTip(vbs::ToUtf8(vbs::ToText(v))); }));
  object->Property("Style", get([](Control& k, Args&) { return Value::Long(k.Style()); }));

  // Lists.
  object->Property("ListCount", get([](Control& k, Args&) { return Value::Long(k.ListCount()); }));
  // List needs its index: LongArg raises "argument not optional" when it is missing.
  object->Property("List", get([](Control& k, Args& a) { return script::ScriptText(k.List(script::LongArg(a, 0))); }),
                   let([](Control& k, Args& a, const Value& v) {
                     k.SetList(script::LongArg(a, 0), vbs::ToUtf8(vbs::ToText(v)));
                   }));
  object->Property("ListIndex", get([](Control& k, Args&) { return Value::Long(k.ListIndex()); }),
                   let([](Control& k, Args&, const Value& v) {
                     const std::int32_t i = vbs::ToLong(v);
                     // Only -1 through ListCount - 1 is accepted. With 3 items, -1, 0, 1 and 2
                     // pass, while 3 fails with error 380 and a message that names the control and
                     // its item count.
                     if (i < -1 || i >= k.ListCount()) {
                       throw vbs::ScriptException(script::kInvalidPropertyValue,
                                                  "ListIndex " + std::to_string(i) + " is not an item of " +
                                                      k.DisplayName() + " (it has " + std::to_string(k.ListCount()) +
                                                      " items)");
                     }
                     k.SetListIndex(i);
                   }));
  object->Property("Selected", get([](Control& k, Args& a) { return Value::Bool(k.Selected(script::LongArg(a, 0))); }),
                   let([](Control& k, Args& a, const Value& v) { k.SetSelected(script::LongArg(a, 0), vbs::ToBool(v)); }));
  object->Property("ItemData", get([](Control& k, Args& a) {
                     // The result is cast to the 32-bit Long that a script receives.
                     return Value::Long(static_cast<std::int32_t>(k.ItemData(script::LongArg(a, 0))));
                   }),
                   let([](Control& k, Args& a, const Value& v) { k.SetItemData(script::LongArg(a, 0), vbs::ToLong(v)); }));
  object->Property("SelCount", get([](Control& k, Args&) { return Value::Long(k.SelectedCount()); }));
  object->Method("AddItem", get([](Control& k, Args& a) {
                   // Without this check, a call with no arguments would add an empty item, because
                   // TextArg falls back to an empty text.
                   script::NeedArgs(a, 1);
                   // When the second argument is missing, -1 is passed to AddItem as the position.
                   k.AddItem(script::TextArg(a, 0), a.IsMissing(1) ? -1 : vbs::ToLong(a[1]));
                   return Value();
                 }));
  object->Method("RemoveItem", get([](Control& k, Args& a) {
                   k.RemoveItem(script::LongArg(a, 0));
                   return Value();
                 }));
  object->Method("Clear", get([](Control& k, Args&) {
                   k.Clear();
                   return Value();
                 }));

  // Grids.
  object->Property("TextMatrix",
                   get([](Control& k, Args& a) {
                     // Both the row and the column index are required; a missing one raises
                     // "argument not optional".
                     return script::ScriptText(k.TextMatrix(script::LongArg(a, 0), script::LongArg(a, 1)));
                   }),
                   let([](Control& k, Args& a, const Value& v) {
                     k.SetTextMatrix(script::LongArg(a, 0), script::LongArg(a, 1), vbs::ToUtf8(vbs::ToText(v)));
                   }));
  object->Property("Rows", get([](Control& k, Args&) { return Value::Long(k.Rows()); }),
                   let([](Control& k, Args&, const Value& v) {
                     const std::int32_t rows = vbs::ToLong(v);
                     // The new row count is checked against the current column count before
                     // SetRows, so a refused size leaves the grid unchanged.
                     CheckGridSize(rows, k.Cols());
                     k.SetRows(rows);
                   }));
  object->Property("Cols", get([](Control& k, Args&) { return Value::Long(k.Cols()); }),
                   let([](Control& k, Args&, const Value& v) {
                     const std::int32_t cols = vbs::ToLong(v);
                     // Checked the same way against the current row count before SetCols.
                     CheckGridSize(k.Rows(), cols);
                     k.SetCols(cols);
                   }));

  // SetFocus is accepted and does nothing, so scripts that call it do not fail.
  object->Method("SetFocus", get([](Control&, Args&) { return Value(); }));
  object->Method("Click", get([](Control& k, Args&) {
                   k.Click();
                   return Value();
                 }));

  // The default member decides what a bare reference to the control reads, and what a plain
  // assignment to it sets.
  const bool captioned = control.Kind() == ControlKind::Label || control.Kind() == ControlKind::Frame;
  object->Default(captioned ? "Caption" : "Value");
  return object;
}

}  // namespace tf
