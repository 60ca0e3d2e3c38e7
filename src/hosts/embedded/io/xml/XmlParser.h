#pragma once
// Streaming XML for the parts of a package: documents in UTF-8 (all that spreadsheet programs
// write) go through our XmlScanner, others through expat. Both refuse what workbook parts
// never contain and hostile files do: a DOCTYPE (and so every entity definition, which rules
// out entity expansion bombs) and nesting deeper than the limit. A handler stops the parse
// with Fail(reason); the reason then comes back as the IoError of Parse.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "hosts/embedded/io/package/Package.h"
#include "hosts/embedded/io/xml/XmlHandler.h"
#include "hosts/embedded/io/xml/XmlScanner.h"

typedef struct XML_ParserStruct* XML_Parser;

namespace tf::embedded::io {

class XmlParser : private XmlScanSink {
 public:
  // The longest text a handler may collect, and the longest single token (a tag with its
  // attributes, a run of text) the parser may have to hold: far beyond anything a workbook
  // part has (a cell holds at most 32,767 characters), and small enough to bound memory.
  static constexpr std::size_t kMaxTextBytes = 32u << 20;
  static constexpr std::uint64_t kMaxTokenBytes = 64u << 20;

  // Which parser reads the document: chosen from its first bytes, or expat whatever they are
  // (for comparing the two).
  enum class Engine { Choose, Expat };

  XmlParser(XmlHandler& handler, int maxDepth, Engine engine = Engine::Choose);
  ~XmlParser() override;
  XmlParser(const XmlParser&) = delete;
  XmlParser& operator=(const XmlParser&) = delete;

  // Parses a whole part of a package. Messages begin with `label` (the part's name when
  // empty), e.g. 'sheet "Data"'. `progress` (optional) is told the bytes parsed so far after
  // each chunk; it may throw IoCancelled. Throws IoError when the XML is not well-formed, is
  // refused, or a handler failed.
  void ParsePart(Package& package, std::string_view part, std::string_view label = {},
                 const std::function<void(std::uint64_t)>& progress = {});
  // Parses a text held in memory; `what` names it in messages.
  void ParseText(std::string_view text, std::string_view what);

  // For handlers: collect the character data from now on (appended to what was collected
  // since the last TakeText), until TakeText.
  void CaptureText() { capture_ = true; }
  // The text collected, and stop collecting. The view lasts until the next CaptureText.
  std::string_view TakeText() {
    capture_ = false;
    taken_.swap(text_);
    text_.clear();
    return taken_;
  }
  // The text collected, swapped into `out` (no copy), and stop collecting.
  void TakeTextInto(std::string& out) {
    capture_ = false;
    out.swap(text_);
    text_.clear();
  }
  // For handlers: stop the parse with this reason (used as the whole message).
  void Fail(std::string reason);
  bool Failed() const { return failed_; }
  // Line of the parse position, for messages.
  std::uint64_t Line() const;

 private:
  static void OnStart(void* self, const char* name, const char** atts);
  static void OnEnd(void* self, const char* name);
  static void OnText(void* self, const char* text, int length);
  static void OnDoctype(void* self, const char* name, const char* sysid, const char* pubid, int hasInternalSubset);
  static void OnEntity(void* self, const char* name, int isParam, const char* value, int length, const char* base,
                       const char* sysid, const char* pubid, const char* notation);
  void Feed(const char* data, std::size_t size, bool final, std::string_view what);
  void FeedExpat(const char* data, std::size_t size, bool final, std::string_view what);
  void FeedScanner(const char* data, std::size_t size, bool final, std::string_view what);
  // Feeds bytes the scanner may change, scanned where they lie.
  void FeedInPlace(char* data, std::size_t size, bool final, std::string_view what);
  // Runs one feed of the scanner, its errors turned into IoError.
  void Scan(const std::function<void()>& feed, std::string_view what);
  void Start(const char* name, const char** atts);
  // XmlScanSink
  void ScanStart(const char* name, const char** atts) override { Start(name, atts); }
  void ScanEnd(const char* name) override;
  std::string* ScanTextTarget() override { return capture_ && !failed_ ? &text_ : nullptr; }

  XmlHandler& handler_;
  int maxDepth_;
  Engine engine_;
  XML_Parser parser_ = nullptr;
  std::unique_ptr<XmlScanner> scanner_;
  bool chosen_ = false;
  std::string head_;  // the first bytes, kept until the parser is chosen
  int depth_ = 0;
  bool capture_ = false;
  bool failed_ = false;
  std::string failure_;
  std::string text_;
  std::string taken_;
  std::uint64_t fed_ = 0;
  std::uint64_t lastEvent_ = 0;  // byte position of the last event
};

// The local part of a tag name ("x:c" -> "c").
inline std::string_view LocalName(const char* name) {
  const char* start = name;
  const char* p = name;
  for (; *p != '\0'; ++p) {
    if (*p == ':') start = p + 1;
  }
  return std::string_view(start, static_cast<std::size_t>(p - start));
}

}  // namespace tf::embedded::io
