// Our XML scanner against expat on the same documents, fed whole and in small chunks (so that
// every token is split somewhere): the same elements, attributes and texts for well-formed
// XML, and a refusal of each document that is not well-formed.

#include <gtest/gtest.h>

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
  for (const std::string& xml : documents) {
    const std::string expected = Parse(xml, XmlParser::Engine::Expat, xml.size());
    ASSERT_EQ(expected.rfind("error", 0), std::string::npos) << xml << "\n" << expected;
    for (std::size_t chunk : {xml.size(), std::size_t{1}, std::size_t{7}, std::size_t{600}}) {
      EXPECT_EQ(Parse(xml, XmlParser::Engine::Choose, chunk), expected) << "chunks of " << chunk << ": " << xml;
    }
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
  for (const std::string& xml : documents) {
    EXPECT_EQ(Parse(xml, XmlParser::Engine::Expat, xml.size() + 1).rfind("error: the part is not well-formed XML", 0), 0u)
        << "expat took: " << xml;
    for (std::size_t chunk : {xml.size() + 1, std::size_t{1}, std::size_t{3}}) {
      const std::string result = Parse(xml, XmlParser::Engine::Choose, chunk);
      EXPECT_EQ(result.rfind("error: the part is not well-formed XML (line 1: ", 0), 0u) << xml << " -> " << result;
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
