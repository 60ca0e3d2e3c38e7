/*
 * Maps each tag command name onto one operation of a worksheet schema for the active sheet, run
 * inside the commands' error guard. RunTagCommand checks the name against the list, builds a fresh
 * schema for the run, and starts the operation only when the schema accepts the sheet. The result
 * tells the dispatcher whether the command did something.
 */
#include "table/TagCommands.h"

#include <set>

#include "addin/Ui.h"
#include "base/Text.h"
#include "resources/modLanguage.h"
#include "table/CommandGuard.h"
#include "table/TableHost.h"
#include "table/clsWorksheetSchema.h"

namespace tf {

namespace {

using host::Area;

// Shows the no-tags message itself, so callers pass its result on without a message of their own.
bool NeedTags(const clsWorksheetSchema& schema) {
  if (schema.AreTags()) return true;
  ShowMessage(Msg(2855, "No tags found"));
  return false;
}

// Distinct sheet rows the selection covers, counted up to two.
std::size_t SelectedRowCount(const host::Range& selection) {
  std::set<std::int32_t> rows;
  for (const Area& a : selection.Areas()) {
    // Adding stops once two rows are known, which is all the caller needs to tell one row from
    // several; rows shared by several areas count once.
    for (std::int32_t r = a.row1; r <= a.row2 && rows.size() < 2; ++r) rows.insert(r);
  }
  return rows.size();
}

bool Find(clsWorksheetSchema& schema, TagDirection direction) {
  if (!NeedTags(schema)) return false;
  // True only when at least one tagged row was found in that direction.
  return schema.FindTaggedRows(direction) > 0;
}

bool Run(std::string_view name, clsWorksheetSchema& schema) {
  host::Application& app = HostApp();
  if (name == "TagCells") {
    schema.TagSelectedRows(app.Selection());
    return true;
  }
  if (name == "BlankRows") {
    schema.TagBlankRows(true);
    return true;
  }
  if (name == "BlankCells") {
    schema.TagRowsWithBlankCells(app.Selection());
    return true;
  }
  if (name == "TagEvenRows" || name == "TagOddRows") {
    schema.TagAlternateRows(app.Selection(), name == "TagEvenRows");
    return true;
  }
  if (name == "TagRowsByFormat") {
    const host::Range selection = app.Selection();
    schema.TagRowsByFormat(selection);  // shows "You may only select one row" itself
    // A pattern of several rows is refused by the schema with its own message; this only turns
    // that case into false.
    return SelectedRowCount(selection) == 1;
  }
  if (name == "SelectTaggedCells") {
    if (!NeedTags(schema)) return false;
    schema.SelectTaggedRows();
    return true;
  }
  if (name == "InvertTags") {
    schema.InvertTaggedRows();
    return true;
  }
  if (name == "ClearTags") {
    // Without a tag column nothing is cleared, and NeedTags decides the result, showing the
    // no-tags message when the schema has no tags.
    if (schema.TagColumn() == 0) return NeedTags(schema);
    schema.ClearTags(true);
    return true;
  }
  // The && stops before the copy when there are no tags; otherwise the copy's own result is passed
  // on.
  if (name == "CopyTags") return NeedTags(schema) && schema.CopyTaggedRows();
  if (name == "MoveTags") return NeedTags(schema) && schema.MoveTaggedRows();
  if (name == "DeleteTags") {
    if (!NeedTags(schema)) return false;
    const MsgBoxResult answer =
        ShowMessage(Msg(1103, "This will delete all rows that are tagged. Would you like to continue?"),
                    MsgBoxButtons::YesNo, Msg(1824, "Confirm"));
    // Only an explicit No cancels; any other answer goes on to delete.
    if (answer == MsgBoxResult::No) return false;
    schema.DeleteTaggedRows(true);
    return true;
  }
  if (name == "FindFirstTag") return Find(schema, TagDirection::First);
  if (name == "FindNextTag") return Find(schema, TagDirection::Next);
  if (name == "FindPrevTag") return Find(schema, TagDirection::Previous);
  if (name == "FindLastTag") return Find(schema, TagDirection::Last);
  if (name == "DeleteTagCols") {
    // Deleting at least one tag column counts as done; otherwise NeedTags decides and shows the
    // no-tags message when there are none.
    if (schema.DeleteTagColumns() > 0) return true;
    return NeedTags(schema);
  }
  // Every listed name has a branch above; a name added to the list without one ends here and
  // reports that nothing was done.
  return false;
}

}  // namespace

const std::vector<const char*>& TagCommandNames() {
  // Built once, on first use; IsTagCommand searches it from the front.
  static const std::vector<const char*> names = {
      "SelectTaggedCells", "ClearTags", "InvertTags", "CopyTags", "MoveTags", "DeleteTags",
      "DeleteTagCols", "TagEvenRows", "TagOddRows", "TagRowsByFormat", "BlankRows", "BlankCells",
      "TagCells", "FindFirstTag", "FindNextTag", "FindPrevTag", "FindLastTag"};
  return names;
}

bool IsTagCommand(std::string_view name) {
  for (const char* n : TagCommandNames()) {
    if (name == n) return true;
  }
  return false;
}

bool RunTagCommand(std::string_view name) {
  // Unknown names give false without entering the guard, so no schema is built for them.
  if (!IsTagCommand(name)) return false;
  return RunGuarded(name, [&] {
    // A new schema is built on each run rather than kept between commands.
    clsWorksheetSchema schema;
    // The schema shows why it refuses the active sheet.
    return schema.Init() && Run(name, schema);
  });
}

}  // namespace tf
