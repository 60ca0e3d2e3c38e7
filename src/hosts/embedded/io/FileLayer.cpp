#include "hosts/embedded/io/FileLayer.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <sys/stat.h>

#include "base/Text.h"
#include "hosts/embedded/Book.h"
#include "hosts/embedded/EngineServices.h"
#include "hosts/embedded/io/AtomicFile.h"
#include "hosts/embedded/io/ExitCleanup.h"
#include "hosts/embedded/io/FileStamping.h"
#include "hosts/embedded/io/csv/CsvReader.h"
#include "hosts/embedded/io/csv/CsvWriter.h"
#include "hosts/embedded/io/IoCancelled.h"
#include "hosts/embedded/io/IoError.h"
#include "hosts/embedded/io/xlsx/XlsxReader.h"
#include "hosts/embedded/io/xlsx/XlsxWriter.h"
#include "hosts/embedded/io/package/ZipPackage.h"
#include "hosts/embedded/io/WorkbookLock.h"

namespace tf::embedded::io {

namespace {

std::string Extension(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  const std::size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return ToLower(path.substr(dot));
}

bool IsWorkbookExtension(const std::string& ext) {
  return ext == ".xlsx" || ext == ".xlsm" || ext == ".xltx" || ext == ".xltm" || ext == ".xls" || ext == ".xlsb";
}

bool IsTextExtension(const std::string& ext) { return ext == ".csv" || ext == ".txt" || ext == ".tsv" || ext == ".tab"; }

std::string ReadPrefix(const std::string& path, std::size_t n) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes(n, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(n));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

std::string ReadWhole(const std::string& path, std::uint64_t limit) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw IoError("it could not be read (" + std::string(std::strerror(errno)) + ")");
  in.seekg(0, std::ios::end);
  const auto size = static_cast<std::uint64_t>(in.tellg());
  if (size > limit) throw IoError("the file is larger than the limit of " + std::to_string(limit >> 20) + " MB");
  in.seekg(0);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(size));
  if (static_cast<std::uint64_t>(in.gcount()) != size) throw IoError("it could not be read completely");
  return bytes;
}

// An OLE compound file is either a legacy .xls workbook or an encrypted (password-protected)
// .xlsx, whose package sits in a stream named EncryptedPackage.
[[noreturn]] void RefuseCompoundFile(const std::string& path, std::uint64_t limit) {
  const std::string bytes = ReadPrefix(path, static_cast<std::size_t>(std::min<std::uint64_t>(limit, 64ull << 20)));
  static const char kEncrypted[] = "E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0";
  if (bytes.find(std::string(kEncrypted, sizeof kEncrypted - 1)) != std::string::npos) {
    throw IoError("it is protected by a password (encrypted); open it in the program that made it, remove the password and save it again");
  }
  throw IoError("it is a legacy Excel 97-2003 workbook (.xls), which cannot be read; save it as .xlsx first");
}

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

FileResult Failure(const std::string& verb, const std::string& path, const std::string& reason) {
  FileResult r;
  r.ok = false;
  r.message = "Cannot " + verb + " " + Quoted(path) + ": " + reason;
  return r;
}

FileResult Cancelled(const std::string& verb, const std::string& path) {
  FileResult r;
  r.ok = false;
  r.cancelled = true;
  r.message = verb + " " + Quoted(path) + " was cancelled";
  return r;
}

void LoadInto(const std::string& path, Book& book, const FileProgress& progress, const ReadLimits& limits,
              const CsvOptions& csv, std::vector<std::string>& warnings) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    throw IoError(errno == ENOENT ? "the file does not exist" : "it could not be read (" + std::string(std::strerror(errno)) + ")");
  }
  if (S_ISDIR(st.st_mode)) throw IoError("it is a folder, not a file");
  if (!S_ISREG(st.st_mode)) throw IoError("it is not a regular file");
  if (static_cast<std::uint64_t>(st.st_size) > limits.maxFileBytes) {
    throw IoError("the file is larger than the limit of " + std::to_string(limits.maxFileBytes >> 20) + " MB");
  }
  const std::string ext = Extension(path);
  const std::string head = ReadPrefix(path, 8);
  if (head.size() < 8 && st.st_size > 0 && static_cast<std::uint64_t>(st.st_size) != head.size()) {
    throw IoError("it could not be read (" + std::string(std::strerror(errno)) + ")");
  }
  const bool zip = head.size() >= 4 && head[0] == 'P' && head[1] == 'K' && (head[2] == 3 || head[2] == 5) && (head[3] == 4 || head[3] == 6);
  if (zip) {
    auto package = ZipPackage::OpenFile(path, limits);
    XlsxReader(*package, limits).Read(book, progress, warnings);
    return;
  }
  if (head.size() == 8 && head == std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)) RefuseCompoundFile(path, limits.maxFileBytes);
  if (IsWorkbookExtension(ext)) {
    if (st.st_size == 0) throw IoError("the file is empty");
    if (!head.empty() && (head[0] == '<' || head.substr(0, 3) == "\xEF\xBB\xBF")) {
      throw IoError("it is a text, HTML or XML file named like a workbook, not an .xlsx workbook");
    }
    throw IoError("it is not an .xlsx workbook (its content is not a zip package)");
  }
  if (!IsTextExtension(ext)) {
    throw IoError("files of the type \"" + (ext.empty() ? std::string("(none)") : ext) +
                  "\" cannot be opened; Tallyframe opens .xlsx, .xlsm, .csv, .tsv and .txt files");
  }
  const std::string bytes = ReadWhole(path, limits.maxFileBytes);
  if (bytes.find('\0') != std::string::npos && bytes.substr(0, 2) != "\xFF\xFE" && bytes.substr(0, 2) != "\xFE\xFF") {
    // Text with zero bytes is either UTF-16 without a mark (DecodeTextFile finds it) or binary.
    std::size_t zeros = 0;
    for (char c : bytes.substr(0, 4096)) zeros += c == '\0';
    if (zeros * 3 < std::min<std::size_t>(bytes.size(), 4096)) throw IoError("it is a binary file, not delimited text");
  }
  CsvReader(limits, csv).Read(bytes, book, CsvReader::SheetNameFor(path), progress, warnings);
}

// Whether `path` names the file the book was read from (or last saved to).
bool IsBookSource(const std::string& path, const Book& book) {
  if (!book.source.known) return false;
  std::error_code ec;
  const std::filesystem::path full = std::filesystem::absolute(path, ec);
  if (!ec && full.lexically_normal() == std::filesystem::path(book.FullName()).lexically_normal()) return true;
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && static_cast<std::uint64_t>(st.st_dev) == book.source.device &&
         static_cast<std::uint64_t>(st.st_ino) == book.source.inode;
}

// A save over the book's own file must not replace a version another program wrote since
// the book was read: that version would be lost without a word.
void CheckUnchangedSince(const std::string& path, const FileStamp& source) {
  const FileStamp now = StampFile(path);
  if (!now.known) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 && errno == ENOENT) return;  // gone: nothing newer to keep
    throw IoError("it cannot be read to check that no other program changed it since it was opened");
  }
  if (!SameContent(source, now)) {
    throw IoError("another program saved it after it was opened here (at " + ModifiedText(now) +
                  "); it was not replaced, so that version is kept; save these changes to another file");
  }
}

}  // namespace

FileResult FileLayer::Load(const std::string& path, Book& book, const FileProgress& progress) {
  FileResult result;
  try {
    // Taken before the content is read: a change while it is read shows at the next save.
    const FileStamp stamp = StampFile(path);
    LoadInto(path, book, progress, limits_, csv_, result.warnings);
    book.source = stamp;
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(path, ec);
    book.name = full.filename().string();
    book.path = full.parent_path().string();
    book.saved = true;
  } catch (const IoCancelled&) {
    return Cancelled("Opening", path);
  } catch (const IoError& e) {
    return Failure("open", path, e.what());
  } catch (const std::bad_alloc&) {
    return Failure("open", path, "there is not enough memory to read it");
  } catch (const std::exception& e) {
    return Failure("open", path, std::string("it could not be read (") + e.what() + ")");
  }
  return result;
}

FileResult FileLayer::Save(const Book& book, const std::string& path, const FileProgress& progress) {
  FileResult result;
  try {
    const std::string ext = Extension(path);
    if (ext != ".xlsx" && ext != ".xlsm" && ext != ".csv") {
      throw IoError("files of the type \"" + (ext.empty() ? std::string("(none)") : ext) +
                    "\" cannot be written; Tallyframe saves .xlsx, .xlsm and .csv files");
    }
    if (book.SheetCount() == 0) throw IoError("the workbook has no sheets");
    if (const std::string holder = WorkbookLock::ForeignHolder(path); !holder.empty()) throw IoError(holder);
    const bool overSource = IsBookSource(path, book);
    AtomicFile file(path);
    if (ext == ".csv") {
      const std::int32_t active = std::clamp(book.activeSheet, 0, book.SheetCount() - 1);
      const Sheet& sheet = book.SheetAt(active);
      file.WriteAll(CsvWriter::Write(sheet, progress));
      if (book.SheetCount() > 1) {
        result.warnings.push_back("only the active sheet \"" + sheet.Name() + "\" was saved: a .csv file holds one sheet");
      }
    } else {
      XlsxWriter::Write(book, file.TempPath(), ext == ".xlsm", progress, result.warnings);
    }
    if (progress && !progress(1.0)) throw IoCancelled();
    if (overSource) CheckUnchangedSince(path, book.source);
    file.Commit();
    result.stamp = StampFile(path);
    if (file.RemovedStale() > 0) {
      result.warnings.push_back("removed " + std::to_string(file.RemovedStale()) +
                                (file.RemovedStale() == 1 ? " temporary file" : " temporary files") +
                                " left in the folder by earlier saves that were interrupted");
    }
  } catch (const IoCancelled&) {
    return Cancelled("Saving", path);
  } catch (const IoError& e) {
    return Failure("save", path, e.what());
  } catch (const std::bad_alloc&) {
    return Failure("save", path, "there is not enough memory to write it");
  } catch (const std::exception& e) {
    return Failure("save", path, std::string("it could not be written (") + e.what() + ")");
  }
  return result;
}

void InstallFileLayer(const CsvOptions& csv) {
  // Before any command-line Ui takes Ctrl-C, so that a second Ctrl-C, which ends the program,
  // still removes the temporary file of a save.
  ExitCleanup::Install();
  static FileLayer layer;
  layer.SetCsvOptions(csv);
  EngineServices::SetDefaultFileIo(&layer);
}

}  // namespace tf::embedded::io
