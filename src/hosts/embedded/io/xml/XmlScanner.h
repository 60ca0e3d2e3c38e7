#pragma once
// A streaming scanner for XML documents in UTF-8, the encoding of every workbook part that
// spreadsheet programs write. It does the work of a general parser that workbook parts need
// (start and end tags with attributes, text with character references, CDATA, comments,
// processing instructions, well-formedness of the element structure, valid UTF-8) in one
// pass over the bytes and without copying names or plain attribute values, which makes it
// several times faster than a general parser on the large sheet parts. It refuses a DOCTYPE,
// and so every entity definition. XmlParser hands documents in other encodings to expat.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tf::embedded::io {

// Why a document was not scanned. `refused` is set for a well-formed construct that workbook
// parts never have (a DOCTYPE, an oversized token or text), clear for XML that is not
// well-formed.
class XmlScanError : public std::runtime_error {
 public:
  XmlScanError(const std::string& reason, bool refused, std::uint64_t line)
      : std::runtime_error(reason), refused_(refused), line_(line) {}
  bool Refused() const { return refused_; }
  std::uint64_t Line() const { return line_; }

 private:
  bool refused_;
  std::uint64_t line_;
};

// What the scanner reports to. Names and attributes are NUL-terminated and last until the
// call returns; `atts` is name, value, name, value, ..., nullptr.
class XmlScanSink {
 public:
  virtual ~XmlScanSink() = default;
  virtual void ScanStart(const char* name, const char** atts) = 0;
  virtual void ScanEnd(const char* name) = 0;
  // Where the decoded character data goes from now on, or nullptr when it is not wanted
  // (then it is skipped without decoding).
  virtual std::string* ScanTextTarget() = 0;
  // True once the sink has stopped the scan (a handler failed). Asked after every token, so
  // it is a plain flag rather than a call.
  bool ScanStopped() const { return stopped_; }

 protected:
  void StopScan() { stopped_ = true; }

 private:
  bool stopped_ = false;
};

class XmlScanner {
 public:
  XmlScanner(XmlScanSink& sink, std::size_t maxTextBytes, std::uint64_t maxTokenBytes);

  // Scans the next bytes of the document; `final` marks its end. Throws XmlScanError.
  void Feed(const char* data, std::size_t size, bool final);
  // The same, scanning the bytes where they lie (they are changed: names and values are ended
  // in place) and copying only a token left unfinished at their end.
  void FeedInPlace(char* data, std::size_t size, bool final);
  // Line of the scan position, for messages.
  std::uint64_t Line() const;

 private:
  struct Attribute {
    std::size_t name, nameEnd, value, valueEnd;  // offsets in buf_
    bool plain;                                  // the value needs no decoding
  };
  // Each returns false when the token is not complete in the buffer yet.
  // Scans the tokens of the window until one is unfinished or the sink stops.
  void ScanWindow();
  bool ScanMarkup();
  bool ScanStartTag();
  bool ScanEndTag();
  bool ScanSpecial();
  bool ScanText();
  void ScanLeaf();
  void AppendText(std::string& out, const char* p, const char* end, bool cdata);
  void AppendValue(std::string& out, const char* p, const char* end);
  const char* Reference(const char* p, const char* end, std::string& out);
  [[noreturn]] void Error(const std::string& reason, std::size_t at) const;
  [[noreturn]] void Refuse(const std::string& reason) const;
  void CheckUtf8(const char* p, const char* end, std::size_t at) const;
  // Drops what was scanned from the carry, and scans the carry from now on.
  void Compact();
  void UseCarry();

  XmlScanSink& sink_;
  std::size_t maxTextBytes_;
  std::uint64_t maxTokenBytes_;
  // The carry: a token left unfinished by the last call, and the bytes appended to finish it.
  std::string buf_;
  // The window scanned: the carry, or the caller's bytes where they lie.
  char* base_ = nullptr;
  std::size_t size_ = 0;
  std::size_t pos_ = 0;
  std::uint64_t line_ = 1;  // line at the start of the window
  bool final_ = false;
  bool started_ = false;  // the byte-order mark has been looked for
  bool stalled_ = false;  // the token at pos_ waits for more input
  bool rootSeen_ = false;
  std::string open_;                  // names of the open elements, each ended by a NUL
  std::vector<std::size_t> openAt_;   // where each starts in open_
  std::vector<Attribute> attributes_;
  std::vector<std::string> decoded_;  // attribute values that needed decoding
  std::vector<const char*> atts_;
};

}  // namespace tf::embedded::io
