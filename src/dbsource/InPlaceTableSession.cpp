/*
 * Opens a database table for macro steps to work on in place, and closes it again. Register
 * installs open and close hooks that forward to one function-local static session. Open first
 * closes any earlier table, connects a DbTableSource, then puts the table's sheet into a new
 * workbook or, as a uniquely named sheet, into the active one. Only once that sheet exists does it
 * keep the source and an InPlaceSourceScope over it. Close releases the scope before the source,
 * then deletes the sheet from the remembered workbook if that workbook still exists.
 */
#include "dbsource/InPlaceTableSession.h"

#include "addin/TraceLog.h"
#include "addin/host/Application.h"
#include "addin/host/HostError.h"
#include "addin/host/Worksheet.h"
#include "analysis/InPlaceSource.h"
#include "analysis/InPlaceTables.h"
#include "dbsource/DbTableSource.h"
#include "dbsource/SourceSheet.h"
#include "import/ImportItem.h"
#include "import/OdbcImporter.h"
#include "resources/Messages.h"
#include "table/TableHost.h"
#include "table/UniqueSheet.h"

namespace tf::dbsource {

InPlaceTableSession::InPlaceTableSession() = default;

// The host may be gone when the process ends: the stand-in sheet is left to it then.
InPlaceTableSession::~InPlaceTableSession() {
  // The scope refers to the source, so it goes first.
  scope_.reset();
  source_.reset();
}

void InPlaceTableSession::Register() {
  // A function-local static: one session for the process, made on the first Register call and
  // destroyed at exit.
  static InPlaceTableSession session;
  InPlaceTableHooks hooks;
  hooks.open = [](const std::string& connect, const std::string& table, const std::string& query) {
    return session.Open(connect, table, query);
  };
  hooks.close = [] { session.Close(); };
  SetInPlaceTableHooks(std::move(hooks));
}

std::string InPlaceTableSession::Open(const std::string& connect, const std::string& table, const std::string& query) {
  // Any earlier table is closed and its sheet removed before the new one connects; if the
  // connection fails, the new source is simply dropped.
  Close();
  auto source = std::make_unique<DbTableSource>();
  if (!source->Open(connect, table, query)) return source->LastError();
  try {
    host::Application& app = HostApp();
    host::WorkbookPtr book = app.ActiveWorkbook();
    if (!book) {
      std::string error;
      // With no workbook open, a new one is made holding the sheet, and its first sheet's name is
      // kept for Close.
      book = MakeSourceWorkbook(*source, error);
      if (!book) return Msg(8129, "The table's sheet could not be made: ") + error;
      sheet_ = book->WorksheetAt(1)->Name();
    } else {
      odbc::ImportItem item;
      item.table = source->TableName();
      // The name follows the importer's naming for the table and is made unique within the book,
      // so an existing sheet is not overwritten.
      host::WorksheetPtr sheet = AddUniqueSheet(*book, odbc::OdbcImporter::SheetNameFor(item));
      if (!sheet) return Msg(8129, "The table's sheet could not be made: ") + item.table;
      WriteSourceRows(*sheet, source->Columns(), source->SampleCells());
      sheet->Activate();
      sheet_ = sheet->Name();
    }
    book_ = book;
  } catch (const host::HostError& e) {
    // book_ was reset by the Close above and is not set yet, so a later Close deletes nothing.
    sheet_.clear();
    return Msg(8129, "The table's sheet could not be made: ") + e.what();
  }
  source_ = std::move(source);
  // Made last, over the kept source, which must outlive it; Close releases them in the reverse
  // order.
  scope_ = std::make_unique<InPlaceSourceScope>(*source_);
  Log({"InPlaceTableSession: ", source_->SourceLine()});
  return std::string();
}

void InPlaceTableSession::Close() {
  scope_.reset();
  source_.reset();
  if (book_ && !sheet_.empty()) {
    try {
      // The book is checked first because it may have been closed meanwhile; a host error is only
      // logged, so Close always resets its state.
      if (book_->Exists()) RemoveSourceSheet(book_, sheet_);
    } catch (const host::HostError& e) {
      Log({"InPlaceTableSession: ", e.what()});
    }
  }
  book_.reset();
  sheet_.clear();
}

}  // namespace tf::dbsource
