#pragma once
// The benchmark workbook: one sheet of `rows` x 20 columns under a header row, the columns in
// turn numbers (two decimals), dates and texts (drawn from 5,000 distinct values, as codes and
// names repeat in real data). Deterministic.

#include <cstdint>
#include <memory>
#include <string>

#include "hosts/embedded/Book.h"

namespace tf::bench {

std::unique_ptr<embedded::Book> MakeBenchBook(std::int32_t rows = 65535);
// Writes the same workbook as a spreadsheet program would, with a shared-text table, straight
// through libxlsxwriter (not through our writer, whose files carry their texts in the cells):
// the input of the read benchmarks.
bool WriteSharedTextWorkbook(const std::string& path, std::int32_t rows = 65535);
// Writes the same sheet as semicolon-separated text with decimal commas, dots between
// thousands and day-first dates, as European systems export it.
bool WriteEuropeanCsv(const std::string& path, std::int32_t rows = 65535);
// Bytes the book's values take in memory: the cell records and the texts.
std::size_t ValueBytes(const embedded::Book& book);

}  // namespace tf::bench
