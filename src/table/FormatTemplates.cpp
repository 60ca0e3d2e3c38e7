/*
 * Keeps the process-wide set of named cell formats. They are read either from the sheet
 * "tallyTemplate" of the templates workbook or from a data file of saved format records.
 * LoadTemplates picks the workbook when the per-user setting says templates were never loaded or
 * the data file is missing or empty, and the data file otherwise. Loading from the workbook writes
 * every format to the data file and then reloads from that file, so both paths end with the set
 * the file yields, published as menu names and marked loaded. The other methods let the user edit
 * the workbook and apply a named format to a selection.
 */
#include "table/FormatTemplates.h"

#include <filesystem>
#include <sstream>
#include <vector>

#include "addin/ProgramState.h"
#include "addin/TextFile.h"
#include "addin/TraceLog.h"
#include "addin/host/Application.h"
#include "addin/host/HostError.h"
#include "addin/host/Workbook.h"
#include "addin/host/Worksheet.h"
#include "addin/modPerUser.h"
#include "base/Convert.h"
#include "base/Text.h"
#include "base/TextOrder.h"
#include "resources/Messages.h"
#include "resources/clsResources.h"
#include "table/TableHost.h"
#include "table/clsWorksheetSchema.h"

namespace tf {

namespace {

constexpr const char* kTemplateSheet = "tallyTemplate";

// Every caller's message ends in an open parenthesis, which this closes: "...(" + path + ")".
void Warn(const std::string& text, const std::string& what) {
  std::string message = text;
  message += what;
  message += ")";
  ShowMessage(message);
}

void MarkLoaded() {
  // Writes the setting only when it is not already 1.
  if (modPerUser::TemplatesLoaded() != 1) modPerUser::SaveUserSetting("Settings", "TemplatesLoaded", "1");
}

// The sheet menus list the formats by name.
void PublishNames(const clsCellFormats& formats) {
  clsResources* resources = gState().resources.get();
  // Without resources the names are not published, but the formats still load.
  if (!resources) return;
  std::vector<std::string> names;
  for (std::int32_t i = 1; i <= formats.Count(); ++i) names.push_back(formats.Caption(i));
  resources->SetCellFormatNames(std::move(names));
}

// Events off while the templates workbook is opened or closed for reading: it is no workbook
// of the user's, so it stays out of the workbook history and the sheet menus.
class QuietEvents {
 public:
  // Remembers the events setting and puts it back in the destructor, also when the guarded call
  // throws.
  explicit QuietEvents(host::Application& app) : app_(app), was_(app.EnableEvents()) { app_.SetEnableEvents(false); }
  ~QuietEvents() { app_.SetEnableEvents(was_); }
  QuietEvents(const QuietEvents&) = delete;
  QuietEvents& operator=(const QuietEvents&) = delete;

 private:
  host::Application& app_;
  bool was_;
};

bool FileExists(const std::string& path) {
  std::error_code ec;
  // The error_code overload turns an unreadable path into false instead of an exception; a
  // directory also counts as missing.
  return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

clsCellFormats& FormatTemplates::CellFormats() {
  // Never deleted, so the object stays valid even for readers running during static destruction.
  static clsCellFormats* formats = new clsCellFormats;  // read by the menus for the process's life
  return *formats;
}

bool FormatTemplates::IsTemplatesWorkbook(const std::string& fullName) {
  const std::string& path = gState().sTemplatesWorkbook;
  return !path.empty() && EqualsNoCase(fullName, path);
}

bool FormatTemplates::LoadTemplatesFromXLS() {
  const std::string book = gState().sTemplatesWorkbook;
  const std::string dataFile = gState().sTemplatesDataFile;
  Log("Begin: LoadTemplatesFromXLS ");
  if (!FileExists(book)) {
    Warn(Msg(1074, "Warning: Can't find template book ("), book);
    Log({"End: LoadTemplatesFromXLS - can't find ", book});
    return false;
  }
  host::Application& app = HostApp();
  host::WorkbookPtr templates;
  // Finds an open copy by full name, ignoring case; the loop stops at the first match.
  for (std::int32_t i = 1; i <= app.WorkbookCount() && !templates; ++i) {
    if (EqualsNoCase(app.WorkbookAt(i)->FullName(), book)) templates = app.WorkbookAt(i);
  }
  // Only a workbook opened here is closed again by restore.
  const bool wasOpen = templates != nullptr;
  // The user's place is kept: reading the templates does not move the active sheet.
  const host::WorksheetPtr active = app.ActiveSheet();
  if (!templates) {
    try {
      QuietEvents quiet(app);
      templates = app.OpenWorkbook(book);
    } catch (const host::HostError& e) {
      Warn(Msg(1075, "Warning: Can't open template book ("), book + ": " + e.what());
      Log({"End: LoadTemplatesFromXLS - can't open ", book});
      return false;
    }
  }
  // Closes a workbook this call opened, without saving, then reactivates the user's workbook and
  // sheet; a host error here is only logged. Each exit after the workbook is open calls it.
  auto restore = [&] {
    try {
      QuietEvents quiet(app);
      if (!wasOpen) templates->Close(false);
      if (active) {
        active->Parent()->Activate();
        active->Activate();
      }
    } catch (const host::HostError& e) {
      Log({"*** Error: LoadTemplatesFromXLS: ", e.what()});
    }
  };

  clsCellFormats formats;
  std::string records;
  {
    const host::WorksheetPtr sheet = templates->FindWorksheet(kTemplateSheet);
    if (!sheet) {
      restore();
      Warn(Msg(1076, "Warning: Can't activate template sheet ("), templates->Name() + "!" + kTemplateSheet);
      Log({"End: LoadTemplatesFromXLS - can't activate ", kTemplateSheet});
      return false;
    }
    clsWorksheetSchema schema;
    // A failed activation is ignored; schema.Init below decides whether the sheet can be read.
    try {
      QuietEvents quiet(app);
      templates->Activate();
      sheet->Activate();
    } catch (const host::HostError&) {
    }
    if (!schema.Init(templates->Name(), kTemplateSheet, false, true)) {
      restore();
      Warn(Msg(1077, "Warning: Can't initialize template sheet ("), templates->Name() + "!" + kTemplateSheet);
      Log("End: LoadTemplatesFromXLS - can't Schema.Init");
      return false;
    }
    // Reads column A from row 2 down: block row r - 1 holds sheet row r. The max keeps a valid
    // one-row block when the sheet has only its header row.
    const Block names = schema.Values(2, 1, std::max(schema.LastRow(), 2), 1);
    std::ostringstream out;
    for (std::int32_t r = 2; r <= schema.LastRow(); ++r) {
      const Variant& cell = names(r - 1, 1);
      const std::string name = Trim(DisplayText(cell));
      if (name.empty()) continue;  // a blank row defines nothing
      // The format is read from the name cell itself, and its name is set to the trimmed text
      // shown there.
      clsCellFormat format = schema.CellFormat(r, 1);
      format.Set(clsCellFormat::Name, Variant(name));
      format.SaveToFile(out);
      formats.Add(format, name);
      Log({"LoadTemplatesFromXLS - add ", name});
    }
    records = out.str();
  }
  // The workbook is closed and the user's sheet restored before the file is written, so a failed
  // write leaves no workbook open.
  restore();
  std::string error;
  // ReplaceFileText gets the whole set at once; on failure the formats in force are left
  // unchanged.
  if (!ReplaceFileText(dataFile, records, error)) {
    Warn(Msg(1078, "Warning: Can't create template data file ("), dataFile + ": " + error);
    Log({"LoadTemplatesFromXLS - Unable to open ", dataFile});
    return false;
  }
  // Both copies are replaced here and again by LoadTemplatesFromDAT, whose result this call
  // returns. If rereading the file fails, false comes back even though the workbook's formats are
  // in force.
  CellFormats() = formats;
  PublishNames(CellFormats());
  MarkLoaded();
  Log("End: LoadTemplatesFromXLS - Finished");
  return LoadTemplatesFromDAT();
}

bool FormatTemplates::LoadTemplatesFromDAT() {
  const std::string dataFile = gState().sTemplatesDataFile;
  Log({"Begin: LoadTemplates From ", dataFile});
  if (!FileExists(dataFile)) {
    Warn(Msg(1079, "Warning: Can't find template data file ("), dataFile);
    Log({"End: LoadTemplates - can't find ", dataFile});
    return false;
  }
  std::string error;
  const std::optional<std::string> text = ReadFileText(dataFile, error);
  if (!text) {
    Warn(Msg(1080, "Warning: Can't open template data file ("), dataFile + ": " + error);
    Log({"End: LoadTemplates - Unable to open ", dataFile});
    return false;
  }
  std::istringstream in(*text);
  clsCellFormats formats;
  // Reads records until the text is used up. An empty file gives an empty set, which then replaces
  // the formats in force.
  while (in.peek() != std::char_traits<char>::eof()) {
    clsCellFormat format;
    // The count in the warning is the number of records read before the damaged one.
    if (!format.LoadFromFile(in)) {
      // A damaged file teaches nothing reliable: the formats in force stay.
      Warn(Msg(1081, "Warning: The template data file is damaged after its format "),
           std::to_string(formats.Count()) + " (" + dataFile);
      Log({"End: LoadTemplates - damaged ", dataFile});
      return false;
    }
    const Variant& name = format.Get(clsCellFormat::Name);
    const std::string caption = DisplayText(name);
    formats.Add(format, caption);
    Log({"LoadTemplates - add ", caption});
  }
  CellFormats() = formats;
  PublishNames(CellFormats());
  MarkLoaded();
  Log("End: LoadTemplates - Finished");
  return true;
}

bool FormatTemplates::OpenTemplatesForEditing(bool commentGroups) {
  const std::string book = gState().sTemplatesWorkbook;
  Log({"Begin: OpenTemplatesForEditing ", book});
  if (!FileExists(book)) {
    Warn(Msg(1074, "Warning: Can't find template book ("), book);
    return false;
  }
  host::Application& app = HostApp();
  host::WorkbookPtr templates;
  for (std::int32_t i = 1; i <= app.WorkbookCount() && !templates; ++i) {
    if (EqualsNoCase(app.WorkbookAt(i)->FullName(), book)) templates = app.WorkbookAt(i);
  }
  try {
    // Opened as the user's own workbook: it is theirs to edit, so it reaches the history.
    if (!templates) templates = app.OpenWorkbook(book);
    templates->Activate();
  } catch (const host::HostError& e) {
    Warn(Msg(1075, "Warning: Can't open template book ("), book + ": " + e.what());
    return false;
  }
  host::WorksheetPtr formatsSheet = templates->FindWorksheet(kTemplateSheet);
  // With commentGroups the sheet "tallyCommentGroups" is shown, falling back to the formats sheet
  // when the workbook lacks it. With neither sheet, nothing is activated.
  host::WorksheetPtr target = commentGroups ? templates->FindWorksheet("tallyCommentGroups") : formatsSheet;
  if (!target) target = formatsSheet;
  try {
    if (target) target->Activate();
  } catch (const host::HostError&) {
  }

  // What it holds, read from the workbook itself (not from the data file, which may be older).
  std::string message = Msg(7600, "The templates workbook is open for editing: ");
  message += book;
  message += Msg(7601, "\nSheets: ");
  for (std::int32_t i = 1; i <= templates->WorksheetCount(); ++i) {
    if (i > 1) message += ", ";
    message += templates->WorksheetAt(i)->Name();
  }
  std::string names;
  std::int32_t count = 0;
  if (formatsSheet) {
    const host::Area used = formatsSheet->UsedArea();
    // Lists the non-blank names in column A from row 2 to the last used row; count++ > 0 puts a
    // comma before every name but the first.
    for (std::int32_t r = 2; r <= used.row2; ++r) {
      const std::string name = Trim(formatsSheet->GetText(r, 1));
      if (name.empty()) continue;
      if (count++ > 0) names += ", ";
      names += name;
    }
  }
  if (!formatsSheet) {
    message += Msg(7602, "\nIt has no sheet \"tallyTemplate\": add one, with a format's name in column A from row 2 down.");
  } else if (count == 0) {
    message += Msg(7603, "\nIt defines no formats yet: name one in column A of \"tallyTemplate\" from row 2 down.");
  } else {
    message += Msg(7604, "\nSaved formats (");
    message += std::to_string(count);
    message += "): ";
    message += names;
  }
  message += Msg(7605, "\nSave the workbook to bring the changes into the format menus.");
  ShowMessage(message);
  Log("End: OpenTemplatesForEditing");
  return true;
}

bool FormatTemplates::LoadTemplates() {
  const std::string dataFile = gState().sTemplatesDataFile;
  std::error_code ec;
  // Data counts as present only for a regular file of at least one byte; a failing size query
  // counts as absent.
  const bool haveData = FileExists(dataFile) && std::filesystem::file_size(dataFile, ec) >= 1 && !ec;
  // Example: setting 1 and a 200-byte data file read the file, while setting 0 reads the workbook
  // whatever the file holds.
  if (modPerUser::TemplatesLoaded() == 0 || !haveData) return LoadTemplatesFromXLS();
  return LoadTemplatesFromDAT();
}

bool FormatTemplates::ApplySavedFormat(const std::string& name, const host::Range& range, bool wholeRows) {
  // An empty name skips the lookup. Both failures list the captions of all saved formats in the
  // message.
  const clsCellFormat* format = name.empty() ? nullptr : CellFormats().Find(name);
  if (!format) {
    std::string names;
    for (std::int32_t i = 1; i <= CellFormats().Count(); ++i) {
      if (!names.empty()) names += ", ";
      names += CellFormats().Caption(i);
    }
    std::string message = name.empty() ? Msg(1086, "Name the saved format to apply") : Msg(1082, "There is no saved format named ") + name;
    message += names.empty() ? Msg(1083, "; no formats are saved (the templates workbook defines them).")
                             : Msg(1084, "; the saved formats are: ") + names;
    ShowMessage(message);
    return false;
  }
  if (range.IsNothing()) {
    ShowMessage(Msg(1085, "Select the cells to format first."));
    return false;
  }
  const host::WorksheetPtr sheet = range.Parent();
  // Takes the last used column, at least 1, so an empty sheet still gives column A.
  const std::int32_t lastCol = std::max(sheet->UsedArea().col2, 1);
  // Each area of a multiple selection is formatted on its own. With wholeRows, its rows are kept
  // and its columns widened: C5:D7 on a sheet used to column J becomes A5:J7.
  for (const host::Area& a : range.Areas()) {
    host::Area target = a;
    if (wholeRows) {
      target.col1 = 1;
      target.col2 = lastCol;
    }
    format->ApplyFormat(host::Range(sheet, target));
  }
  return true;
}

}  // namespace tf
