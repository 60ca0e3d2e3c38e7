#include "hosts/embedded/io/xlsx/XlsxWriter.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <unistd.h>

#include "base/DateSerial.h"
#include "base/Text.h"
#include "hosts/embedded/io/IoCancelled.h"
#include "hosts/embedded/io/IoError.h"
#include "hosts/embedded/io/WarningList.h"
#include "hosts/embedded/io/xlsx/ChartWriter.h"
#include "hosts/embedded/io/xlsx/PackageFinisher.h"
#include "hosts/embedded/io/xlsx/SheetDataWriter.h"
#include "hosts/embedded/io/xlsx/SheetWriter.h"
#include "hosts/embedded/io/xlsx/StderrCapture.h"
#include "hosts/embedded/io/xlsx/TablePlan.h"
#include "hosts/embedded/io/xlsx/XlsxFormats.h"

namespace tf::embedded::io {

namespace {

// One save: the workbook set up in libxlsxwriter, the sheets written, the package closed and
// then finished.
class Run {
 public:
  Run(const Book& book, bool macroEnabled, const FileProgress& progress, WarningList& warnings)
      : book_(book), macroEnabled_(macroEnabled), progress_(progress), warnings_(warnings) {}
  ~Run() {
    if (wb_ != nullptr) lxw_workbook_free(wb_);
    if (!vbaTemp_.empty()) ::unlink(vbaTemp_.c_str());
  }
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  void Write(const std::string& path);

 private:
  void WriteCustomProperties();
  void Check(lxw_error e, std::string_view what, std::string_view sheet) {
    if (e == LXW_NO_ERROR) return;
    warnings_.Add(std::string(what) + " could not be written (" + lxw_strerror(e) + ")", sheet);
  }
  void Progress(double f) {
    if (progress_ && !progress_(f)) throw IoCancelled();
  }

  const Book& book_;
  bool macroEnabled_;
  const FileProgress& progress_;
  WarningList& warnings_;
  lxw_workbook* wb_ = nullptr;
  std::string vbaTemp_;
};

void Run::WriteCustomProperties() {
  for (const CustomProperty& p : book_.properties.custom) {
    if (p.name.empty()) continue;
    if (p.name.size() > 255 || (p.value.IsString() && p.value.Text().size() > 255)) {
      warnings_.Add("custom document properties with names or texts longer than 255 characters were not written");
      continue;
    }
    lxw_error e = LXW_NO_ERROR;
    switch (p.value.Type()) {
      case VarType::String: e = workbook_set_custom_property_string(wb_, p.name.c_str(), p.value.Text().c_str()); break;
      case VarType::Boolean: e = workbook_set_custom_property_boolean(wb_, p.name.c_str(), p.value.Bool() ? 1 : 0); break;
      case VarType::Date: {
        const DateParts d = SplitSerial(p.value.Number());
        lxw_datetime dt{d.year, d.month, d.day, d.hour, d.minute, static_cast<double>(d.second)};
        e = workbook_set_custom_property_datetime(wb_, p.name.c_str(), &dt);
        break;
      }
      case VarType::Double:
      case VarType::Currency: e = workbook_set_custom_property_number(wb_, p.name.c_str(), p.value.Number()); break;
      default: continue;
    }
    Check(e, "a custom document property", {});
  }
}

void Run::Write(const std::string& path) {
  // libxlsxwriter prints its warnings and errors on standard error: they are ours to report.
  StderrCapture capture;
  lxw_workbook_options options{};
  // libxlsxwriter writes no cells (SheetDataWriter does, into the finished package): in
  // constant-memory mode it keeps no table of its own for the few texts it writes (hyperlinks,
  // merged areas), which its sheetData, replaced, would be all that held.
  options.constant_memory = 1;
  wb_ = workbook_new_opt(path.c_str(), &options);
  if (wb_ == nullptr) throw IoError("the file could not be created (" + std::string(std::strerror(errno)) + ")");

  if (!book_.vbaProject.empty()) {
    if (macroEnabled_) {
      // libxlsxwriter takes the project from a file: a private temporary one.
      std::string name = (std::filesystem::temp_directory_path() / "tallyframe-vba-XXXXXX").string();
      const int fd = ::mkstemp(name.data());
      if (fd < 0) throw IoError("the VBA project could not be staged (" + std::string(std::strerror(errno)) + ")");
      vbaTemp_ = name;
      const std::string& bytes = book_.vbaProject;
      std::size_t done = 0;
      while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
          ::close(fd);
          throw IoError("the VBA project could not be staged (" + std::string(std::strerror(errno)) + ")");
        }
        done += static_cast<std::size_t>(n);
      }
      ::close(fd);
      Check(workbook_add_vba_project(wb_, vbaTemp_.c_str()), "the VBA project", {});
      Check(workbook_set_vba_name(wb_, book_.codeName.empty() ? "ThisWorkbook" : book_.codeName.c_str()), "the workbook's code name", {});
    } else {
      warnings_.Add("the workbook's macros (VBA project) were not saved: an .xlsx cannot hold them; save as .xlsm to keep them");
    }
  }

  XlsxFormats formats(book_, wb_);
  const TablePlan tables(book_, warnings_);
  SheetWriter sheetWriter(book_, macroEnabled_, formats, tables, warnings_);
  std::vector<SheetPatch> patches(static_cast<std::size_t>(book_.SheetCount()));
  std::vector<lxw_worksheet*> sheets;
  for (std::int32_t i = 0; i < book_.SheetCount(); ++i) {
    const Sheet& sheet = book_.SheetAt(i);
    // Names are checked here by the host's rules, which are libxlsxwriter's too.
    if (const std::string why = book_.CheckSheetName(sheet.Name(), &sheet); !why.empty()) throw IoError(why);
    lxw_worksheet* ws = workbook_add_worksheet(wb_, sheet.Name().c_str());
    if (ws == nullptr) throw IoError("the sheet name \"" + sheet.Name() + "\" cannot be written");
    sheets.push_back(ws);
    // libxlsxwriter then writes the metadata part that the cells of dynamic arrays refer to.
    for (const auto& [pos, f] : sheet.formulas) {
      if (f.array && f.spill) ws->has_dynamic_arrays = LXW_TRUE;
    }
    sheetWriter.Write(sheet, ws, patches[static_cast<std::size_t>(i)]);
    ChartWriter::Write(wb_, ws, book_, sheet, warnings_);
  }
  // Every cell's style gets its xf index (and its format made) before the styles are patched
  // and written.
  const SheetDataWriter cellData(book_, formats, tables, warnings_);
  // The active sheet must be visible; the first visible sheet stands in for a hidden one.
  std::int32_t active = std::clamp(book_.activeSheet, 0, book_.SheetCount() - 1);
  if (book_.SheetAt(active).visibility != SheetVisibility::Visible) {
    for (std::int32_t i = 0; i < book_.SheetCount(); ++i) {
      if (book_.SheetAt(i).visibility == SheetVisibility::Visible) {
        active = i;
        break;
      }
    }
  }
  worksheet_activate(sheets[static_cast<std::size_t>(active)]);
  for (std::int32_t i = 0; i < book_.SheetCount(); ++i) {
    if (i != active && book_.SheetAt(i).visibility != SheetVisibility::Visible) worksheet_hide(sheets[static_cast<std::size_t>(i)]);
  }
  const std::int32_t first = std::clamp(book_.firstVisibleTab, 0, book_.SheetCount() - 1);
  if (first > 0) worksheet_set_first_sheet(sheets[static_cast<std::size_t>(first)]);
  WriteCustomProperties();
  // The cell formats with a quote prefix, by the xf index libxlsxwriter gave them.
  StylesPatch styles;
  styles.quoteXfs = formats.QuotePrefixXfs();
  styles.themeColors = formats.ThemeColors();
  styles.defaultFont = formats.DefaultFontXml();
  styles.keepTheme = formats.KeepsTheme();
  capture.Pause();
  Progress(0.05);
  capture.Resume();

  lxw_workbook* wb = wb_;
  wb_ = nullptr;  // workbook_close frees it, whatever it returns
  errno = 0;
  const lxw_error closed = workbook_close(wb);
  const int closeErrno = errno;
  std::string systemError;
  for (const std::string& line : capture.Finish()) {
    if (line.rfind("[WARNING]", 0) == 0) {
      const std::size_t text = line.find("]: ");
      std::string what = line.substr(text == std::string::npos ? 9 : text + 3);
      if (what.size() > 160) what = LeftChars(what, 160) + "...";
      warnings_.Add("the file writer warned: " + what);
    } else if (const std::size_t at = line.find("System error = "); at != std::string::npos && systemError.empty()) {
      systemError = line.substr(at + 15);
    }
  }
  if (closed != LXW_NO_ERROR) {
    // The system's reason ("No space left on device") is the one the user can act on.
    if (systemError.empty() && closeErrno != 0 && closed != LXW_ERROR_MEMORY_MALLOC_FAILED) systemError = std::strerror(closeErrno);
    throw IoError("the file could not be written (" + (systemError.empty() ? std::string(lxw_strerror(closed)) : systemError) + ")");
  }
  Progress(0.1);
  PackageFinisher(book_, macroEnabled_, std::move(styles), tables).Finish(path, patches, cellData, progress_);
}

}  // namespace

void XlsxWriter::Write(const Book& book, const std::string& path, bool macroEnabled, const FileProgress& progress,
                       std::vector<std::string>& warnings) {
  if (book.SheetCount() == 0) throw IoError("a workbook needs at least one sheet");
  WarningList list;
  Run(book, macroEnabled, progress, list).Write(path);
  warnings = list.Lines();
}

}  // namespace tf::embedded::io
