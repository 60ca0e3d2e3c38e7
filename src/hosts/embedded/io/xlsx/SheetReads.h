#pragma once
// Reads the worksheet parts of a workbook, one after the other or side by side on the
// machine's cores. Read side by side, each sheet keeps its warnings and its own texts apart
// (the workbook's string pool is not shared between threads); TakeTexts then moves a sheet's
// texts into the workbook's pool, in sheet order, so the ids are those of a read in one pass.
// Progress is reported, and cancelled, from the calling thread only.

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "hosts/embedded/Book.h"
#include "hosts/embedded/io/WarningList.h"
#include "hosts/embedded/io/package/Package.h"
#include "hosts/embedded/io/package/Relationships.h"
#include "hosts/embedded/io/xlsx/WorksheetReader.h"

namespace tf::embedded::io {

// One worksheet part to read, and what its reading leaves for later.
struct SheetJob {
  std::size_t entry = 0;  // its place in the workbook part's list of sheets
  Sheet* sheet = nullptr;
  std::string part;
  std::string label;  // for messages: sheet "Data"
  std::uint64_t size = 0;
  Relationships rels;
  WarningList warnings;
  std::unique_ptr<StringPool> texts;  // the sheet's own texts, when read beside others
  bool ownTexts = false;              // some cell refers to them
  std::string vmlPart;
  std::vector<std::string> tableParts;
};

class SheetReads {
 public:
  // `context` gives the shared tables, limits and counters; each sheet gets its own warnings
  // (and texts, side by side).
  SheetReads(Package& package, int maxDepth, const SheetReadContext& context)
      : package_(package), maxDepth_(maxDepth), context_(context) {}

  // Reads one sheet on this thread; `progress` is told the part's bytes read so far.
  void ReadOne(SheetJob& job, const std::function<void(std::uint64_t)>& progress) const;
  // Reads every sheet on worker threads; `progress` (called on this thread) is told the bytes
  // read so far over all of them, and may throw to cancel. Throws the failure of the first
  // sheet in order that failed, as a read in one pass would.
  void ReadSideBySide(std::vector<SheetJob>& jobs, const std::function<void(std::uint64_t)>& progress) const;
  // Moves a sheet's own texts into the workbook's pool and gives its cells their ids there.
  static void TakeTexts(SheetJob& job, StringPool& pool);

 private:
  void Read(SheetJob& job, const SheetReadContext& context, const std::function<void(std::uint64_t)>& progress) const;

  Package& package_;
  int maxDepth_;
  SheetReadContext context_;
};

}  // namespace tf::embedded::io
