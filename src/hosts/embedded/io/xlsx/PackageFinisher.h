#pragma once
// Finishes a package libxlsxwriter has written (without cells): the workbook part gets the 1904 flag, code
// name, workbook protection, very hidden sheets and the book's defined names as they are; the
// document properties are written whole; the styles part gets the quote prefixes, theme
// colours and the default font, and the theme part the book's own theme; the kept tables
// become parts of their sheets and the links to other workbooks parts of the workbook; each sheet part gets its SheetPatch and its cells (SheetDataWriter), and the shared texts are added. The package is written again with the changed parts.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/embedded/Book.h"
#include "hosts/embedded/WorkbookFileIo.h"
#include "hosts/embedded/io/xlsx/SheetDataWriter.h"
#include "hosts/embedded/io/xlsx/SheetPatch.h"
#include "hosts/embedded/io/xlsx/TablePlan.h"

namespace tf::embedded::io {

class PackageEditor;

class PackageFinisher {
 public:
  PackageFinisher(const Book& book, bool macroEnabled, StylesPatch styles, const TablePlan& tables)
      : book_(book), macroEnabled_(macroEnabled), styles_(std::move(styles)), tables_(tables) {}

  // Edits the package at `path`: each sheet part gets its patch (released once applied) and its
  // cells from `cells`, and the shared texts are added. Throws IoError or IoCancelled.
  void Finish(const std::string& path, std::vector<SheetPatch>& patches, const SheetDataWriter& cells, const FileProgress& progress);

 private:
  // `links`: the relationship ids of the links to other workbooks, in their order.
  std::string PatchWorkbookPart(std::string_view xml, const std::vector<std::string>& links) const;
  // Writes the book's links to other workbooks as they were read; their relationship ids.
  std::vector<std::string> AddExternalLinks(PackageEditor& editor) const;
  std::string CorePart() const;
  std::string AppPart() const;
  static std::string PatchSheetPart(std::string_view xml, const SheetPatch& patch);
  std::string PatchStylesPart(std::string_view xml) const;
  bool CommentsNeedPreserve() const;
  // Adds a relationship to a part's relationships (made when missing) and, unless empty, the
  // content type of the new part; returns the relationship's id.
  static std::string AddPart(PackageEditor& editor, const std::string& rels, const std::string& partName, const std::string& target,
                             const std::string& type, const std::string& contentType, bool external = false);
  static void AddSharedTextsPart(PackageEditor& editor);
  // Writes the kept tables as parts of their sheets; each sheet's patch gets their ids.
  void AddTables(PackageEditor& editor, std::vector<SheetPatch>& patches) const;
  static std::string PreserveTexts(std::string_view xml);

  const Book& book_;
  bool macroEnabled_;
  StylesPatch styles_;
  const TablePlan& tables_;
};

}  // namespace tf::embedded::io
