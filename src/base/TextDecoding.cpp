#include "base/TextDecoding.h"

#include <algorithm>

#include "base/Utf8.h"

namespace tf {

namespace {

constexpr char32_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

std::string FromUtf16(std::string_view bytes, bool littleEndian) {
  std::u16string units;
  units.reserve(bytes.size() / 2);
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto b0 = static_cast<unsigned char>(bytes[i]);
    const auto b1 = static_cast<unsigned char>(bytes[i + 1]);
    units.push_back(static_cast<char16_t>(littleEndian ? (b0 | (b1 << 8)) : ((b0 << 8) | b1)));
  }
  return Utf16ToUtf8(units);
}

// Re-encodes UTF-8 that has invalid bytes, each ill-formed part as U+FFFD.
std::string Sanitised(std::string_view bytes) {
  if (IsValidUtf8(bytes)) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size() + 8);
  std::size_t i = 0;
  while (i < bytes.size()) AppendChar(out, DecodeChar(bytes, i));
  return out;
}

}  // namespace

char32_t Windows1252ToChar(unsigned char byte) {
  return byte >= 0x80 && byte < 0xA0 ? kCp1252High[byte - 0x80] : static_cast<char32_t>(byte);
}

int CharToWindows1252(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
  for (int i = 0; i < 32; ++i)
    if (kCp1252High[i] == c) return 0x80 + i;
  return -1;
}

std::string DecodeTextFile(std::string_view bytes, std::string& encoding) {
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    encoding = "UTF-8";
    return Sanitised(bytes.substr(3));
  }
  if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFF\xFE") {
    encoding = "UTF-16LE";
    return FromUtf16(bytes.substr(2), true);
  }
  if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFE\xFF") {
    encoding = "UTF-16BE";
    return FromUtf16(bytes.substr(2), false);
  }
  // UTF-16 without a mark: text of Latin letters has a zero in every other byte.
  if (bytes.size() >= 4) {
    std::size_t evenZeros = 0, oddZeros = 0;
    const std::size_t sample = std::min<std::size_t>(bytes.size() & ~std::size_t{1}, 4096);
    for (std::size_t i = 0; i < sample; i += 2) {
      if (bytes[i] == '\0') ++evenZeros;
      if (bytes[i + 1] == '\0') ++oddZeros;
    }
    if (oddZeros * 10 > sample * 4 && evenZeros == 0) {
      encoding = "UTF-16LE";
      return FromUtf16(bytes, true);
    }
    if (evenZeros * 10 > sample * 4 && oddZeros == 0) {
      encoding = "UTF-16BE";
      return FromUtf16(bytes, false);
    }
  }
  if (IsValidUtf8(bytes)) {
    encoding = "UTF-8";
    return std::string(bytes);
  }
  encoding = "Windows-1252";
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8);
  for (char ch : bytes) AppendChar(out, Windows1252ToChar(static_cast<unsigned char>(ch)));
  return out;
}

}  // namespace tf
