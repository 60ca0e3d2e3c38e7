#pragma once
// A dialog control as scripts see it ("Frm.lstColumns"): its value (the default member, the
// caption for labels and frames), text, caption, list items and their selection, grid cells,
// and the switches Enabled, Visible and Tag. Setting a property fires the control's events as
// the user's action would. TypeName gives the control's kind ("ListBox").

#include <memory>

#include "script/vbs/BoundObject.h"

namespace tf {

class Control;
class Form;

// The control stays reachable while the script holds the object: it keeps its dialog alive.
vbs::Ref<vbs::BoundObject> BindControl(const std::shared_ptr<Form>& form, Control& control);

}  // namespace tf
