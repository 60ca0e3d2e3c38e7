#pragma once
// The resident session's wire between the extension and tallyframe-calc --serve: a request is
// the count of arguments on a line, then each argument as its length in bytes on a line and its
// bytes; the reply is the exit status and the length of what the command said on a line, then
// those bytes. Lengths let an argument or a message carry any byte, line breaks included.
// Header-only: the extension's component links nothing of the program.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tf::app::framing {

// Reads a decimal number ended by a line break from `next` (a function giving one byte, or -1
// at the end); false at the end or on anything else. Bounded: a request is never huge.
template <typename NextByte>
bool ReadNumber(NextByte&& next, std::size_t& value) {
  value = 0;
  int digits = 0;
  for (;;) {
    const int c = next();
    if (c == '\n') return digits > 0;
    if (c < '0' || c > '9' || ++digits > 9) return false;
    value = value * 10 + static_cast<std::size_t>(c - '0');
  }
}

template <typename NextByte>
bool ReadText(NextByte&& next, std::size_t length, std::string& text) {
  text.clear();
  // The length is the sender's word: memory grows with the bytes that really come.
  text.reserve(length < 65536 ? length : 65536);
  for (std::size_t i = 0; i < length; ++i) {
    const int c = next();
    if (c < 0) return false;
    text.push_back(static_cast<char>(c));
  }
  return true;
}

constexpr std::size_t kMaxArguments = 4096;

template <typename NextByte>
bool ReadRequest(NextByte&& next, std::vector<std::string>& args) {
  args.clear();
  std::size_t count = 0;
  if (!ReadNumber(next, count) || count > kMaxArguments) return false;
  for (std::size_t i = 0; i < count; ++i) {
    std::size_t length = 0;
    std::string a;
    if (!ReadNumber(next, length) || !ReadText(next, length, a)) return false;
    args.push_back(std::move(a));
  }
  return true;
}

inline std::string Request(const std::vector<std::string>& args) {
  std::string out = std::to_string(args.size());
  out += '\n';
  for (const std::string& a : args) {
    out += std::to_string(a.size());
    out += '\n';
    out += a;
  }
  return out;
}

inline std::string Reply(int status, const std::string& said) {
  std::string out = std::to_string(status < 0 ? 0 : status);
  out += ' ';
  out += std::to_string(said.size());
  out += '\n';
  out += said;
  return out;
}

// The status and what was said; false when the reply is cut short or malformed.
template <typename NextByte>
bool ReadReply(NextByte&& next, int& status, std::string& said) {
  std::size_t code = 0;
  int digits = 0;
  for (int c = next();; c = next()) {
    if (c == ' ' && digits > 0) break;
    if (c < '0' || c > '9' || ++digits > 4) return false;
    code = code * 10 + static_cast<std::size_t>(c - '0');
  }
  std::size_t length = 0;
  if (!ReadNumber(next, length)) return false;
  status = static_cast<int>(code);
  return ReadText(next, length, said);
}

}  // namespace tf::app::framing
