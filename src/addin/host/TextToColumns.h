#pragma once
// Range.TextToColumns: a column of texts split into fields at delimiters, each field entered as
// typed input, kept as text, read as a date whose day, month and year come in a given order,
// or left out. The fields of a row go to the destination's columns from left to right.

#include <string>
#include <vector>

namespace tf::host {

// The reading of one field, numbered as the host's xlColumnDataType.
enum class ColumnDataType : int {
  General = 1,  // as typed input: numbers, dates (month first), booleans, formulas, text
  Text = 2,     // the text as it is; its cell gets the text format "@"
  MDY = 3,
  DMY = 4,
  YMD = 5,
  MYD = 6,
  DYM = 7,
  YDM = 8,
  Skip = 9  // not written: the next field takes its place
};

struct TextToColumnsSpec {
  // Every character here ends a field (tab, ";", ",", " " or any other); none: each text is
  // one field.
  std::string delimiters;
  // A run of delimiters ends one field instead of leaving empty fields between them.
  bool consecutiveDelimiter = false;
  // Fields may be enclosed in this character (doubled inside to stand for itself); '\0': none.
  char textQualifier = '"';
  // The reading of field 1, 2 ...; fields beyond the list are General.
  std::vector<ColumnDataType> fieldTypes;
};

}  // namespace tf::host
