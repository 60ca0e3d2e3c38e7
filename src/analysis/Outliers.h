#pragma once
// The outlier step of the Stats command, per analysed column, given the column's mean and
// population standard deviation: an added column of standard scores, and tags on the rows that
// lie more than k standard deviations from the mean. An empty cell counts as 0 in both; a cell
// that is not numeric is skipped.

#include <cstdint>
#include <string>

namespace tf {

class clsWorksheetSchema;

// The added column's name: the column's name, "_" and the word "Outlier".
std::string OutlierColumnName(const std::string& columnName);

// Adds the column "<name>_Outlier" to the table (before a tag column) holding
// (x - mean) / popStdDev for each data row, formatted "#,##0.00", with a description comment
// on its header cell. With a standard deviation of 0 the scores are the error value #DIV/0!,
// as the same formula on the sheet would give. The schema is initialised again; returns the
// new column's number.
std::int32_t AddOutlierColumn(clsWorksheetSchema& schema, std::int32_t col, double mean, double popStdDev);

// Tags every data row whose |x - mean| > k * popStdDev (strictly) with the tag mark; tags the
// rows already had stay. The tag column is appended when missing. Returns the number of rows
// the test held for.
std::int32_t TagOutliers(clsWorksheetSchema& schema, std::int32_t col, double mean, double popStdDev, double k);

}  // namespace tf
