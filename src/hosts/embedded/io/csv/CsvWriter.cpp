#include "hosts/embedded/io/csv/CsvWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/Convert.h"
#include "base/DateSerial.h"
#include "hosts/embedded/io/IoCancelled.h"
#include "hosts/embedded/io/IoError.h"

namespace tf::embedded::io {

namespace {

std::string DateText(double serial) {
  const DateParts p = SplitSerial(serial);
  char buf[40];
  const bool hasTime = p.hour != 0 || p.minute != 0 || p.second != 0;
  if (std::floor(serial) == 0.0 && hasTime) {
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", p.hour, p.minute, p.second);
  } else if (hasTime) {
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", p.year, p.month, p.day, p.hour, p.minute, p.second);
  } else {
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", p.year, p.month, p.day);
  }
  return buf;
}

void AppendField(std::string& out, std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
    out.append(text);
    return;
  }
  out.push_back('"');
  for (char c : text) {
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
}

}  // namespace

std::string CsvWriter::Write(const Sheet& sheet, const FileProgress& progress) {
  std::string out;
  if (!sheet.HasUsedCells()) return out;
  const Area used = sheet.UsedArea();
  for (std::int32_t r = 1; r <= used.row2; ++r) {
    for (std::int32_t c = 1; c <= used.col2; ++c) {
      if (c > 1) out.push_back(',');
      const Cell& cell = sheet.At(r, c);
      if (!cell.HasValue()) continue;
      const Variant v = sheet.ValueOf(cell);
      switch (v.Type()) {
        case VarType::Date: AppendField(out, DateText(v.Number())); break;
        case VarType::Double:
        case VarType::Currency: out += GeneralNumberText(v.Number()); break;
        case VarType::String: AppendField(out, v.Text()); break;
        case VarType::Boolean: out += v.Bool() ? "TRUE" : "FALSE"; break;
        case VarType::Error: out += ErrorText(v.Error()); break;
        case VarType::Empty: break;
      }
    }
    out += "\r\n";
    if ((r & 4095) == 0 && progress && !progress(static_cast<double>(r) / used.row2)) throw IoCancelled();
  }
  const bool ascii = std::all_of(out.begin(), out.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (!ascii) out.insert(0, "\xEF\xBB\xBF");
  return out;
}

}  // namespace tf::embedded::io
