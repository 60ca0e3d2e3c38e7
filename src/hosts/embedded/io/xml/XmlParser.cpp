#include "hosts/embedded/io/xml/XmlParser.h"

#include <expat.h>

#include <climits>

#include "hosts/embedded/io/IoError.h"

namespace tf::embedded::io {

namespace {

// Whether a document is in UTF-8 (or its subset ASCII): neither a UTF-16 byte-order mark, nor
// the zero bytes of UTF-16 text, nor an XML declaration naming another encoding.
bool LooksUtf8(std::string_view head) {
  if (head.substr(0, 2) == "\xFE\xFF" || head.substr(0, 2) == "\xFF\xFE") return false;
  if (head.substr(0, 4).find('\0') != std::string_view::npos) return false;
  if (head.substr(0, 3) == "\xEF\xBB\xBF") head.remove_prefix(3);
  if (head.substr(0, 5) != "<?xml") return true;
  const std::string_view decl = head.substr(0, head.find("?>"));
  const std::size_t at = decl.find("encoding");
  if (at == std::string_view::npos) return true;
  std::size_t q = decl.find_first_of("\"'", at);
  if (q == std::string_view::npos) return false;
  const std::size_t close = decl.find(decl[q], q + 1);
  if (close == std::string_view::npos) return false;
  std::string name(decl.substr(q + 1, close - q - 1));
  for (char& c : name) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return name == "utf-8" || name == "utf8" || name == "us-ascii" || name == "ascii";
}

}  // namespace

XmlParser::XmlParser(XmlHandler& handler, int maxDepth, Engine engine)
    : handler_(handler), maxDepth_(maxDepth), engine_(engine) {}

XmlParser::~XmlParser() {
  if (parser_ != nullptr) XML_ParserFree(parser_);
}

void XmlParser::Fail(std::string reason) {
  if (failed_) return;
  failed_ = true;
  StopScan();
  failure_ = std::move(reason);
  if (parser_ != nullptr) XML_StopParser(parser_, XML_FALSE);
}

std::uint64_t XmlParser::Line() const {
  if (scanner_) return scanner_->Line();
  return parser_ != nullptr ? XML_GetCurrentLineNumber(parser_) : 1;
}

void XmlParser::Start(const char* name, const char** atts) {
  if (failed_) return;
  if (++depth_ > maxDepth_) {
    Fail("its XML nests elements deeper than " + std::to_string(maxDepth_) + " levels");
    return;
  }
  handler_.Start(LocalName(name), XmlAttrs(atts));
}

void XmlParser::ScanEnd(const char* name) {
  if (failed_) return;
  --depth_;
  handler_.End(LocalName(name));
}

void XmlParser::OnStart(void* self, const char* name, const char** atts) {
  auto* p = static_cast<XmlParser*>(self);
  if (p->failed_) return;
  p->lastEvent_ = static_cast<std::uint64_t>(XML_GetCurrentByteIndex(p->parser_));
  p->Start(name, atts);
}

void XmlParser::OnEnd(void* self, const char* name) {
  auto* p = static_cast<XmlParser*>(self);
  if (p->failed_) return;
  p->lastEvent_ = static_cast<std::uint64_t>(XML_GetCurrentByteIndex(p->parser_));
  --p->depth_;
  p->handler_.End(LocalName(name));
}

void XmlParser::OnText(void* self, const char* text, int length) {
  auto* p = static_cast<XmlParser*>(self);
  p->lastEvent_ = static_cast<std::uint64_t>(XML_GetCurrentByteIndex(p->parser_));
  if (!p->capture_ || p->failed_) return;
  if (p->text_.size() + static_cast<std::size_t>(length) > kMaxTextBytes) {
    p->Fail("it holds a text longer than " + std::to_string(kMaxTextBytes >> 20) + " MB");
    return;
  }
  p->text_.append(text, static_cast<std::size_t>(length));
}

void XmlParser::OnDoctype(void* self, const char*, const char*, const char*, int) {
  static_cast<XmlParser*>(self)->Fail("it holds a DOCTYPE declaration, which workbook parts never have");
}

void XmlParser::OnEntity(void* self, const char*, int, const char*, int, const char*, const char*, const char*,
                         const char*) {
  static_cast<XmlParser*>(self)->Fail("it declares XML entities, which workbook parts never do");
}

void XmlParser::Feed(const char* data, std::size_t size, bool final, std::string_view what) {
  if (!chosen_) {
    // Keep the first bytes until they show the encoding.
    head_.append(data, size);
    if (head_.size() < 512 && !final) return;
    chosen_ = true;
    const std::string head = std::move(head_);
    head_.clear();
    if (engine_ == Engine::Choose && LooksUtf8(head)) {
      XmlScanSink& sink = *this;
      scanner_ = std::make_unique<XmlScanner>(sink, kMaxTextBytes, kMaxTokenBytes);
    } else {
      parser_ = XML_ParserCreate(nullptr);
      if (parser_ == nullptr) throw IoError("there is not enough memory to parse XML");
      XML_SetUserData(parser_, this);
      XML_SetElementHandler(parser_, &XmlParser::OnStart, &XmlParser::OnEnd);
      XML_SetCharacterDataHandler(parser_, &XmlParser::OnText);
      XML_SetStartDoctypeDeclHandler(parser_, &XmlParser::OnDoctype);
      XML_SetEntityDeclHandler(parser_, &XmlParser::OnEntity);
      XML_SetParamEntityParsing(parser_, XML_PARAM_ENTITY_PARSING_NEVER);
    }
    Feed(head.data(), head.size(), final, what);
    return;
  }
  if (scanner_) FeedScanner(data, size, final, what);
  else FeedExpat(data, size, final, what);
}

void XmlParser::FeedInPlace(char* data, std::size_t size, bool final, std::string_view what) {
  // Until the parser is chosen the first bytes are kept apart, and expat takes them as they are.
  if (!scanner_) return Feed(data, size, final, what);
  Scan([&] { scanner_->FeedInPlace(data, size, final); }, what);
}

void XmlParser::FeedScanner(const char* data, std::size_t size, bool final, std::string_view what) {
  Scan([&] { scanner_->Feed(data, size, final); }, what);
}

void XmlParser::Scan(const std::function<void()>& feed, std::string_view what) {
  try {
    feed();
  } catch (const XmlScanError& e) {
    if (failed_) throw IoError(std::string(what) + ": " + failure_);
    if (e.Refused()) throw IoError(std::string(what) + ": " + e.what());
    throw IoError(std::string(what) + " is not well-formed XML (line " + std::to_string(e.Line()) + ": " + e.what() + ")");
  }
  if (failed_) throw IoError(std::string(what) + ": " + failure_);
}

void XmlParser::FeedExpat(const char* data, std::size_t size, bool final, std::string_view what) {
  while (true) {
    const int n = size > static_cast<std::size_t>(INT_MAX / 2) ? INT_MAX / 2 : static_cast<int>(size);
    const bool last = final && static_cast<std::size_t>(n) == size;
    if (XML_Parse(parser_, data, n, last ? 1 : 0) == XML_STATUS_ERROR || failed_) {
      if (failed_) throw IoError(std::string(what) + ": " + failure_);
      throw IoError(std::string(what) + " is not well-formed XML (line " + std::to_string(XML_GetCurrentLineNumber(parser_)) +
                    ", column " + std::to_string(XML_GetCurrentColumnNumber(parser_)) + ": " +
                    XML_ErrorString(XML_GetErrorCode(parser_)) + ")");
    }
    // Expat keeps an unfinished token whole in memory: refuse one that grows past the limit.
    // Every event records where it was, so the distance from the last one is the token.
    fed_ += static_cast<std::uint64_t>(n);
    if (fed_ - lastEvent_ > kMaxTokenBytes) {
      throw IoError(std::string(what) + ": it holds a single XML token larger than " + std::to_string(kMaxTokenBytes >> 20) + " MB");
    }
    data += n;
    size -= static_cast<std::size_t>(n);
    if (size == 0) return;
  }
}

void XmlParser::ParsePart(Package& package, std::string_view part, std::string_view label,
                          const std::function<void(std::uint64_t)>& progress) {
  const std::string what(label.empty() ? part : label);
  std::uint64_t done = 0;
  package.ReadInPlace(part, [&](char* data, std::size_t size) {
    FeedInPlace(data, size, false, what);
    done += size;
    if (progress) progress(done);
  });
  Feed("", 0, true, what);
}

void XmlParser::ParseText(std::string_view text, std::string_view what) { Feed(text.data(), text.size(), true, what); }

}  // namespace tf::embedded::io
