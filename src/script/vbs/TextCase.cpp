/*
 * Provides the two compare modes, binary and text, together with Windows-1252 code conversion.
 * Binary mode compares UTF-16 code units directly, and text mode hands the work to the shared
 * folding and ordering routines.
 */
#include "script/vbs/TextCase.h"

#include "base/TextCase.h"
#include "base/TextDecoding.h"
#include "base/TextOrder.h"

namespace tf::vbs {

int CompareText(std::u16string_view a, std::u16string_view b, bool ignoreCase) {
  if (ignoreCase) return CompareNoCase(a, b);
  const int c = a.compare(b);
  // Normalises compare's sign to exactly -1, 0 or 1.
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

std::size_t FindText(std::u16string_view hay, std::u16string_view needle, std::size_t from, bool ignoreCase) {
  // An empty needle matches at `from` itself, or nowhere once `from` is past the end.
  if (needle.empty()) return from <= hay.size() ? from : std::u16string::npos;
  if (!ignoreCase) return hay.find(needle, from);
  return FoldCase(hay).find(FoldCase(needle), from);
}

std::size_t FindTextRev(std::u16string_view hay, std::u16string_view needle, std::size_t lastStart, bool ignoreCase) {
  // A needle longer than the haystack cannot match, so this returns npos early.
  if (needle.size() > hay.size()) return std::u16string::npos;
  if (!ignoreCase) return hay.rfind(needle, lastStart);
  return FoldCase(hay).rfind(FoldCase(needle), lastStart);
}

char16_t CharFromAnsi(int code) { return static_cast<char16_t>(Windows1252ToChar(static_cast<unsigned char>(code))); }

int AnsiFromChar(char16_t c) {
  const int code = CharToWindows1252(c);
  // Characters the code page lacks read as '?', which is 63.
  return code < 0 ? '?' : code;
}

}  // namespace tf::vbs
