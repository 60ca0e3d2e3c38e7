/*
 * Checks how clsResources splits resource text at bracketed headers into variable tables, string
 * tables, text blocks and menu sections, each then found by name without regard to case. The Find
 * lookups give nullptr for an unknown name, while TextBlocks throws std::out_of_range. Lines
 * outside a recognised section are dropped, and a repeated name keeps the later section. Each
 * section object logs its creation and its release.
 */
#include "resources/clsResources.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "addin/TestSupport.h"
#include "base/Text.h"

namespace tf {
namespace {

// Only a lower-case keyword in the first column opens a section, so "[Menu Main]" and the indented
// header open nothing and "url=ignored" belongs to no section.
TEST(ResourceLoader, HeadersAreExactLowerCaseAtTheFirstColumn) {
  clsResources res;
  res.LoadText(
      "[Menu Main]\n"
      "url=ignored\n"
      " [variables indented]\n"
      "[variables  main]\n"  // two blanks: the name keeps the second
      "a=1\n"
      "[/variables]\n"
      "[textblock Ribbon]\n"
      "<x/>\n"
      "[/textblock]\n"
      "[textblock Ribbon\n"
      "text\n",
      "test");
  EXPECT_EQ(res.MenuSections().Count(), 0u);
  EXPECT_EQ(res.VariableTables().Count(), 1u);
  EXPECT_NE(res.FindVariables(" main"), nullptr);
  EXPECT_EQ(res.FindVariables("indented"), nullptr);
  // The name is the header with its last character dropped: "[textblock Ribbon]" gives "Ribbon",
  // and the unclosed "[textblock Ribbon" gives "Ribbo", so two blocks exist.
  ASSERT_NE(res.FindTextBlock("Ribbon"), nullptr);
  ASSERT_NE(res.FindTextBlock("Ribbo"), nullptr);  // the last character is cut whatever it is
  EXPECT_EQ(res.TextBlocks("Ribbo").Text(), "text\r\n");  // an open section ends with the file
  EXPECT_THROW(res.TextBlocks("Missing"), std::out_of_range);
}

// Variable lines split at the first "=" and string-table lines at the first "|", and a line
// without the mark is still kept. Lines starting with ";" after any blanks and empty lines are
// skipped, leading blanks stay in the name, and trailing blanks leave the value.
TEST(ResourceLoader, VariableAndStringTableLines) {
  clsResources res;
  res.LoadText(
      "[variables main]\n"
      "url=x=y\n"
      "novalue\n"
      "  ; a comment\n"
      "\n"
      "  lead=kept\n"
      "Trail=value   \n"
      "[/variables]\n"
      "[stringtable Captions]\n"
      "  key|two blanks\n"
      "pipe|a|b\n"
      "bare\n"
      "[/stringtable]\n",
      "test");
  const clsResourceVariables& main = res.Variables("MAIN");
  EXPECT_EQ(main.GetItemValue("url"), "x=y");
  EXPECT_TRUE(main.Has("novalue"));
  EXPECT_EQ(main.GetItemValue("novalue"), "");
  EXPECT_EQ(main.GetItemValue("  lead"), "kept");
  EXPECT_EQ(main.GetItemValue("TRAIL"), "value");
  EXPECT_EQ(main.GetItemValue("absent"), "");
  // The four entries are url, novalue, "  lead" and Trail.
  EXPECT_EQ(main.Count(), 4);
  const clsStringTable& st = res.StringTables("captions");
  EXPECT_EQ(st.Item("  key"), "two blanks");
  EXPECT_EQ(st.Item("key"), "");
  EXPECT_EQ(st.Item("PIPE"), "a|b");
  EXPECT_TRUE(st.Items().Contains("bare"));
  EXPECT_EQ(st.Count(), 3);
}

// Text keeps every line, each ended by CR LF, while Items keeps only lines that are neither blank
// nor ";" comments. Unlike an opening header, an indented closer still ends the block.
TEST(ResourceLoader, TextBlockKeepsEveryLineButItemsOnlyContent) {
  clsResources res;
  res.LoadText(
      "[textblock Functions]\n"
      "; Logical\n"
      "AND(a, b)\n"
      "\n"
      "   ; indented comment\n"
      "  IF(test, yes, no)\n"
      "  [/textblock]\n",
      "test");
  const clsTextBlock& b = res.TextBlocks("functions");
  EXPECT_EQ(b.Text(), "; Logical\r\nAND(a, b)\r\n\r\n   ; indented comment\r\n  IF(test, yes, no)\r\n");
  EXPECT_EQ(b.Items(), (std::vector<std::string>{"AND(a, b)", "  IF(test, yes, no)"}));
  EXPECT_EQ(b.Count(), 2);
  // Item counts from 1 and gives an empty string past the last item.
  EXPECT_EQ(b.Item(1), "AND(a, b)");
  EXPECT_EQ(b.Item(3), "");
}

// Menu lines are stored as they stand, with comments and indentation, for the menu loader. A
// leading apostrophe hides neither "'[/menu]", which ends MainMenu, nor "'[menu CellMenu]".
TEST(ResourceLoader, MenusStayInFileOrderForTheMenuLoader) {
  clsResources res;
  res.LoadText(
      "[menu MainMenu]\n"
      "menu=Worksheet Menu Bar,&Window\n"
      "&Tallyframe,popup\n"
      "  ; comment kept for the loader\n"
      "  Sort...,Sort,,sort1\n"
      "'[/menu]\n"
      "'[menu CellMenu]\n"
      "menu=Cell,Cu&t\n"
      "[/menu]\n"
      "[menu ShortCutToolbarMenu]\n"
      "toolbar=Tallyframe,x\n",
      "test");
  const auto& menus = res.MenuSections();
  ASSERT_EQ(menus.Count(), 3u);
  EXPECT_EQ(menus.KeyAt(0), "MainMenu");
  EXPECT_EQ(menus.KeyAt(1), "CellMenu");
  EXPECT_EQ(menus.KeyAt(2), "ShortCutToolbarMenu");
  const ResourceMenuSection& main = res.MenuSection("mainmenu");
  // The stored header keeps its closing bracket, while the key drops it.
  EXPECT_EQ(main.header, "MainMenu]");
  EXPECT_EQ(main.lines, (std::vector<std::string>{"menu=Worksheet Menu Bar,&Window", "&Tallyframe,popup",
                                                  "  ; comment kept for the loader", "  Sort...,Sort,,sort1"}));
  EXPECT_EQ(res.MenuSection("ShortCutToolbarMenu").lines.size(), 1u);
}

TEST(ResourceLoader, LineEndsByteOrderMarkAndTrailingBlanksLoadTheSame) {
  const std::vector<std::string> lines = {"[variables main]", "x=1", "[/variables]", "[textblock T]", "<a>", "; c",
                                          "  b", "[/textblock]", "[stringtable S]", "k|v", "[/stringtable]"};
  auto join = [&](const std::string& prefix, const std::string& end, const std::string& trailing) {
    std::string text = prefix;
    for (const std::string& l : lines) text += l + trailing + end;
    return text;
  };
  auto summary = [](const clsResources& r) {
    return r.Variables("main").GetItemValue("x") + "|" + r.TextBlocks("T").Text() + "|" +
           std::to_string(r.TextBlocks("T").Count()) + "|" + r.StringTables("S").Item("k");
  };
  clsResources reference;
  reference.LoadText(join("", "\n", ""), "lf");
  const std::string expected = summary(reference);
  // "; c" stays in Text but is not counted as an item. The trailing-blank variant shows that
  // blanks and tabs are trimmed from every line, headers included.
  EXPECT_EQ(expected, "1|<a>\r\n; c\r\n  b\r\n|2|v");
  for (const std::string& variant : {join("", "\r\n", ""), join("\xEF\xBB\xBF", "\n", ""),
                                     join("\xEF\xBB\xBF", "\r\n", "  \t "), join("", "\r", "")}) {
    clsResources res;
    res.LoadText(variant, "variant");
    EXPECT_EQ(summary(res), expected);
  }
}

// "T" and "t" are one name, so the second block replaces the first.
TEST(ResourceLoader, RepeatedNamesKeepTheLaterDefinition) {
  clsResources res;
  res.LoadText(
      "[variables main]\nx=1\nx=2\n[/variables]\n"
      "[textblock T]\nfirst\n[/textblock]\n"
      "[textblock t]\nsecond\n[/textblock]\n",
      "test");
  EXPECT_EQ(res.Variables("main").GetItemValue("x"), "2");
  EXPECT_EQ(res.TextBlockList().Count(), 1u);
  EXPECT_EQ(res.TextBlocks("T").Text(), "second\r\n");
}

// Despite the two failed loads, the log shows one clsResources and one variable table for the
// whole scope, and the table's release line carries its section name.
TEST(ResourceLoader, LoadReadsAFileAndReportsOneItCannotRead) {
  test::TempFolder dir;
  test::ScratchLog log;
  test::WriteFile(dir / "tally.dat", "[variables main]\r\nlabel=\r\n[/variables]\r\n");
  {
    clsResources res;
    EXPECT_FALSE(res.Load(dir / "missing.dat", true));
    EXPECT_FALSE(res.Loaded());
    EXPECT_FALSE(res.Load(dir.Path(), true));  // a folder is not a resource file
    EXPECT_TRUE(res.Load(dir / "tally.dat", true));
    EXPECT_TRUE(res.Loaded());
    EXPECT_EQ(res.FileName(), dir / "tally.dat");
    EXPECT_TRUE(res.Variables("main").Has("label"));
  }
  EXPECT_EQ(log.Count("+clsResources"), 1);
  EXPECT_EQ(log.Count("+clsResourceVariables"), 1);
  EXPECT_EQ(log.Count("-clsResourceVariables(main)"), 1);
  EXPECT_EQ(log.Count("-clsResources"), 1);
  EXPECT_NE(log.Text().find("Unable to read " + (dir / "missing.dat")), std::string::npos);
}

// The unclosed text block at the end of the text is still created.
TEST(ResourceLoader, SectionObjectsLogTheirCreationAndRelease) {
  test::ScratchLog log;
  {
    clsResources res;
    res.LoadText("[stringtable S]\nk|v\n[/stringtable]\n[textblock Ribbon]\n<x/>\n", "test");
  }
  EXPECT_EQ(log.Count("+clsStringTable"), 1);
  EXPECT_EQ(log.Count("-clsStringTable(S)"), 1);
  EXPECT_EQ(log.Count("+clsTextBlock"), 1);
  EXPECT_EQ(log.Count("-clsTextBlock(Ribbon)"), 1);
}

}  // namespace
}  // namespace tf
