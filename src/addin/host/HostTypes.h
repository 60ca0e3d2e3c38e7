#pragma once
// Plain data that host operations take or return: sort specifications, find options, and the
// entries of a sheet's comments, hyperlinks and format-condition collections and of a
// workbook's document properties.

#include <cstdint>
#include <string>
#include <vector>

#include "addin/host/Area.h"
#include "addin/host/Constants.h"
#include "base/Variant.h"

namespace tf::host {

// One key of a range sort: the sheet column (for a top-to-bottom sort) or sheet row (for a
// left-to-right sort) that holds the key, and its order.
struct SortKey {
  std::int32_t index = 0;
  SortOrder order = SortOrder::Ascending;
};

// Range.Sort: up to three keys per call; the sort is stable, so a multi-pass sort keeps the
// order of earlier passes among rows whose keys are equal.
struct SortSpec {
  std::vector<SortKey> keys;
  SortHeader header = SortHeader::No;
  bool matchCase = false;
  SortOrientation orientation = SortOrientation::Rows;
};

struct FindOptions {
  FindLookIn lookIn = FindLookIn::Values;
  LookAt lookAt = LookAt::Part;
  SearchOrder order = SearchOrder::ByRows;
  SearchDirection direction = SearchDirection::Next;
  bool matchCase = false;
  // The search starts after this cell (default: the range's first cell, so that cell is
  // searched last, as the host does).
  bool hasAfter = false;
  std::int32_t afterRow = 0;
  std::int32_t afterCol = 0;
};

struct CommentInfo {
  std::int32_t row = 1;  // the cell the comment belongs to (Comment.Parent)
  std::int32_t col = 1;
  std::string author;
  std::string text;
};

struct HyperlinkInfo {
  Area area;
  std::string address;     // outside target (URL, file), empty for a place in the workbook
  std::string subAddress;  // place in the workbook ("Sheet1!A1")
  std::string textToDisplay;
  std::string screenTip;
};

struct FormatConditionInfo {
  FormatConditionType type = FormatConditionType::Expression;
  FormatConditionOperator op = FormatConditionOperator::None;
  std::string formula1;  // with its "="
  std::string formula2;
  std::vector<Area> appliesTo;
};

// A document property: built-in ones under the host's names ("Title", "Author",
// "Creation Date" ...), custom ones under theirs.
struct DocumentProperty {
  std::string name;
  Variant value;
};

}  // namespace tf::host
