/*
 * Turns lists of column names into an arrangement of column positions and carries it out on a
 * worksheet. PlanArrangement resolves each comma-separated list through ReadList and FindColumn
 * and rejects a column that two conflicting lists claim. It then completes the order with every
 * unlisted, undeleted column in its old place. ApplyArrangement tracks where each original column
 * currently stands and moves the kept columns, then the deleted ones, into consecutive places from
 * the left. It hides and shows by the resulting positions and deletes the trailing block of
 * deleted columns last; a move the host refuses reverses the moves already made.
 */
#include "transform/ColumnArrangement.h"

#include <algorithm>

#include "addin/host/HostError.h"
#include "base/Text.h"
#include "base/TextOrder.h"
#include "resources/Messages.h"

namespace tf {

namespace {

std::string WithoutBlanks(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c != ' ') out += c;
  }
  return out;
}

// The position of the column a name means, or 0.
std::int32_t FindColumn(const std::vector<std::string>& names, std::string_view name) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (EqualsNoCase(names[i], name)) return static_cast<std::int32_t>(i + 1);
  }
  const std::string bare = WithoutBlanks(name);
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (EqualsNoCase(WithoutBlanks(names[i]), bare)) return static_cast<std::int32_t>(i + 1);
  }
  return 0;
}

std::string Choices(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& n : names) {
    if (!text.empty()) text += ", ";
    text += n;
  }
  return text;
}

// The columns of a list, each once; false (with why) for a name that is no column.
bool ReadList(const std::vector<std::string>& names, const std::string& list, std::vector<std::int32_t>& out,
              std::string& error) {
  out.clear();
  if (Trim(list).empty()) return true;
  for (const std::string& part : Split(list, ",")) {
    const std::string name = Trim(part);
    // Empty items are skipped, so "Name,,City" and a trailing comma are accepted.
    if (name.empty()) continue;
    const std::int32_t c = FindColumn(names, name);
    if (c == 0) {
      error = Msg(7700, "There is no column ") + "\"" + name + "\"" + Msg(7701, " in the table. The columns are: ") +
              Choices(names);
      return false;
    }
    if (std::find(out.begin(), out.end(), c) != out.end()) {
      error = Msg(7702, "The column is listed twice: ") + names[static_cast<std::size_t>(c - 1)];
      return false;
    }
    out.push_back(c);
  }
  return true;
}

bool Holds(const std::vector<std::int32_t>& list, std::int32_t c) { return std::find(list.begin(), list.end(), c) != list.end(); }

// Moves the column at `from` so that it ends at position `to`.
void MoveTo(host::Worksheet& sheet, std::int32_t from, std::int32_t to) {
  if (from == to) return;
  // Moving right passes one past the target (from 2 to 4 passes 5); moving left passes the target
  // itself.
  sheet.MoveColumns(from, from, to > from ? to + 1 : to);
}

}  // namespace

bool ColumnArrangement::Changes() const {
  for (std::size_t i = 0; i < order.size(); ++i) {
    // Any descent means a move, e.g. order {1, 3, 2} gives true at 2 < 3; an ascending order
    // changes nothing by itself.
    if (i > 0 && order[i] < order[i - 1]) return true;
  }
  return !hide.empty() || !show.empty() || !remove.empty();
}

std::string PlanArrangement(const std::vector<std::string>& names, const std::string& order, const std::string& hide,
                            const std::string& show, const std::string& remove, ColumnArrangement& out) {
  out = ColumnArrangement();
  std::string error;
  std::vector<std::int32_t> listed;
  if (!ReadList(names, order, listed, error) || !ReadList(names, hide, out.hide, error) ||
      !ReadList(names, show, out.show, error) || !ReadList(names, remove, out.remove, error)) {
    return error;
  }
  const auto name = [&](std::int32_t c) { return names[static_cast<std::size_t>(c - 1)]; };
  for (std::int32_t c : out.hide) {
    if (Holds(out.show, c)) return Msg(7703, "A column cannot be both hidden and shown: ") + name(c);
    if (Holds(out.remove, c)) return Msg(7704, "A column cannot be both hidden and deleted: ") + name(c);
  }
  for (std::int32_t c : out.show) {
    if (Holds(out.remove, c)) return Msg(7705, "A column cannot be both shown and deleted: ") + name(c);
  }
  for (std::int32_t c : listed) {
    if (Holds(out.remove, c)) return Msg(7706, "A deleted column cannot be given a place: ") + name(c);
  }
  // The lists hold no duplicates and only valid positions, so a removal count equal to the column
  // count means every column would go.
  if (out.remove.size() >= names.size()) return Msg(7707, "At least one column of the table must remain.");
  out.order = listed;
  for (std::int32_t c = 1; c <= static_cast<std::int32_t>(names.size()); ++c) {
    // Unlisted columns follow in their old left-to-right order: four columns, order "C,A" and
    // remove "B" give order {3, 1, 4}.
    if (!Holds(listed, c) && !Holds(out.remove, c)) out.order.push_back(c);
  }
  return std::string();
}

void ApplyArrangement(host::Worksheet& sheet, const ColumnArrangement& a, std::int32_t columns) {
  // Checked before any move, so a protected sheet is left untouched.
  if (sheet.ProtectContents()) throw host::HostError(Msg(7708, "The sheet is protected: ") + sheet.Name());
  // now[i]: the column (position before) standing at position i + 1.
  std::vector<std::int32_t> now(static_cast<std::size_t>(columns));
  for (std::int32_t c = 1; c <= columns; ++c) now[static_cast<std::size_t>(c - 1)] = c;
  // The kept columns take the first places in their order, the deleted ones end up after them.
  std::vector<std::int32_t> wanted = a.order;
  // Worked case: three columns, order {3, 1}, remove {2} give wanted {3, 1, 2}; column 3 moves
  // from 3 to 1, then columns 1 and 2 already stand at 2 and 3, leaving the deleted column at 3.
  wanted.insert(wanted.end(), a.remove.begin(), a.remove.end());
  std::vector<std::pair<std::int32_t, std::int32_t>> done;  // (from, to) of each move made
  try {
    for (std::size_t p = 0; p < wanted.size(); ++p) {
      const auto at = std::find(now.begin(), now.end(), wanted[p]);
      const auto from = static_cast<std::int32_t>(at - now.begin()) + 1;
      const auto to = static_cast<std::int32_t>(p) + 1;
      if (from == to) continue;
      MoveTo(sheet, from, to);
      done.emplace_back(from, to);
      now.erase(at);
      now.insert(now.begin() + (to - 1), wanted[p]);
    }
  } catch (const host::HostError&) {
    // Undoing the newest move first brings each move back onto the layout it started from.
    for (auto it = done.rbegin(); it != done.rend(); ++it) MoveTo(sheet, it->second, it->first);
    throw;
  }
  const auto position = [&](std::int32_t c) {
    return static_cast<std::int32_t>(std::find(now.begin(), now.end(), c) - now.begin()) + 1;
  };
  // Hidden and shown columns are looked up in their places after all moves.
  for (std::int32_t c : a.hide) sheet.SetColumnsHidden(position(c), position(c), true);
  for (std::int32_t c : a.show) sheet.SetColumnsHidden(position(c), position(c), false);
  if (!a.remove.empty()) {
    const auto kept = static_cast<std::int32_t>(a.order.size());
    // The deleted columns occupy places kept+1 to kept+removed, so one deletion of whole columns
    // removes them all.
    sheet.Delete(host::Area::Columns(kept + 1, kept + static_cast<std::int32_t>(a.remove.size())), host::Shift::ToLeft);
  }
}

}  // namespace tf
