/*
 * Implements form controls as a single Control type whose kind decides what Text, Value and their
 * setters act on. Most kinds use the caption; text and combo boxes use text_; list and combo boxes
 * use items_ with listIndex_; check boxes, option buttons and date pickers use value_; and grids
 * use a row-major string matrix. Most changes of state fire events: the onClick or onChange
 * callback first, then the form action "<name>_Click" or "<name>_Change" when the form has one.
 * Bad values and missing items throw ControlError naming the control and the form. AddItem,
 * RemoveItem and Clear keep items_, selected_ and itemData_ the same length.
 */
#include "addin/Control.h"

#include <algorithm>

#include "addin/Form.h"
#include "base/Convert.h"
#include "base/Text.h"

namespace tf {

// Values outside the listed kinds fall back to "Control".
const char* ControlKindName(ControlKind kind) {
  switch (kind) {
    case ControlKind::CommandButton: return "CommandButton";
    case ControlKind::CheckBox: return "CheckBox";
    case ControlKind::OptionButton: return "OptionButton";
    case ControlKind::TextBox: return "TextBox";
    case ControlKind::ComboBox: return "ComboBox";
    case ControlKind::ListBox: return "ListBox";
    case ControlKind::Label: return "Label";
    case ControlKind::DTPicker: return "DTPicker";
    case ControlKind::Frame: return "Frame";
    case ControlKind::Grid: return "Grid";
  }
  return "Control";
}

Control::Control(Form& form, ControlKind kind, std::string name, int index)
    : form_(&form), kind_(kind), name_(std::move(name)), index_(index) {
  // Check boxes start unchecked and option buttons off; other kinds keep value_'s default.
  if (kind_ == ControlKind::CheckBox) value_ = Variant(kUnchecked);
  if (kind_ == ControlKind::OptionButton) value_ = Variant(false);
}

std::string Control::DisplayName() const {
  // An array member is shown with its index, as "Name(2)" for index 2.
  if (!IsArrayMember()) return name_;
  return name_ + "(" + std::to_string(index_) + ")";
}

std::string Control::Text() const {
  switch (kind_) {
    case ControlKind::TextBox:
    case ControlKind::ComboBox: return text_;
    // A list box's text is the item at listIndex_, or empty when nothing is selected (-1).
    case ControlKind::ListBox: return listIndex_ >= 0 ? items_[listIndex_] : std::string();
    case ControlKind::DTPicker: return DisplayText(value_);
    default: return caption_;
  }
}

void Control::SetText(std::string_view text) {
  switch (kind_) {
    case ControlKind::TextBox:
      // Unchanged text fires no Change.
      if (text_ == text) return;
      text_ = std::string(text);
      FireChange();
      return;
    case ControlKind::ComboBox: {
      // A text that matches an item (exactly first, then ignoring case) selects it through
      // SetListIndex. That fires Click rather than Change and takes the item's own spelling.
      const int i = FindItem(text);
      if (i >= 0) {
        SetListIndex(i);
        return;
      }
      // The drop-down-list style accepts only listed items.
      if (style_ == kComboStyleDropDownList) {
        throw ControlError("\"" + std::string(text) + "\" is not an item of " + DisplayName() + " in " + form_->Name());
      }
      // Free text clears the selection. It fires Change unless the same text is already shown with
      // nothing selected.
      if (text_ == text && listIndex_ < 0) return;
      listIndex_ = -1;
      text_ = std::string(text);
      FireChange();
      return;
    }
    case ControlKind::ListBox: {
      // Empty text deselects rather than throwing.
      if (text.empty()) {
        SetListIndex(-1);
        return;
      }
      const int i = FindItem(text);
      if (i < 0) throw ControlError("\"" + std::string(text) + "\" is not an item of " + DisplayName() + " in " + form_->Name());
      SetListIndex(i);
      return;
    }
    // SetValue parses the text as a date and throws when it is not one.
    case ControlKind::DTPicker: SetValue(Variant(std::string(text))); return;
    default: caption_ = std::string(text); return;
  }
}

Variant Control::Value() const {
  switch (kind_) {
    case ControlKind::CheckBox:
    case ControlKind::OptionButton:
    case ControlKind::DTPicker: return value_;
    case ControlKind::TextBox:
    case ControlKind::ComboBox:
    case ControlKind::ListBox: return Variant(Text());
    // A command button's value is always False.
    case ControlKind::CommandButton: return Variant(false);
    default: return Variant(caption_);
  }
}

void Control::SetValue(const Variant& value) {
  switch (kind_) {
    case ControlKind::CheckBox: {
      int state = kUnchecked;
      if (value.IsBoolean()) {
        state = value.Bool() ? kChecked : kUnchecked;
      } else {
        const auto number = ToDouble(value);
        // Only 0, 1, 2 and -1 are accepted. -1 is stored as kChecked, and the other three are
        // stored as their number.
        if (!number || (*number != 0 && *number != 1 && *number != 2 && *number != -1)) {
          throw ControlError("invalid value \"" + DisplayText(value) + "\" for check box " + DisplayName() + " in " + form_->Name() + " (use 0 or 1)");
        }
        state = *number == -1 ? kChecked : static_cast<int>(*number);
      }
      // An unchanged state fires no Click.
      if (value_.Number() == state) return;
      value_ = Variant(state);
      FireClick();
      return;
    }
    case ControlKind::OptionButton: {
      bool on = false;
      if (value.IsBoolean()) {
        on = value.Bool();
      } else if (const auto number = ToDouble(value)) {
        on = *number != 0;
      } else {
        throw ControlError("invalid value \"" + DisplayText(value) + "\" for option button " + DisplayName() + " in " + form_->Name() + " (use True or False)");
      }
      // Turning a button off touches no other button and fires nothing.
      if (!on) {
        value_ = Variant(false);
        return;
      }
      // Turning a button on clears every other option button with the same group_ through value_
      // directly, so they fire nothing. Only this button fires Click, and only when it was off.
      for (const auto& other : form_->Controls()) {
        if (other.get() != this && other->kind_ == ControlKind::OptionButton && other->group_ == group_) {
          other->value_ = Variant(false);
        }
      }
      const bool wasOn = value_.Bool();
      value_ = Variant(true);
      if (!wasOn) FireClick();
      return;
    }
    case ControlKind::DTPicker: {
      const auto serial = ToDateSerial(value);
      // Every successful set fires Change, whether or not the date differs.
      if (!serial) throw ControlError("\"" + DisplayText(value) + "\" is not a date, for " + DisplayName() + " in " + form_->Name());
      value_ = Variant::Date(*serial);
      FireChange();
      return;
    }
    // Other kinds take the value's display text through SetText.
    default: SetText(DisplayText(value)); return;
  }
}

bool Control::Checked() const {
  if (kind_ == ControlKind::CheckBox) return value_.Number() == kChecked;
  if (kind_ == ControlKind::OptionButton) return value_.Bool();
  return false;
}

void Control::CheckItem(int i) const {
  // Valid indices run from 0 to ListCount() - 1; the message gives the count.
  if (i < 0 || i >= ListCount()) {
    throw ControlError("item " + std::to_string(i) + " of " + DisplayName() + " in " + form_->Name() +
                       " does not exist (it has " + std::to_string(ListCount()) + " items)");
  }
}

const std::string& Control::List(int i) const {
  CheckItem(i);
  return items_[i];
}

void Control::SetList(int i, std::string text) {
  CheckItem(i);
  items_[i] = std::move(text);
  // Renaming the selected combo item also updates the text shown.
  if (i == listIndex_ && kind_ == ControlKind::ComboBox) text_ = items_[i];
}

void Control::AddItem(std::string text, int at) {
  // An out-of-range position appends: with 3 items, at = -1 becomes 3. The new item gets selected
  // 0 and data 0, and a selection at or after the insert point moves down one so it stays on the
  // same item.
  if (at < 0 || at > ListCount()) at = ListCount();
  items_.insert(items_.begin() + at, std::move(text));
  selected_.insert(selected_.begin() + at, 0);
  itemData_.insert(itemData_.begin() + at, 0);
  if (listIndex_ >= at) ++listIndex_;
}

void Control::RemoveItem(int i) {
  CheckItem(i);
  items_.erase(items_.begin() + i);
  selected_.erase(selected_.begin() + i);
  itemData_.erase(itemData_.begin() + i);
  // Removing the selected item clears the selection (and a combo's text); removing an earlier item
  // shifts the index down one.
  if (listIndex_ == i) {
    listIndex_ = -1;
    if (kind_ == ControlKind::ComboBox) text_.clear();
  } else if (listIndex_ > i) {
    --listIndex_;
  }
}

// Clearing fires no events.
void Control::Clear() {
  items_.clear();
  selected_.clear();
  itemData_.clear();
  listIndex_ = -1;
  if (kind_ == ControlKind::ComboBox) text_.clear();
}

void Control::SetItems(const std::vector<std::string>& items) {
  Clear();
  for (const std::string& item : items) AddItem(item);
}

int Control::FindItem(std::string_view text) const {
  // An item spelled exactly so wins: "amount" must not choose an "Amount" listed before it.
  for (int i = 0; i < ListCount(); ++i) {
    if (items_[i] == text) return i;
  }
  for (int i = 0; i < ListCount(); ++i) {
    if (EqualsNoCase(items_[i], text)) return i;
  }
  return -1;
}

void Control::SetListIndex(int i) {
  // -1 means no selection. Setting the current index again returns before Click.
  if (i != -1) CheckItem(i);
  if (i == listIndex_) return;
  listIndex_ = i;
  if (kind_ == ControlKind::ComboBox) text_ = i >= 0 ? items_[i] : std::string();
  // A single-choice list box selects the item it points at.
  if (kind_ == ControlKind::ListBox && !MultiSelect()) {
    std::fill(selected_.begin(), selected_.end(), 0);
    // In a single-choice list, selected_ mirrors listIndex_.
    if (i >= 0) selected_[i] = 1;
  }
  FireClick();
}

bool Control::Selected(int i) const {
  CheckItem(i);
  return selected_[i] != 0;
}

void Control::SetSelected(int i, bool selected) {
  CheckItem(i);
  // In single-choice mode, deselecting an item other than the current one does nothing.
  if (!MultiSelect()) {
    if (selected) {
      SetListIndex(i);
    } else if (listIndex_ == i) {
      SetListIndex(-1);
    }
    return;
  }
  if ((selected_[i] != 0) == selected) return;
  selected_[i] = selected ? 1 : 0;
  // listIndex_ follows the last item toggled, set directly so that only one Click fires.
  listIndex_ = i;
  FireClick();
}

int Control::SelectedCount() const {
  int n = 0;
  for (char s : selected_) n += s != 0;
  return n;
}

std::vector<std::string> Control::SelectedItems() const {
  std::vector<std::string> out;
  for (int i = 0; i < ListCount(); ++i) {
    if (selected_[i]) out.push_back(items_[i]);
  }
  return out;
}

void Control::SelectAll(bool selected) {
  // In single-choice mode with true, each item is selected in turn and fires Click, so n items end
  // with item n - 1 selected.
  for (int i = 0; i < ListCount(); ++i) SetSelected(i, selected);
}

long Control::ItemData(int i) const {
  CheckItem(i);
  return itemData_[i];
}

void Control::SetItemData(int i, long data) {
  CheckItem(i);
  itemData_[i] = data;
}

void Control::SetRows(int rows) {
  if (rows < 0) throw ControlError("invalid row count for grid " + DisplayName());
  // The first min(rows, rows_) rows keep their cells and new rows are empty; with the column count
  // unchanged, cell (r, c) stays at r * cols_ + c.
  std::vector<std::string> matrix(static_cast<std::size_t>(rows) * cols_);
  for (int r = 0; r < std::min(rows, rows_); ++r)
    for (int c = 0; c < cols_; ++c) matrix[r * cols_ + c] = std::move(matrix_[r * cols_ + c]);
  rows_ = rows;
  matrix_ = std::move(matrix);
}

void Control::SetCols(int cols) {
  if (cols < 0) throw ControlError("invalid column count for grid " + DisplayName());
  // The row stride changes, so cell (r, c) moves from r * cols_ + c to r * cols + c; columns
  // beyond the new count are dropped.
  std::vector<std::string> matrix(static_cast<std::size_t>(rows_) * cols);
  for (int r = 0; r < rows_; ++r)
    for (int c = 0; c < std::min(cols, cols_); ++c) matrix[r * cols + c] = std::move(matrix_[r * cols_ + c]);
  cols_ = cols;
  matrix_ = std::move(matrix);
}

const std::string& Control::TextMatrix(int row, int col) const {
  if (row < 0 || row >= rows_ || col < 0 || col >= cols_) {
    throw ControlError("cell (" + std::to_string(row) + ", " + std::to_string(col) + ") is outside grid " + DisplayName());
  }
  return matrix_[static_cast<std::size_t>(row) * cols_ + col];
}

void Control::SetTextMatrix(int row, int col, std::string text) {
  // The const accessor is called only for its throw on an out-of-range cell.
  TextMatrix(row, col);  // range check
  matrix_[static_cast<std::size_t>(row) * cols_ + col] = std::move(text);
}

void Control::Click() {
  // A disabled control ignores Click.
  if (!enabled_) return;
  if (kind_ == ControlKind::CheckBox) {
    // Checked is true only for kChecked, so a state of 2 toggles to checked.
    SetValue(Variant(Checked() ? kUnchecked : kChecked));
    return;
  }
  if (kind_ == ControlKind::OptionButton) {
    SetValue(Variant(true));
    return;
  }
  FireClick();
}

void Control::FireClick() {
  // The callback runs before the form action. The action runs only for the kinds listed below.
  if (onClick) onClick(*this);
  if (kind_ == ControlKind::CommandButton || kind_ == ControlKind::CheckBox || kind_ == ControlKind::OptionButton ||
      kind_ == ControlKind::ListBox || kind_ == ControlKind::ComboBox) {
    const std::string action = name_ + "_Click";
    if (form_->HasAction(action)) form_->Run(action);
  }
}

void Control::FireChange() {
  if (onChange) onChange(*this);
  const std::string action = name_ + "_Change";
  if (form_->HasAction(action)) form_->Run(action);
}

}  // namespace tf
