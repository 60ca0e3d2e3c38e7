#include "hosts/embedded/io/xml/XmlScanner.h"

#include <algorithm>
#include <cstring>

#include "base/Utf8.h"

namespace tf::embedded::io {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; }

// The classes of the bytes of a tag, looked up once per byte: those that end a name (white
// space, '/', '>', '=') and those a name may not hold (quotes, '<', '&').
constexpr unsigned char kEndsName = 1, kBadInName = 2;
struct ByteClasses {
  unsigned char of[256] = {};
  constexpr ByteClasses() {
    for (const char c : {' ', '\n', '\t', '\r', '/', '>', '='}) of[static_cast<unsigned char>(c)] = kEndsName;
    for (const char c : {'"', '\'', '<', '&'}) of[static_cast<unsigned char>(c)] = kBadInName;
  }
};
constexpr ByteClasses kClasses;

// Whether two short names are the same; names in workbook parts are a few bytes, where a
// call to memcmp costs more than the comparison.
bool SameName(const char* a, const char* b, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

bool EndsName(char c) { return kClasses.of[static_cast<unsigned char>(c)] == kEndsName; }

// A name may not start with these (nor hold quotes, '<' or '&').
bool BadNameStart(char c) { return c == '-' || c == '.' || (c >= '0' && c <= '9'); }

bool BadNameChar(char c) { return kClasses.of[static_cast<unsigned char>(c)] == kBadInName; }

// The first `c` in [p, end), or nullptr. What is looked for is mostly a few bytes away (the end
// of a cell's value or tag), where a loop beats the set-up of memchr; farther, memchr.
const char* FindByte(const char* p, const char* end, char c) {
  const char* const near = end - p > 24 ? p + 24 : end;
  for (; p < near; ++p) {
    if (*p == c) return p;
  }
  return p < end ? static_cast<const char*>(std::memchr(p, c, static_cast<std::size_t>(end - p))) : nullptr;
}

// Line ends in a stretch of the document: found with memchr, since most workbook parts have
// few or none.
std::uint64_t CountLines(const char* p, const char* end) {
  std::uint64_t n = 0;
  while (p < end) {
    const auto* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
    if (nl == nullptr) break;
    ++n;
    p = nl + 1;
  }
  return n;
}

}  // namespace

XmlScanner::XmlScanner(XmlScanSink& sink, std::size_t maxTextBytes, std::uint64_t maxTokenBytes)
    : sink_(sink), maxTextBytes_(maxTextBytes), maxTokenBytes_(maxTokenBytes) {
  UseCarry();
}

std::uint64_t XmlScanner::Line() const { return line_ + CountLines(base_, base_ + pos_); }

void XmlScanner::Error(const std::string& reason, std::size_t at) const {
  const std::size_t upto = std::min(at, size_);
  const auto line = line_ + static_cast<std::uint64_t>(std::count(base_, base_ + upto, '\n'));
  throw XmlScanError(reason, false, line);
}

void XmlScanner::Refuse(const std::string& reason) const { throw XmlScanError(reason, true, Line()); }

void XmlScanner::CheckUtf8(const char* p, const char* end, std::size_t at) const {
  const std::size_t bad = FirstInvalidUtf8(std::string_view(p, static_cast<std::size_t>(end - p)));
  if (bad != std::string_view::npos) Error("not valid UTF-8", at + bad);
}

void XmlScanner::Compact() {
  if (pos_ > 0) {
    line_ += CountLines(base_, base_ + pos_);
    buf_.erase(0, pos_);
    pos_ = 0;
  }
  UseCarry();
}

void XmlScanner::UseCarry() {
  base_ = buf_.data();
  size_ = buf_.size();
}

void XmlScanner::Feed(const char* data, std::size_t size, bool final) {
  Compact();
  const std::size_t freshAt = buf_.size();
  buf_.append(data, size);
  UseCarry();
  final_ = final;
  if (!started_) {
    if (size_ < 3 && !final) return;
    if (buf_.compare(0, 3, "\xEF\xBB\xBF") == 0) pos_ = 3;
    started_ = true;
  }
  // A token the last call left unfinished can only finish once the character that ends it (">"
  // for markup, "<" for text) arrives; scanning it again before that would make a long token
  // cost time quadratic in its length.
  if (stalled_ && !final) {
    const char closer = base_[pos_] == '<' ? '>' : '<';
    if (std::memchr(base_ + freshAt, closer, size_ - freshAt) == nullptr) {
      if (size_ - pos_ > maxTokenBytes_) {
        Refuse("it holds a single XML token larger than " + std::to_string(maxTokenBytes_ >> 20) + " MB");
      }
      return;
    }
  }
  stalled_ = false;
  ScanWindow();
  if (sink_.ScanStopped()) return;
  if (size_ - pos_ > maxTokenBytes_) {
    Refuse("it holds a single XML token larger than " + std::to_string(maxTokenBytes_ >> 20) + " MB");
  }
  if (!final) return;
  if (pos_ < size_) Error("unclosed token", pos_);
  if (!rootSeen_) Error("no element found", pos_);
  if (!openAt_.empty()) Error("the element <" + std::string(open_.c_str() + openAt_.back()) + "> is not closed", pos_);
}

void XmlScanner::ScanWindow() {
  while (pos_ < size_ && !sink_.ScanStopped()) {
    const bool done = base_[pos_] == '<' ? ScanMarkup() : ScanText();
    if (!done) {
      stalled_ = true;
      break;
    }
  }
}

void XmlScanner::FeedInPlace(char* data, std::size_t size, bool final) {
  // The end of the document is checked in the carry, where every token left must finish.
  if (final) return Feed(data, size, final);
  // A token the last call left unfinished (and the start, where the byte-order mark is looked
  // for) is finished in the carry: the new bytes are appended a stretch at a time until the
  // scan has moved on into them.
  std::size_t used = 0;
  for (std::size_t step = 4096; !started_ || size_ - pos_ > used; step *= 2) {
    if (used == size) return;
    const std::size_t take = std::min(step, size - used);
    Feed(data + used, take, false);
    used += take;
    if (sink_.ScanStopped()) return;
  }
  // What the carry still holds unscanned is the end of the bytes appended: scanned again where
  // it lies, with the rest of `data`.
  const std::size_t from = used - (size_ - pos_);
  line_ += CountLines(base_, base_ + pos_);
  buf_.clear();
  pos_ = 0;
  base_ = data + from;
  size_ = size - from;
  stalled_ = false;
  final_ = false;
  try {
    ScanWindow();
  } catch (...) {
    // The window is the caller's, gone after this call.
    Compact();
    throw;
  }
  // What is left unfinished is carried to the next call.
  line_ += CountLines(base_, base_ + pos_);
  buf_.assign(base_ + pos_, size_ - pos_);
  pos_ = 0;
  UseCarry();
  if (!sink_.ScanStopped() && size_ > maxTokenBytes_) {
    Refuse("it holds a single XML token larger than " + std::to_string(maxTokenBytes_ >> 20) + " MB");
  }
}

bool XmlScanner::ScanText() {
  const char* begin = base_ + pos_;
  const char* end = base_ + size_;
  const char* lt = FindByte(begin, end, '<');
  if (lt == nullptr) {
    if (!final_) return false;
    lt = end;
  }
  if (openAt_.empty()) {
    // Outside the root element only white space may stand.
    for (const char* p = begin; p < lt; ++p) {
      if (!IsSpace(*p)) Error(rootSeen_ ? "junk after the document element" : "text before the document element", pos_);
    }
  } else if (std::string* out = sink_.ScanTextTarget()) {
    AppendText(*out, begin, lt, false);
  }
  pos_ += static_cast<std::size_t>(lt - begin);
  return true;
}

// Appends character data: references decoded, line ends as "\n", UTF-8 checked.
void XmlScanner::AppendText(std::string& out, const char* p, const char* end, bool cdata) {
  // Cell values are short and plain ASCII: checked here without a call.
  unsigned char high = 0;
  for (const char* q = p; q < end; ++q) high |= static_cast<unsigned char>(*q);
  if (high & 0x80) CheckUtf8(p, end, static_cast<std::size_t>(p - base_));
  while (p < end) {
    const char* run = p;
    while (p < end && *p != '&' && *p != '\r') ++p;
    out.append(run, static_cast<std::size_t>(p - run));
    if (p == end) break;
    if (*p == '\r') {
      out.push_back('\n');
      p += (p + 1 < end && p[1] == '\n') ? 2 : 1;
    } else if (cdata) {
      out.push_back(*p++);
    } else {
      p = Reference(p, end, out);
    }
  }
  if (out.size() > maxTextBytes_) Refuse("it holds a text longer than " + std::to_string(maxTextBytes_ >> 20) + " MB");
}

// Appends an attribute value: references decoded, white space characters as spaces.
void XmlScanner::AppendValue(std::string& out, const char* p, const char* end) {
  while (p < end) {
    const char c = *p;
    if (c == '&') {
      p = Reference(p, end, out);
    } else if (c == '\r' || c == '\n' || c == '\t') {
      out.push_back(' ');
      p += (c == '\r' && p + 1 < end && p[1] == '\n') ? 2 : 1;
    } else {
      out.push_back(c);
      ++p;
    }
  }
}

// Decodes the reference at p ('&'); returns the position after its ';'.
const char* XmlScanner::Reference(const char* p, const char* end, std::string& out) {
  const std::size_t at = static_cast<std::size_t>(p - base_);
  const auto* semi = static_cast<const char*>(std::memchr(p, ';', static_cast<std::size_t>(std::min<std::ptrdiff_t>(end - p, 12))));
  if (semi == nullptr) Error("an '&' that does not start a reference", at);
  const std::string_view name(p + 1, static_cast<std::size_t>(semi - p - 1));
  if (name == "lt") out.push_back('<');
  else if (name == "gt") out.push_back('>');
  else if (name == "amp") out.push_back('&');
  else if (name == "apos") out.push_back('\'');
  else if (name == "quot") out.push_back('"');
  else if (name.size() >= 2 && name[0] == '#') {
    const bool hex = name[1] == 'x';
    const std::string_view digits = name.substr(hex ? 2 : 1);
    std::uint32_t cp = 0;
    if (digits.empty() || digits.size() > 8) Error("a bad character reference", at);
    for (char d : digits) {
      std::uint32_t v;
      if (d >= '0' && d <= '9') v = static_cast<std::uint32_t>(d - '0');
      else if (hex && d >= 'a' && d <= 'f') v = static_cast<std::uint32_t>(d - 'a' + 10);
      else if (hex && d >= 'A' && d <= 'F') v = static_cast<std::uint32_t>(d - 'A' + 10);
      else Error("a bad character reference", at);
      cp = cp * (hex ? 16 : 10) + v;
    }
    const bool allowed = cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) ||
                         (cp >= 0xE000 && cp <= 0xFFFD) || (cp >= 0x10000 && cp <= 0x10FFFF);
    if (!allowed) Error("a reference to an invalid character number", at);
    AppendChar(out, static_cast<char32_t>(cp));
  } else {
    Error("a reference to an undefined entity", at);
  }
  return semi + 1;
}

bool XmlScanner::ScanMarkup() {
  if (pos_ + 1 >= size_) {
    if (final_) Error("unclosed token", pos_);
    return false;
  }
  const char next = base_[pos_ + 1];
  if (next == '/') return ScanEndTag();
  if (next == '?' || next == '!') return ScanSpecial();
  return ScanStartTag();
}

bool XmlScanner::ScanStartTag() {
  char* const base = base_;
  const std::size_t size = size_;
  const std::size_t start = pos_;
  std::size_t q = pos_ + 1;
  if (BadNameStart(base[q]) || EndsName(base[q]) || BadNameChar(base[q])) Error("a start tag without a proper name", q);
  while (q < size && kClasses.of[static_cast<unsigned char>(base[q])] == 0) ++q;
  if (q < size && BadNameChar(base[q])) Error("a bad character in a name", q);
  if (q >= size) return final_ ? (Error("unclosed token", start), false) : false;
  if (base[q] == '=') Error("a bad character in a name", q);
  const std::size_t nameEnd = q;
  attributes_.clear();
  bool selfClosing = false;
  while (true) {
    const std::size_t before = q;
    while (q < size && IsSpace(base[q])) ++q;
    if (q >= size) return final_ ? (Error("unclosed token", start), false) : false;
    const char c = base[q];
    if (c == '>') break;
    if (c == '/') {
      if (q + 1 >= size) return final_ ? (Error("unclosed token", start), false) : false;
      if (base[q + 1] != '>') Error("a '/' in a tag that does not close it", q);
      selfClosing = true;
      ++q;
      break;
    }
    if (q == before) Error("attributes not separated by white space", q);
    // Filled in place: a record copied in whole after being written in parts stalls the
    // processor on every attribute.
    Attribute& a = attributes_.emplace_back();
    a.name = q;
    if (BadNameStart(c) || EndsName(c) || BadNameChar(c)) Error("an attribute without a proper name", q);
    while (q < size && kClasses.of[static_cast<unsigned char>(base[q])] == 0) ++q;
    if (q < size && BadNameChar(base[q])) Error("a bad character in a name", q);
    a.nameEnd = q;
    while (q < size && IsSpace(base[q])) ++q;
    if (q >= size) return final_ ? (Error("unclosed token", start), false) : false;
    if (base[q] != '=') Error("an attribute without a value", q);
    ++q;
    while (q < size && IsSpace(base[q])) ++q;
    if (q >= size) return final_ ? (Error("unclosed token", start), false) : false;
    const char quote = base[q];
    if (quote != '"' && quote != '\'') Error("an attribute value without quotes", q);
    a.value = q + 1;
    const char* close = FindByte(base + a.value, base + size, quote);
    if (close == nullptr) return final_ ? (Error("unclosed token", start), false) : false;
    a.valueEnd = static_cast<std::size_t>(close - base);
    a.plain = true;
    unsigned char high = 0;
    for (std::size_t i = a.value; i < a.valueEnd; ++i) {
      const char v = base[i];
      high |= static_cast<unsigned char>(v);
      if (v == '<') Error("a '<' in an attribute value", i);
      if (v == '&' || v == '\r' || v == '\n' || v == '\t') a.plain = false;
    }
    if (high & 0x80) CheckUtf8(base + a.value, base + a.valueEnd, a.value);
    q = a.valueEnd + 1;
  }
  // The whole tag is in the buffer: a second root, duplicate attributes, then the names and
  // values are ended in place (or decoded apart) for the sink.
  if (openAt_.empty() && rootSeen_) Error("junk after the document element", start);
  for (std::size_t i = 0; i < attributes_.size(); ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      const Attribute& x = attributes_[i];
      const Attribute& y = attributes_[j];
      if (x.nameEnd - x.name == y.nameEnd - y.name && SameName(base + x.name, base + y.name, x.nameEnd - x.name)) {
        Error("a duplicate attribute", x.name);
      }
    }
  }
  std::size_t decodedCount = 0;
  for (const Attribute& a : attributes_) decodedCount += a.plain ? 0 : 1;
  if (decoded_.size() < decodedCount) decoded_.resize(decodedCount);
  atts_.clear();
  std::size_t d = 0;
  for (const Attribute& a : attributes_) {
    atts_.push_back(base + a.name);
    if (a.plain) {
      atts_.push_back(base + a.value);
    } else {
      decoded_[d].clear();
      AppendValue(decoded_[d], base + a.value, base + a.valueEnd);
      atts_.push_back(decoded_[d].c_str());
      ++d;
    }
  }
  atts_.push_back(nullptr);
  const auto endHere = [&](std::size_t at) {
    if (base[at] == '\n') ++line_;  // the line count must not lose it
    base[at] = '\0';
  };
  for (const Attribute& a : attributes_) {
    endHere(a.nameEnd);
    base[a.valueEnd] = '\0';
  }
  endHere(nameEnd);
  const char* name = base + start + 1;
  pos_ = q + 1;
  rootSeen_ = true;
  openAt_.push_back(open_.size());
  open_.append(name, nameEnd - start - 1);
  open_.push_back('\0');
  sink_.ScanStart(name, atts_.data());
  if (sink_.ScanStopped()) return true;
  if (selfClosing) {
    sink_.ScanEnd(open_.c_str() + openAt_.back());
    open_.resize(openAt_.back());
    openAt_.pop_back();
  } else {
    ScanLeaf();
  }
  return true;
}

// Most elements of a sheet hold one child of plain text and no attributes (<c ...><v>12</v>):
// such a child is taken here in one step, with the same events and checks as token by token.
// Anything else (attributes, markup inside, a token not yet whole) is left to the general path.
void XmlScanner::ScanLeaf() {
  char* const base = base_;
  const char* const end = base + size_;
  const char* p = base + pos_;
  if (end - p < 7 || p[0] != '<') return;
  const char* const name = p + 1;
  if (BadNameStart(*name) || kClasses.of[static_cast<unsigned char>(*name)] != 0) return;
  const char* q = name;
  while (q < end && kClasses.of[static_cast<unsigned char>(*q)] == 0) ++q;
  if (q >= end || *q != '>') return;
  const auto length = static_cast<std::size_t>(q - name);
  const char* const text = q + 1;
  const char* lt = FindByte(text, end, '<');
  if (lt == nullptr || static_cast<std::size_t>(end - lt) < length + 3 || lt[1] != '/' ||
      !SameName(lt + 2, name, length) || lt[2 + length] != '>') {
    return;
  }
  base[q - base] = '\0';
  static const char* const kNoAttributes[] = {nullptr};
  sink_.ScanStart(name, const_cast<const char**>(kNoAttributes));
  if (sink_.ScanStopped()) return;
  if (std::string* out = sink_.ScanTextTarget()) AppendText(*out, text, lt, false);
  pos_ = static_cast<std::size_t>(lt - base) + length + 3;
  sink_.ScanEnd(name);
}

bool XmlScanner::ScanEndTag() {
  const char* base = base_;
  const std::size_t start = pos_;
  const char* gt = FindByte(base + start, base + size_, '>');
  if (gt == nullptr) return final_ ? (Error("unclosed token", start), false) : false;
  const char* name = base + start + 2;
  const char* nameEnd = gt;
  while (nameEnd > name && IsSpace(nameEnd[-1])) --nameEnd;
  for (const char* p = name; p < nameEnd; ++p) {
    if (IsSpace(*p)) Error("an end tag with more than a name", static_cast<std::size_t>(p - base));
  }
  const std::size_t length = static_cast<std::size_t>(nameEnd - name);
  if (openAt_.empty()) Error("an end tag without a start tag", start);
  const char* open = open_.c_str() + openAt_.back();
  if (open_.size() - openAt_.back() - 1 != length || !SameName(open, name, length)) {
    Error("mismatched tag: <" + std::string(open) + "> ended by </" + std::string(name, length) + ">", start);
  }
  pos_ = static_cast<std::size_t>(gt - base) + 1;
  sink_.ScanEnd(open);
  open_.resize(openAt_.back());
  openAt_.pop_back();
  return true;
}

// Comments, CDATA sections, processing instructions and the declarations after "<!".
bool XmlScanner::ScanSpecial() {
  const std::string_view rest(base_ + pos_, size_ - pos_);
  const auto need = [&](std::string_view prefix) {
    // True when `rest` starts with `prefix`; false (wait) when it may once it is longer.
    return rest.size() >= prefix.size() && rest.compare(0, prefix.size(), prefix) == 0;
  };
  const auto incomplete = [&](std::string_view prefix) { return rest.size() < prefix.size() && prefix.compare(0, rest.size(), rest) == 0; };
  const auto closeAt = [&](std::size_t from, std::string_view terminator) -> std::size_t {
    const std::size_t at = rest.find(terminator, from);
    return at == std::string_view::npos ? at : at + terminator.size();
  };
  if (rest[1] == '?') {
    const std::size_t end = closeAt(2, "?>");
    if (end == std::string_view::npos) return final_ ? (Error("unclosed token", pos_), false) : false;
    CheckUtf8(rest.data(), rest.data() + end, pos_);
    pos_ += end;
    return true;
  }
  if (need("<!--")) {
    const std::size_t end = closeAt(4, "-->");
    if (end == std::string_view::npos) return final_ ? (Error("unclosed token", pos_), false) : false;
    pos_ += end;
    return true;
  }
  if (need("<![CDATA[")) {
    if (openAt_.empty()) Error("a CDATA section outside the document element", pos_);
    const std::size_t end = closeAt(9, "]]>");
    if (end == std::string_view::npos) return final_ ? (Error("unclosed token", pos_), false) : false;
    if (std::string* out = sink_.ScanTextTarget()) AppendText(*out, rest.data() + 9, rest.data() + end - 3, true);
    pos_ += end;
    return true;
  }
  if (need("<!DOCTYPE")) Refuse("it holds a DOCTYPE declaration, which workbook parts never have");
  if (!final_ && (incomplete("<!--") || incomplete("<![CDATA[") || incomplete("<!DOCTYPE"))) return false;
  Error("a bad declaration after '<!'", pos_);
}

}  // namespace tf::embedded::io
