#include "transform/CellTextRoutines.h"

#include <algorithm>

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

bool BlanksInPlace(std::string& text, int mode) {
  const std::size_t before = text.size();
  switch (mode) {
    case 0: text.erase(0, std::min(text.find_first_not_of(' '), text.size())); break;
    case 1:
    case 2: {
      const std::size_t last = text.find_last_not_of(' ');
      text.erase(last == std::string::npos ? 0 : last + 1);
      text.erase(0, std::min(text.find_first_not_of(' '), text.size()));
      break;
    }
    case 3: std::erase(text, ' '); break;
    case 4: {
      const auto end = std::unique(text.begin(), text.end(), [](char a, char b) { return a == ' ' && b == ' '; });
      text.erase(end, text.end());
      break;
    }
    default: break;
  }
  return text.size() != before;
}

std::string BlanksRoutine(std::string_view text, int mode) {
  std::string out(text);
  BlanksInPlace(out, mode);
  return out;
}

std::string CaseRoutine(std::string_view text, int mode) {
  switch (mode) {
    case 0: return ToLower(text);
    case 1: return ToUpper(text);
    case 2: return ProperPieces(text);
    default: return std::string(text);
  }
}

bool CharactersInPlace(std::string& text, int mode) {
  const std::size_t before = text.size();
  std::erase_if(text, [mode](char c) { return !Keeps(static_cast<unsigned char>(c), mode); });
  return text.size() != before;
}

bool PrintableInPlace(std::string& text) {
  const std::size_t before = text.size();
  std::erase_if(text, [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return b < 32 || b > 126;
  });
  return text.size() != before;
}

namespace {

// True when every character of the text is ASCII or a letter of U+00C0 to U+00FE (two bytes,
// 0xC3 then 0x80 to 0xBE): those change case by one bit in their last byte, as the text core
// maps them, and stay two bytes. Anything else (U+00FF, whose capital is U+0178, the micro sign,
// other scripts, broken sequences) goes through the text core.
bool Latin1Letters(const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) continue;
    if (b != 0xC3 || i + 1 == text.size()) return false;
    const auto next = static_cast<unsigned char>(text[++i]);
    if (next < 0x80 || next > 0xBE) return false;
  }
  return true;
}

bool Ascii(const std::string& text) {
  unsigned char all = 0;
  for (const char c : text) all |= static_cast<unsigned char>(c);
  return all < 0x80;
}

// An ASCII text, byte by byte without branches: letters of mixed case would make a branch
// guess wrong every few bytes.
bool AsciiCaseInPlace(std::string& text, int mode) {
  unsigned char differs = 0;
  unsigned char before = ' ';
  for (char& c : text) {
    const auto b = static_cast<unsigned char>(c);
    const bool up = mode == 1 || (mode == 2 && before == ' ');
    before = b;
    const bool lower = static_cast<unsigned char>(b - 'a') < 26;
    const bool upper = static_cast<unsigned char>(b - 'A') < 26;
    const auto mapped = static_cast<unsigned char>(up ? b - (lower ? 32 : 0) : b + (upper ? 32 : 0));
    differs |= static_cast<unsigned char>(mapped ^ b);
    c = static_cast<char>(mapped);
  }
  bool changed = differs != 0;
  if (mode == 2) changed = BlanksInPlace(text, 2) || changed;  // the ends are trimmed
  return changed;
}

}  // namespace

bool CaseInPlace(std::string& text, int mode) {
  if (mode >= 0 && mode <= 2 && Ascii(text)) return AsciiCaseInPlace(text, mode);
  if (mode < 0 || mode > 2 || !Latin1Letters(text)) {
    std::string out = CaseRoutine(text, mode);
    if (out == text) return false;
    text = std::move(out);
    return true;
  }
  bool changed = false;
  char before = ' ';
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    char& c = text[i];
    // ProperCase: the first character of each piece between blanks up, the rest down.
    const bool up = mode == 1 || (mode == 2 && before == ' ');
    before = c;
    if (static_cast<unsigned char>(c) == 0xC3) {
      // À..Þ (but the multiplication sign) and à..þ (but the division sign); ß has no
      // one-character capital and stays.
      char& low = text[++i];
      before = low;
      const auto b = static_cast<unsigned char>(low);
      const bool capital = b <= 0x9E && b != 0x97;
      const bool small = b >= 0xA0 && b != 0xB7;
      if (up && small) low = static_cast<char>(b - 0x20);
      else if (!up && capital) low = static_cast<char>(b + 0x20);
      else continue;
      changed = true;
      continue;
    }
    const char mapped = up ? (c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c)
                           : (c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c);
    changed = changed || mapped != c;
    c = mapped;
  }
  if (mode == 2) changed = BlanksInPlace(text, 2) || changed;  // the ends are trimmed
  return changed;
}

namespace {

template <int Mode>
unsigned char MapByte(unsigned char b, unsigned char before) {
  // ProperCase: up after a blank or at the start (the byte before the first is taken as a blank).
  const bool up = Mode == 1 || (Mode == 2 && before == ' ');
  const bool lower = static_cast<unsigned char>(b - 'a') < 26;
  const bool upper = static_cast<unsigned char>(b - 'A') < 26;
  return static_cast<unsigned char>(up ? b - (lower ? 32 : 0) : b + (upper ? 32 : 0));
}

// No branch per byte and nothing carried from byte to byte but through the source, so the loop
// runs many bytes at once; `all` gathers every byte (a byte beyond ASCII sends the text the long
// way) and `differs` every change.
template <int Mode>
void MapAscii(const unsigned char* src, unsigned char* dst, std::size_t n, unsigned char& all, unsigned char& differs) {
  if (n == 0) return;
  unsigned char a = src[0];
  dst[0] = MapByte<Mode>(src[0], ' ');
  auto d = static_cast<unsigned char>(dst[0] ^ src[0]);
  for (std::size_t i = 1; i < n; ++i) {
    const unsigned char mapped = MapByte<Mode>(src[i], src[i - 1]);
    a |= src[i];
    d |= static_cast<unsigned char>(mapped ^ src[i]);
    dst[i] = mapped;
  }
  all = a;
  differs = d;
}

}  // namespace

bool CaseInto(std::string_view text, std::string& out, int mode) {
  if (mode < 0 || mode > 2) {
    out.assign(text);
    return false;
  }
  // ProperCase trims blanks off the ends; mapping the rest alone gives the same text, as its
  // first character follows a blank or the start either way.
  std::size_t first = 0, last = text.size();
  if (mode == 2) {
    while (first < last && text[first] == ' ') ++first;
    while (last > first && text[last - 1] == ' ') --last;
  }
  const std::size_t n = last - first;
  out.resize(n);
  const auto* src = reinterpret_cast<const unsigned char*>(text.data() + first);
  auto* dst = reinterpret_cast<unsigned char*>(out.data());
  unsigned char all = 0, differs = 0;
  switch (mode) {
    case 0: MapAscii<0>(src, dst, n, all, differs); break;
    case 1: MapAscii<1>(src, dst, n, all, differs); break;
    default: MapAscii<2>(src, dst, n, all, differs); break;
  }
  if (all < 0x80) return differs != 0 || n != text.size();
  out.assign(text);
  return CaseInPlace(out, mode);
}

bool CharactersInto(std::string_view text, std::string& out, int mode) {
  out.resize(text.size());
  char* dst = out.data();
  std::size_t kept = 0;
  // Every byte is stored and the count moves only past the kept ones: no branch to guess.
  for (const char c : text) {
    dst[kept] = c;
    kept += Keeps(static_cast<unsigned char>(c), mode) ? 1 : 0;
  }
  out.resize(kept);
  return kept != text.size();
}

std::string CharactersRoutine(std::string_view text, int mode) {
  std::string out(text);
  CharactersInPlace(out, mode);
  return out;
}

std::string PrintableRoutine(std::string_view text) {
  std::string out(text);
  PrintableInPlace(out);
  return out;
}

}  // namespace tf
