/*
 * Reads and updates the workbook index, a workbook whose first sheet lists one file per row with
 * its size and modification stamp. Read loads the rows into entries, Unchanged compares an entry
 * with the file on disk through Stamp, and Restamp writes fresh stamps back for chosen paths. Read
 * and Restamp reuse the index if it is already open in the session and close it only when they
 * opened it themselves.
 */
#include "workbooks/index/WorkbookIndexFile.h"

#include <sys/stat.h>

#include <cmath>
#include <ctime>
#include <filesystem>
#include <set>

#include "addin/host/HostError.h"
#include "addin/host/Workbook.h"
#include "addin/host/Worksheet.h"
#include "base/Convert.h"
#include "base/DateSerial.h"
#include "resources/Messages.h"

namespace tf {

namespace fs = std::filesystem;

namespace {

// The index as it is open in the session, else nullptr.
host::WorkbookPtr OpenInSession(host::Application& app, const std::string& path) {
  for (std::int32_t i = 1; i <= app.WorkbookCount(); ++i) {
    host::WorkbookPtr b = app.WorkbookAt(i);
    std::error_code ec;
    // equivalent reports an error for a path that does not exist, which counts as no match. Books
    // never saved have an empty Path and are skipped.
    if (!b->Path().empty() && fs::equivalent(b->FullName(), path, ec)) return b;
  }
  return nullptr;
}

constexpr int kColumns = 9;

}  // namespace

std::string WorkbookIndexFile::PathIn(const std::string& dataFolder) { return (fs::path(dataFolder) / "tallyIndex.xlsx").string(); }

bool WorkbookIndexFile::Stamp(const std::string& path, double& size, double& modified) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  std::tm local{};
  const std::time_t t = st.st_mtime;
  // The local time of the last change, to whole seconds, as a date serial plus a time serial.
  localtime_r(&t, &local);
  size = static_cast<double>(st.st_size);
  modified = DateSerial(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) +
             TimeSerial(local.tm_hour, local.tm_min, local.tm_sec);
  return true;
}

bool WorkbookIndexFile::Unchanged(const Entry& entry) {
  double size = 0, modified = 0;
  // A file that cannot be stat'ed counts as changed. One second is 1/86400 of a day, so a
  // one-second difference gives 1.0 after scaling and counts as changed.
  if (!Stamp(entry.path, size, modified)) return false;
  // The index keeps whole seconds; half a second tells them apart.
  return size == entry.size && std::fabs(modified - entry.modified) * 86400.0 < 0.5;
}

bool WorkbookIndexFile::Read(host::Application& app, const std::string& indexPath) {
  entries_.clear();
  error_.clear();
  std::error_code ec;
  host::WorkbookPtr book = OpenInSession(app, indexPath);
  const bool openAlready = book != nullptr;
  if (!openAlready && !fs::exists(indexPath, ec)) {
    error_ = Msg(9050, "There is no workbook index yet; make it with Index Workbooks first: ") + indexPath;
    return false;
  }
  try {
    if (!book) book = app.OpenWorkbook(indexPath);
    host::WorksheetPtr sheet = book->WorksheetAt(1);
    const host::Area used = sheet->UsedArea();
    // Row 1 is the header. With fewer than kColumns used columns or no data row, nothing is read
    // and the index counts as empty.
    const Block values = used.col2 >= kColumns && used.row2 >= 2 ? sheet->GetValues(host::Area{2, 1, used.row2, kColumns}) : Block();
    std::set<std::string> seen;
    for (std::int32_t r = 1; r <= values.Rows(); ++r) {
      Entry e;
      e.path = DisplayText(values(r, kPathColumn));
      // The first row for a path wins; later duplicates are skipped.
      if (e.path.empty() || !seen.insert(e.path).second) continue;
      // A missing or non-numeric size becomes -1, which no file size matches, so Unchanged reports
      // such an entry as changed.
      e.size = ToDouble(values(r, kSizeColumn)).value_or(-1);
      e.modified = ToDouble(values(r, kModifiedColumn)).value_or(-1);
      entries_.push_back(std::move(e));
    }
    if (!openAlready) book->Close(false);
  } catch (const host::HostError& e) {
    if (!openAlready && book && book->Exists()) book->Close(false);
    error_ = Msg(9051, "The workbook index could not be read: ") + e.what();
    return false;
  }
  if (entries_.empty()) {
    error_ = Msg(9052, "The workbook index lists no workbooks: ") + indexPath;
    return false;
  }
  return true;
}

bool WorkbookIndexFile::Restamp(host::Application& app, const std::string& indexPath, const std::vector<std::string>& paths) {
  error_.clear();
  if (paths.empty()) return true;
  host::WorkbookPtr book = OpenInSession(app, indexPath);
  const bool openAlready = book != nullptr;
  try {
    if (!book) book = app.OpenWorkbook(indexPath);
    host::WorksheetPtr sheet = book->WorksheetAt(1);
    const host::Area used = sheet->UsedArea();
    const std::set<std::string> wanted(paths.begin(), paths.end());
    // Rows whose path was not asked for, or whose file cannot be stat'ed, keep their old stamp.
    for (std::int32_t r = 2; r <= used.row2; ++r) {
      const std::string path = sheet->GetText(r, kPathColumn);
      double size = 0, modified = 0;
      if (!wanted.count(path) || !Stamp(path, size, modified)) continue;
      sheet->SetValue(host::Area::Cell(r, kSizeColumn), Variant(size));
      sheet->SetValue(host::Area::Cell(r, kModifiedColumn), Variant::Date(modified));
    }
    // An index already open is left with its changes unsaved in the session. Only an index opened
    // here is saved and closed.
    if (!openAlready) {
      book->Save();
      book->Close(false);
    }
  } catch (const host::HostError& e) {
    if (!openAlready && book && book->Exists()) book->Close(false);
    error_ = Msg(9053, "The workbook index could not be brought up to date: ") + e.what();
    return false;
  }
  return true;
}

}  // namespace tf
