#pragma once
// The file layer of the embedded engine: opens .xlsx/.xlsm and .csv (.txt, .tsv) files into a
// Book and saves a Book as .xlsx, .xlsm or .csv, safely. Every failure comes back as a
// FileResult naming the file and the reason; nothing throws out of it, nothing is written
// when reading, and a save never damages the file that was there.
//
//   tf::embedded::io::InstallFileLayer();   // once at start-up: the engine opens and saves through it

#include <string>

#include "hosts/embedded/WorkbookFileIo.h"
#include "hosts/embedded/io/CsvOptions.h"
#include "hosts/embedded/io/ReadLimits.h"

namespace tf::embedded::io {

class FileLayer : public WorkbookFileIo {
 public:
  explicit FileLayer(ReadLimits limits = {}, CsvOptions csv = {}) : limits_(limits), csv_(csv) {}

  FileResult Load(const std::string& path, Book& book, const FileProgress& progress) override;
  FileResult Save(const Book& book, const std::string& path, const FileProgress& progress) override;

  const ReadLimits& Limits() const { return limits_; }
  // How delimited text is read (by default its values decide).
  void SetCsvOptions(const CsvOptions& csv) { csv_ = csv; }

 private:
  ReadLimits limits_;
  CsvOptions csv_;
};

// The process's file layer, installed as the engine's default (EngineServices); `csv` says how
// the delimited text it opens is read.
void InstallFileLayer(const CsvOptions& csv = {});

}  // namespace tf::embedded::io
