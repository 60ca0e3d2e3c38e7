#pragma once
// What translating a dialog needs of it: its name, its title and its controls' captions by
// control name and, for a control array, index. The dialog framework implements it; for a box
// or list, which shows no caption, the caption translated is its tool tip.

#include <string>
#include <string_view>

namespace tf {

class LocalizableForm {
 public:
  // A control that is not part of a control array.
  static constexpr int kNoIndex = -1;

  virtual ~LocalizableForm() = default;
  virtual std::string FormName() const = 0;
  virtual std::string Title() const = 0;
  virtual void SetTitle(std::string_view title) = 0;
  // False when the dialog has no such control.
  virtual bool HasControl(std::string_view name, int index) const = 0;
  virtual std::string ControlCaption(std::string_view name, int index) const = 0;
  virtual bool SetControlCaption(std::string_view name, int index, std::string_view caption) = 0;
};

}  // namespace tf
