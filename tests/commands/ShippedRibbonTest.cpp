// The ribbon of the shipped resource file against the dispatcher's table: every id of the
// table is a button of the ribbon that calls the dispatcher, and every button is in the table.

#include <expat.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "TestPaths.h"
#include "commands/RibbonCommands.h"
#include "resources/clsResources.h"

namespace tf {
namespace {

// One start tag with its name and attributes, kept in document order.
struct Element {
  std::string name;
  std::map<std::string, std::string> attributes;
};

// wellFormed stays false unless the parse succeeds. error then holds the parser's message and
// line.
struct ParsedXml {
  bool wellFormed = false;
  std::string error;
  std::vector<Element> elements;
};

// Parses the whole text in one final call and collects start tags only. attrs is a null-terminated
// array of name, value pairs, hence the step of 2.
ParsedXml ParseXml(const std::string& text) {
  ParsedXml out;
  XML_Parser parser = XML_ParserCreate("UTF-8");
  XML_SetUserData(parser, &out);
  XML_SetStartElementHandler(parser, [](void* data, const XML_Char* name, const XML_Char** attrs) {
    Element e{name, {}};
    for (int i = 0; attrs[i]; i += 2) e.attributes[attrs[i]] = attrs[i + 1];
    static_cast<ParsedXml*>(data)->elements.push_back(std::move(e));
  });
  // The text size is narrowed to int for XML_Parse's length parameter.
  out.wellFormed = XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1) == XML_STATUS_OK;
  if (!out.wellFormed) {
    out.error = std::string(XML_ErrorString(XML_GetErrorCode(parser))) + " at line " +
                std::to_string(XML_GetCurrentLineNumber(parser));
  }
  XML_ParserFree(parser);
  return out;
}

// The table and the ribbon's buttons must match one to one. Each table id is unique and is a
// button with onAction RibbonHandler and a non-empty label, and each button id is in the table.
// The gallery, the menus and the checkboxes are also checked for their callbacks.
TEST(ShippedRibbon, OffersEveryCommandOfTheDispatchersTableOnce) {
  clsResources res;
  // Loaded from the build tree, where the shipped data file is placed.
  ASSERT_TRUE(res.Load(std::string(test::BinaryDir()) + "/data/tally.dat", true));
  const ParsedXml xml = ParseXml(res.TextBlocks("Ribbon").Text());
  ASSERT_TRUE(xml.wellFormed) << xml.error;
  ASSERT_FALSE(xml.elements.empty());
  EXPECT_EQ(xml.elements.front().name, "customUI");
  EXPECT_EQ(xml.elements.front().attributes.at("onLoad"), "RibbonLoaded");

  std::map<std::string, const Element*> byId;
  for (const Element& e : xml.elements) {
    auto it = e.attributes.find("id");
    if (it == e.attributes.end()) continue;
    // emplace returns false for an id seen before, which flags a repeated id.
    EXPECT_TRUE(byId.emplace(it->second, &e).second) << "id used twice: " << it->second;
  }
  std::set<std::string> known;
  for (const RibbonCommand& command : RibbonCommands()) {
    const std::string id = command.id;
    EXPECT_TRUE(known.insert(id).second) << "id twice in the dispatcher's table: " << id;
    auto it = byId.find(id);
    ASSERT_NE(it, byId.end()) << id;
    EXPECT_EQ(it->second->name, "button") << id;
    EXPECT_EQ(it->second->attributes.at("onAction"), "RibbonHandler") << id;
    EXPECT_FALSE(it->second->attributes.at("label").empty()) << id;
  }
  // Every button goes to the dispatcher's table; nothing the dispatcher would ignore.
  for (const auto& [id, e] : byId) {
    if (e->name == "button") {
      EXPECT_TRUE(known.count(id)) << "button unknown to the dispatcher: " << id;
    }
  }
  for (const char* id : {"tfHelpGallery", "tfRowsMenu", "tfColumnsMenu", "tfCellsMenu"}) {
    ASSERT_TRUE(byId.count(id)) << id;
    EXPECT_EQ(byId[id]->attributes.at("getImage"), "xxxRibbonGetImage") << id;
  }
  ASSERT_TRUE(byId.count("tfWorkbooksMenu"));
  EXPECT_EQ(byId["tfWorkbooksMenu"]->name, "dynamicMenu");
  EXPECT_EQ(byId["tfWorkbooksMenu"]->attributes.at("getContent"), "GetRibbonContent");
  // The checkboxes use their own callbacks rather than RibbonHandler.
  for (const char* id : {"tfWorkbooksNavigatorCheckbox", "tfSelectionNavigatorCheckbox", "tfWorkbooksHistoryCheckbox"}) {
    ASSERT_TRUE(byId.count(id)) << id;
    EXPECT_EQ(byId[id]->attributes.at("getPressed"), "RibbonGetPressed") << id;
    EXPECT_EQ(byId[id]->attributes.at("onAction"), "RibbonPressed") << id;
  }
}

}  // namespace
}  // namespace tf
