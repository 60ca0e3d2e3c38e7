/*
 * Only construction, the teardown log and Init are defined here. Init forwards its arguments to
 * the record and reports true whatever the record does.
 */
#include "table/clsExcelWriter.h"

#include "addin/TraceLog.h"

namespace tf {

clsExcelWriter::clsExcelWriter() { Log("+clsExcelWriter"); }

clsExcelWriter::~clsExcelWriter() { Log("-clsExcelWriter"); }

bool clsExcelWriter::Init(std::int32_t blockRows, std::int32_t columns, host::WorksheetPtr sheet,
                          std::int32_t startRow, std::int32_t firstColumn) {
  record_.Init(blockRows, columns, std::move(sheet), startRow, firstColumn);
  return true;
}

}  // namespace tf
