#include "hosts/embedded/io/XmlParser.h"

#include <expat.h>

#include <climits>

#include "hosts/embedded/io/IoError.h"

namespace tf::embedded::io {

XmlParser::XmlParser(XmlHandler& handler, int maxDepth) : handler_(handler), maxDepth_(maxDepth) {
  parser_ = XML_ParserCreate(nullptr);
  if (parser_ == nullptr) throw IoError("there is not enough memory to parse XML");
  XML_SetUserData(parser_, this);
  XML_SetElementHandler(parser_, &XmlParser::OnStart, &XmlParser::OnEnd);
  XML_SetCharacterDataHandler(parser_, &XmlParser::OnText);
  XML_SetStartDoctypeDeclHandler(parser_, &XmlParser::OnDoctype);
  XML_SetEntityDeclHandler(parser_, &XmlParser::OnEntity);
  XML_SetParamEntityParsing(parser_, XML_PARAM_ENTITY_PARSING_NEVER);
}

XmlParser::~XmlParser() { XML_ParserFree(parser_); }

void XmlParser::Fail(std::string reason) {
  if (failed_) return;
  failed_ = true;
  failure_ = std::move(reason);
  XML_StopParser(parser_, XML_FALSE);
}

std::uint64_t XmlParser::Line() const { return XML_GetCurrentLineNumber(parser_); }

void XmlParser::OnStart(void* self, const char* name, const char** atts) {
  auto* p = static_cast<XmlParser*>(self);
  if (p->failed_) return;
  p->lastEvent_ = static_cast<std::uint64_t>(XML_GetCurrentByteIndex(p->parser_));
  if (++p->depth_ > p->maxDepth_) {
    p->Fail("its XML nests elements deeper than " + std::to_string(p->maxDepth_) + " levels");
    return;
  }
  p->handler_.Start(LocalName(name), XmlAttrs(atts));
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
  package.Read(part, [&](const char* data, std::size_t size) {
    Feed(data, size, false, what);
    done += size;
    if (progress) progress(done);
  });
  Feed("", 0, true, what);
}

void XmlParser::ParseText(std::string_view text, std::string_view what) { Feed(text.data(), text.size(), true, what); }

}  // namespace tf::embedded::io
