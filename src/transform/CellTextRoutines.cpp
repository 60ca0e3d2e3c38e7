#include "transform/CellTextRoutines.h"

#include "base/Text.h"
#include "base/Utf8.h"

namespace tf {

namespace {

std::string ProperPieces(std::string_view text) {
  // Pieces between single blanks; each is joined back with one blank after it, so a run of n
  // blanks (n - 1 empty pieces) comes back as n blanks.
  std::string out;
  out.reserve(text.size() + 1);
  std::size_t start = 0;
  while (true) {
    const std::size_t blank = text.find(' ', start);
    const std::string_view piece = text.substr(start, blank == std::string_view::npos ? std::string_view::npos : blank - start);
    if (!piece.empty()) {
      std::size_t offset = 0;
      const char32_t first = DecodeChar(piece, offset);
      AppendChar(out, TitleChar(first));
      out += ToLower(piece.substr(offset));
    }
    out += ' ';
    if (blank == std::string_view::npos) break;
    start = blank + 1;
  }
  return Trim(out);
}

bool Keeps(unsigned char c, int mode) {
  const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  const bool digit = c >= '0' && c <= '9';
  switch (mode) {
    case 1: return letter;
    case 2: return digit;
    case 3: return letter || digit;
    default: return true;
  }
}

}  // namespace

std::string BlanksRoutine(std::string_view text, int mode) {
  switch (mode) {
    case 0: return TrimLeft(text);
    case 1:
    case 2: return Trim(text);
    case 3: {
      std::string out;
      out.reserve(text.size());
      for (char c : text) {
        if (c != ' ') out += c;
      }
      return out;
    }
    case 4: {
      std::string out;
      out.reserve(text.size());
      for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ' ' && !out.empty() && out.back() == ' ') continue;
        out += text[i];
      }
      return out;
    }
    default: return std::string(text);
  }
}

std::string CaseRoutine(std::string_view text, int mode) {
  switch (mode) {
    case 0: return ToLower(text);
    case 1: return ToUpper(text);
    case 2: return ProperPieces(text);
    default: return std::string(text);
  }
}

std::string CharactersRoutine(std::string_view text, int mode) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (Keeps(static_cast<unsigned char>(c), mode)) out += c;
  }
  return out;
}

std::string PrintableRoutine(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 32 && b <= 126) out += c;
  }
  return out;
}

}  // namespace tf
