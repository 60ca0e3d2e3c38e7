#pragma once
// A dialog as scripts see it ("Frm"): each control by its name (a control array by name and
// index: "Frm.optPrimarySort(2)"), each action by its name ("Frm.cmdDone_Click"), and the
// dialog's Name, Caption, Visible, Tag, Show and Hide. Assigning to a control sets its default
// member ("Frm.txtOutliers = "2"").

#include <memory>

#include "script/vbs/BoundObject.h"

namespace tf {

class Form;

class FormObject : public vbs::BoundObject {
 public:
  explicit FormObject(std::shared_ptr<Form> form);
  const std::shared_ptr<Form>& Dialog() const { return form_; }

 private:
  std::shared_ptr<Form> form_;
};

// The script object of a dialog, or Nothing for nullptr.
vbs::Value FormValue(const std::shared_ptr<Form>& form);
// The dialog a script value stands for; nullptr when it is not a dialog.
std::shared_ptr<Form> FormOf(const vbs::Value& value);

}  // namespace tf
