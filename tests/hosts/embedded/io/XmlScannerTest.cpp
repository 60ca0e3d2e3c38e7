// Our XML scanner against expat on the same documents, fed whole and in small chunks (so that
// every token is split somewhere): the same elements, attributes and texts for well-formed
// XML, and a refusal of each document that is not well-formed.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "hosts/embedded/io/IoError.h"
#include "hosts/embedded/io/package/Package.h"
#include "hosts/embedded/io/xml/XmlParser.h"

namespace tf::embedded::io {
namespace {

// One part, handed over in chunks of a given size.
class ChunkedPackage : public Package {
 public:
  ChunkedPackage(std::string content, std::size_t chunk) : content_(std::move(content)), chunk_(chunk) {}
  std::vector<std::string> PartNames() const override { return {"part.xml"}; }
  std::string Find(std::string_view) const override { return "part.xml"; }
  std::uint64_t DeclaredSize(std::string_view) const override { return content_.size(); }
  void Read(std::string_view, const ChunkSink& sink) override {
    for (std::size_t at = 0; at < content_.size(); at += chunk_) sink(content_.data() + at, std::min(chunk_, content_.size() - at));
  }

 private:
  std::string content_;
  std::size_t chunk_;
};

// Writes every event down, with all the text between events.
class Recorder : public XmlHandler {
 public:
  void Start(std::string_view name, const XmlAttrs& attrs) override {
    Flush();
    log += "<" + std::string(name);
    for (const char** a = attrs.Raw(); *a != nullptr; a += 2) log += " " + std::string(a[0]) + "=[" + a[1] + "]";
    log += ">";
    parser->CaptureText();
  }
  void End(std::string_view name) override {
    Flush();
    log += "</" + std::string(name) + ">";
    parser->CaptureText();
  }
  void Flush() {
    const std::string_view text = parser->TakeText();
    if (!text.empty()) log += "{" + std::string(text) + "}";
  }
  XmlParser* parser = nullptr;
  std::string log;
};

// The events, or "error: ..." with the message.
std::string Parse(const std::string& xml, XmlParser::Engine engine, std::size_t chunk) {
  Recorder recorder;
  XmlParser parser(recorder, 50, engine);
  recorder.parser = &parser;
  ChunkedPackage package(xml, chunk);
  try {
    parser.ParsePart(package, "part.xml", "the part");
  } catch (const IoError& e) {
    return std::string("error: ") + e.what();
  }
  return recorder.log;
}

// The parser keeps the first 512 bytes apart until it has chosen how to read the document, and
// scans the chunks after them where they lie: a comment this long in front of a document moves
// all of it into those chunks.
std::string AfterLongComment(const std::string& xml) { return "<!--" + std::string(600, 'c') + "-->" + xml; }

// Whether a document can stand after a comment (an XML declaration or byte-order mark cannot).
bool CanFollowComment(const std::string& xml) { return xml.rfind("<?xml", 0) != 0 && xml.rfind("\xEF\xBB\xBF", 0) != 0; }

TEST(XmlScannerTest, ReadsWhatExpatReads) {
  const std::vector<std::string> documents = {
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<a x=\"1\" y='2'><b/>text &amp; &lt;more&gt; &#65;&#x42;&apos;&quot;<c z=\"a&quot;b&#10;c\"/></a>",
      "<x:worksheet xmlns:x=\"urn:x\" xmlns=\"urn:y\"><x:c r=\"A1\" t=\"s\"><x:v>12</x:v></x:c><c/></x:worksheet>",
      "<a><!-- a comment -> --><![CDATA[<raw> & ]]]]><?pi some data?>tail</a><!-- after -->\n",
      "<a t=\"1\r\n2\ty\nz\">l1\r\nl2\rl3\n</a>",
      "<a n=\"Zo\xC3\xAB\">\xC3\x89mile \xE2\x9C\x93 \xF0\x9F\x98\x80</a>",
      "<a   x = \"1\"\n  y=\"2\" ></a  >",
      "\xEF\xBB\xBF<a/>",
      "\n  <?xml-stylesheet href=\"x\"?>\n<a>\n<b>  </b>\n</a>\n",
      "<?xml version=\"1.0\" encoding=\"us-ascii\"?><a>plain</a>",
      "<r>" + std::string(5000, 'x') + "<s v=\"" + std::string(3000, 'y') + "\"/></r>",
      // Elements holding one child of plain text, taken in one step: references, line ends and
      // UTF-8 in the text, an empty child, markup or attributes inside, an end tag with space.
      "<r><c r=\"A1\"><v>1</v></c><c><v>2 &amp; &#65;</v></c><c><v></v></c><c><v>x\r\ny\xC3\x89</v></c></r>",
      "<r><c><v>1</v><v>2</v></c><c><v>a<b/>c</v></c><c><v t=\"1\">3</v></c><c><v>4</v ></c><c><x:v>5</x:v></c></r>",
  };
  for (const std::string& plain : documents) {
    for (const std::string& xml : {plain, AfterLongComment(plain)}) {
      if (xml != plain && !CanFollowComment(plain)) continue;
      const std::string expected = Parse(xml, XmlParser::Engine::Expat, xml.size());
      ASSERT_EQ(expected.rfind("error", 0), std::string::npos) << xml << "\n" << expected;
      for (std::size_t chunk : {xml.size(), std::size_t{1}, std::size_t{3}, std::size_t{7}, std::size_t{600}}) {
        EXPECT_EQ(Parse(xml, XmlParser::Engine::Choose, chunk), expected) << "chunks of " << chunk << ": " << xml;
      }
    }
  }
}

// A sheet of some thousand cells of every kind, in chunks of many sizes: chunk ends fall inside
// tags, names, attribute values, references, UTF-8 sequences, comments and CDATA sections, on
// both sides of the stretch (4 KB) in which a token left unfinished is completed.
TEST(XmlScannerTest, ReadsLongDocumentsInAnyChunks) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<worksheet xmlns=\"urn:y\"><sheetData>";
  for (int r = 1; r <= 700; ++r) {
    xml += "<row r=\"" + std::to_string(r) + "\" spans=\"1:5\">";
    xml += "<c r=\"A" + std::to_string(r) + "\" s=\"1\"><v>" + std::to_string(r * 37.25) + "</v></c>";
    xml += "<c r=\"B" + std::to_string(r) + "\" t=\"s\"><v>" + std::to_string(r % 13) + "</v></c>";
    xml += "<c r='C" + std::to_string(r) + "' t=\"inlineStr\"><is><t>Zo\xC3\xAB &amp; \xE2\x9C\x93 \xF0\x9F\x98\x80 &#x42;</t></is></c>";
    if (r % 5 == 0) xml += "<c\n r=\"D" + std::to_string(r) + "\"\tt=\"str\"><f>A1&lt;B2</f><v>x\r\ny</v></c>";
    if (r % 7 == 0) xml += "<!-- a < comment --><c r=\"E" + std::to_string(r) + "\"><v><![CDATA[<raw>]]></v></c>";
    xml += "</row>\n";
  }
  xml += "</sheetData></worksheet>";
  const std::string expected = Parse(xml, XmlParser::Engine::Expat, xml.size());
  ASSERT_EQ(expected.rfind("error", 0), std::string::npos) << expected;
  for (std::size_t chunk : {std::size_t{1}, std::size_t{3}, std::size_t{7}, std::size_t{600}, std::size_t{4095}, std::size_t{4097},
                            std::size_t{5000}, std::size_t{9001}, std::size_t{70000}, xml.size()}) {
    EXPECT_EQ(Parse(xml, XmlParser::Engine::Choose, chunk), expected) << "chunks of " << chunk;
  }
  // A fault far into such a document: the same refusal, with its line, whatever the chunks.
  const std::size_t late = xml.rfind("<row r=\"650\"");
  std::string broken = xml;
  broken.insert(late + 20, "&bogus;");
  const auto line = 1 + std::count(broken.begin(), broken.begin() + static_cast<std::ptrdiff_t>(late), '\n');
  ASSERT_GT(line, 651);
  for (std::size_t chunk : {std::size_t{1}, std::size_t{4097}, std::size_t{70000}, broken.size()}) {
    EXPECT_EQ(Parse(broken, XmlParser::Engine::Choose, chunk),
              "error: the part is not well-formed XML (line " + std::to_string(line) + ": a reference to an undefined entity)")
        << "chunks of " << chunk;
  }
}

TEST(XmlScannerTest, RefusesWhatIsNotWellFormed) {
  const std::vector<std::string> documents = {
      "<a><b></a>",           "<a>",
      "<a x=\"1\" x=\"2\"/>", "<a>&bogus;</a>",
      "<a>&amp</a>",          "<a/><b/>",
      "text<a/>",             "<a x=1/>",
      "<a>\xFF</a>",          "<a x=\"\xC3\"/>",
      "<a x=\"<\"/>",         "<a>&#0;</a>",
      "<a>&#xD800;</a>",      "",
      "<1a/>",                "<a b=\"1\"c=\"2\"/>",
      "<a></b>",              "<a><!-- open </a>",
      "<a><![CDATA[x</a>",    "<a x=\"1/>",
      "</a>",                 "<a/ >",
      "<a><!ELEMENT a></a>",  "<a>\xED\xA0\x80</a>",
      "<a><v>\xFF</v></a>",   "<a><v>&bogus;</v></a>",
      "<a><v>1</v></b>",      "<a><v>1</w></a>",
      "<a><v>1</vv></a>",     "<a><v>1</v>",
  };
  for (const std::string& plain : documents) {
    // After the comment, each but the empty one (which is then a whole document).
    std::vector<std::string> forms = {plain};
    if (!plain.empty()) forms.push_back(AfterLongComment(plain));
    for (const std::string& xml : forms) {
      EXPECT_EQ(Parse(xml, XmlParser::Engine::Expat, xml.size() + 1).rfind("error: the part is not well-formed XML", 0), 0u)
          << "expat took: " << xml;
      for (std::size_t chunk : {xml.size() + 1, std::size_t{1}, std::size_t{3}, std::size_t{600}}) {
        const std::string result = Parse(xml, XmlParser::Engine::Choose, chunk);
        EXPECT_EQ(result.rfind("error: the part is not well-formed XML (line 1: ", 0), 0u) << xml << " -> " << result;
      }
    }
  }
}

TEST(XmlScannerTest, RefusesDoctypesAndCountsLines) {
  for (std::size_t chunk : {std::size_t{1}, std::size_t{1000}}) {
    EXPECT_EQ(Parse("<?xml version=\"1.0\"?>\n<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>", XmlParser::Engine::Choose, chunk),
              "error: the part: it holds a DOCTYPE declaration, which workbook parts never have");
    // The line of the fault, with new lines inside tags and texts before it.
    EXPECT_EQ(Parse("<a\nx=\"1\"\n>\n<b>\r\n</b>\n<c></d>", XmlParser::Engine::Choose, chunk),
              "error: the part is not well-formed XML (line 6: mismatched tag: <c> ended by </d>)");
  }
  // Nesting past the limit stops the parse with the handler's reason.
  std::string deep;
  for (int i = 0; i < 60; ++i) deep += "<a>";
  EXPECT_EQ(Parse(deep, XmlParser::Engine::Choose, 5), "error: the part: its XML nests elements deeper than 50 levels");
}

}  // namespace
}  // namespace tf::embedded::io
