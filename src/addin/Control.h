#pragma once
// One control of a dialog: a button, check box, option button, text box, combo box, list box,
// label, date picker, frame or grid, with the properties the commands read and set. A control
// is plain state plus two event hooks; setting a property the way a user would (ticking a box,
// choosing an item, typing text) fires the event a user's action fires, so a macro or the
// command line drives a dialog exactly as a person does.

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/Variant.h"

namespace tf {

class Form;

enum class ControlKind { CommandButton, CheckBox, OptionButton, TextBox, ComboBox, ListBox, Label, DTPicker, Frame, Grid };

// "CommandButton", "CheckBox", "OptionButton", "TextBox", "ComboBox", "ListBox", "Label",
// "DTPicker", "Frame", "Grid".
const char* ControlKindName(ControlKind kind);

// A property set that the control cannot take (an item that is not in a drop-down list, an
// index out of range). The message names the control and the value.
class ControlError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Styles of list and combo boxes.
constexpr int kListStylePlain = 0;
constexpr int kListStyleCheckBox = 1;   // list box whose items carry check boxes
constexpr int kComboStyleDropDownList = 2;  // combo box that only takes items of its list

// Check box values.
constexpr int kUnchecked = 0;
constexpr int kChecked = 1;
constexpr int kGrayed = 2;

class Control {
 public:
  static constexpr int kNoIndex = -1;

  Control(Form& form, ControlKind kind, std::string name, int index = kNoIndex);
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  Form& Parent() const { return *form_; }
  ControlKind Kind() const { return kind_; }
  const char* KindName() const { return ControlKindName(kind_); }
  const std::string& Name() const { return name_; }
  int Index() const { return index_; }
  bool IsArrayMember() const { return index_ != kNoIndex; }
  // "lstColumns" or "Option1(2)".
  std::string DisplayName() const;

  // ---- Common properties ---------------------------------------------------------------
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption) { caption_ = std::move(caption); }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  bool Visible() const { return visible_; }
  void SetVisible(bool visible) { visible_ = visible; }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  // Option buttons with the same group exclude each other (the frame that holds them).
  const std::string& Group() const { return group_; }
  void SetGroup(std::string group) { group_ = std::move(group); }
  const std::string& ToolTip() const { return toolTip_; }
  void SetToolTip(std::string text) { toolTip_ = std::move(text); }

  // ---- Text ----------------------------------------------------------------------------
  // Text box: its text. Combo box: the text in its edit part (the chosen item's text). List
  // box: the chosen item's text. Label, button, frame: the caption.
  std::string Text() const;
  // Typing: a text box takes the text (Change); a combo box selects the item of that text
  // (case-insensitive; Click), or, unless it is a drop-down list, takes free text (Change);
  // a list box selects the item (Click). An unknown item for a list raises ControlError.
  void SetText(std::string_view text);

  // ---- Value ---------------------------------------------------------------------------
  // Check box: 0, 1 or 2. Option button: True/False. Date picker: a Date. Text and combo
  // boxes: the text. List box: the chosen item's text. Button: False. Others: the caption.
  Variant Value() const;
  // Check box: 0/1/2 or a boolean (True is 1), fires Click when it changes. Option button:
  // True selects it and clears the other option buttons of its group, firing Click; False
  // clears it. Date picker: a date or date text. Text, combo, list: as SetText.
  void SetValue(const Variant& value);
  bool Checked() const;  // check box ticked (1) or option button set

  // ---- Lists (list and combo boxes) ----------------------------------------------------
  int ListCount() const { return static_cast<int>(items_.size()); }
  const std::string& List(int i) const;  // ControlError when i is out of range
  void SetList(int i, std::string text);
  void AddItem(std::string text, int at = -1);  // at = -1 appends
  void RemoveItem(int i);
  void Clear();  // removes every item; ListIndex -1
  void SetItems(const std::vector<std::string>& items);
  // Index of the item with exactly that text, else of the first equal to it without regard
  // to case, or -1.
  int FindItem(std::string_view text) const;
  int ListIndex() const { return listIndex_; }
  // Chooses item i (-1 for none); fires Click when it changes.
  void SetListIndex(int i);
  bool Selected(int i) const;
  // Ticks or selects item i (check-box lists and multi-select lists); fires Click.
  void SetSelected(int i, bool selected);
  int SelectedCount() const;
  std::vector<std::string> SelectedItems() const;
  void SelectAll(bool selected);
  long ItemData(int i) const;
  void SetItemData(int i, long data);
  int Style() const { return style_; }
  void SetStyle(int style) { style_ = style; }
  bool MultiSelect() const { return multiSelect_ || style_ == kListStyleCheckBox; }
  void SetMultiSelect(bool on) { multiSelect_ = on; }

  // ---- Grid ----------------------------------------------------------------------------
  int Rows() const { return rows_; }
  int Cols() const { return cols_; }
  void SetRows(int rows);
  void SetCols(int cols);
  const std::string& TextMatrix(int row, int col) const;  // 0-based, ControlError outside
  void SetTextMatrix(int row, int col, std::string text);

  // ---- Events --------------------------------------------------------------------------
  // Click: a button pressed, a box ticked, an option chosen, an item chosen or ticked.
  // Change: the text of a text or combo box changed.
  std::function<void(Control&)> onClick;
  std::function<void(Control&)> onChange;
  // Presses the control as a user would: fires Click (a button's action).
  void Click();

 private:
  void CheckItem(int i) const;
  void FireClick();
  void FireChange();

  Form* form_;
  ControlKind kind_;
  std::string name_;
  int index_;
  std::string caption_;
  std::string text_;
  Variant value_;
  bool enabled_ = true;
  bool visible_ = true;
  std::string tag_;
  std::string group_;
  std::string toolTip_;
  std::vector<std::string> items_;
  std::vector<char> selected_;
  std::vector<long> itemData_;
  int listIndex_ = -1;
  int style_ = kListStylePlain;
  bool multiSelect_ = false;
  int rows_ = 0;
  int cols_ = 0;
  std::vector<std::string> matrix_;
};

}  // namespace tf
