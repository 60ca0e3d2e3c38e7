// Key lists, the value comparison, in-place sorts of up to six keys and sorted copies.

#include "TableFixture.h"
#include "table/clsColumns.h"
#include "table/clsSortColumns.h"
#include "table/clsWorksheetSchema.h"

namespace tf::test {
namespace {

// Key slots are 1-based; slot 0 is left empty so that slot i holds key i.
KeyValues Keys(std::initializer_list<Variant> values) {
  KeyValues k;
  int i = 1;
  for (const Variant& v : values) k[static_cast<std::size_t>(i++)] = v;
  return k;
}

// Ascending, −5 < empty < 10 < "abc". Empty compares equal to 0, numbers come before text, and
// text is compared without case.
TEST(ValueComparison, NumbersAndEmptyBeforeTextAndTextWithoutCase) {
  clsSortColumns keys;
  keys.Add(1, clsSortColumns::kAscending);
  std::vector<Variant> values = {Variant(10.0), Variant(), Variant("abc"), Variant(-5.0)};
  std::stable_sort(values.begin(), values.end(), [&](const Variant& a, const Variant& b) {
    return keys.CompareKeys(Keys({a}), Keys({b})) < 0;
  });
  EXPECT_EQ(values, (std::vector<Variant>{Variant(-5.0), Variant(), Variant(10.0), Variant("abc")}));

  struct Case {
    Variant a, b;
    int expected;
  };
  const Case cases[] = {
      {Variant("apple"), Variant("APPLE"), 0},
      {Variant("Apple"), Variant("banana"), -1},
      {Variant::Date(45000.0), Variant(45000.0), 0},
      {Variant::Date(45000.0), Variant(44999.5), 1},
      {Variant(true), Variant("a"), -1},
      {Variant("1"), Variant(2.0), 1},
      {Variant(), Variant(0.0), 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(keys.CompareKeys(Keys({c.a}), Keys({c.b})), c.expected) << c.a.TypeName() << " " << c.b.TypeName();
  }
  // Two keys: the first difference decides.
  keys.Add(2, clsSortColumns::kDescending);
  EXPECT_EQ(keys.CompareKeys(Keys({Variant("a"), Variant(1.0)}), Keys({Variant("A"), Variant(2.0)})), -1);
  // The last argument limits the comparison to the first key, where "a" and "A" are equal.
  EXPECT_EQ(keys.CompareKeys(Keys({Variant("a"), Variant(1.0)}), Keys({Variant("A"), Variant(2.0)}), 1), 0);

  keys.SetNormalizeText(true);
  // With normalising on, a leading apostrophe and surrounding spaces are ignored as well as case.
  EXPECT_EQ(keys.CompareKeys(Keys({Variant("'  abc ")}), Keys({Variant("ABC")}), 1), 0);
  // Clear also turns normalising off, so a cleared list starts fresh.
  keys.Clear();
  EXPECT_EQ(keys.nKeys(), 0);
  EXPECT_FALSE(keys.NormalizeText());
}

// Column 0 is not added. IsKey returns the key's position, not its column. vArray keeps an unused
// slot 0, and the list never grows past six keys.
TEST(KeyList, KeysCountGroupsAndListFields) {
  clsSortColumns keys;
  keys.Add(0, 1);  // not a column
  keys.Add(2, clsSortColumns::kAscending, Variant(), "Region");
  keys.Add(3, clsSortColumns::kDescending, Variant(), "Amount");
  EXPECT_EQ(keys.nKeys(), 2);
  EXPECT_EQ(keys.IsKey(3), 2);
  EXPECT_EQ(keys.IsKey(1), 0);
  EXPECT_EQ(keys.vArray(), (std::vector<std::int32_t>{0, 2, 3}));
  for (int i = 0; i < 6; ++i) keys.AddEx(9, 1);
  EXPECT_EQ(keys.nKeys(), 6);  // never more than six

  clsSortColumns one;
  one.Add(1, 1, Variant(), "K");
  Block data(5, 1);
  const char* values[] = {"A", "a", "B", "C", "C"};
  for (int r = 1; r <= 5; ++r) data(r, 1) = Variant(values[r - 1]);
  one.SetData(data);
  // Counting distinct keys in the first n rows without case: A/a, B, C gives 3 for n = 5, and 1
  // for n = 2.
  EXPECT_EQ(one.CountKeys(5), 3);
  EXPECT_EQ(one.CountKeys(2), 1);
  EXPECT_EQ(one.CountKeys(0), 0);
  EXPECT_EQ(one.CompareRowKeys(2, 3), -1);
  EXPECT_EQ(one.KeyValue(1), Variant("B"));

  KeyValues loaded;
  // Loads row 4's key, "C". FieldValueList then pairs each key name with its loaded value.
  one.LoadKey(loaded, 4);
  EXPECT_EQ(loaded[1], Variant("C"));
  EXPECT_EQ(one.FieldValueList(",", loaded), "K=C");
  clsSortColumns other = one;
  other.Load(1);
  EXPECT_EQ(other.Compare(one), -1);
  // After Copy the two lists hold the same values and compare equal.
  one.Copy(other);
  EXPECT_EQ(other.Compare(one), 0);
}

TEST_F(TableTest, FieldListsAndCompatibleKeys) {
  Fill({{Variant("Id"), Variant("Region"), Variant("Amount")}, {Variant(1.0), Variant("e"), Variant(2.0)}});
  clsWorksheetSchema schema;
  ASSERT_TRUE(schema.Init());
  clsSortColumns keys;
  keys.Add(2, clsSortColumns::kAscending);
  keys.Add(3, clsSortColumns::kDescending);
  // With the flag set, each name carries its sort direction.
  EXPECT_EQ(keys.FieldList(",", schema, true), "Region /Ascending, Amount /Descending");
  EXPECT_EQ(keys.FieldList(",", schema), "Region, Amount");

  host::WorksheetPtr other = book->AddWorksheet();
  Fill(other, {{Variant("amount"), Variant("REGION")}, {Variant(1.0), Variant("w")}});
  clsWorksheetSchema second;
  ASSERT_TRUE(second.Init());
  // The second sheet has Region and Amount in other places and other case, and they still match.
  // The Id key has no match there, which breaks compatibility.
  EXPECT_TRUE(keys.KeysCompatible(schema, second));
  keys.Add(1, 1);
  EXPECT_FALSE(keys.KeysCompatible(schema, second));

  // AddByName ignores case. Repeats and unknown names are not added, and AddSelectedColumns
  // appends column 1 after Amount. FieldList prints the original headers.
  clsColumns columns;
  columns.AddByName("amount", schema);
  columns.Add(3);  // listed once
  columns.AddByName("nothing", schema);
  schema.SetColSelected(1, true);
  columns.AddSelectedColumns(schema);
  EXPECT_EQ(columns.Count(), 2);
  EXPECT_EQ(columns.IsColumn(1), 2);
  EXPECT_EQ(columns.FieldList(";", schema), "Amount; Id");
  columns.SetTotals(1, true);
  EXPECT_EQ(columns.nTotals(), 1);
}

class SortTest : public TableTest {
 protected:
  // Six key columns and an Id; rows are equal on keys 1-3 in pairs, which keys 4 and 5 order.
  void SetUp() override {
    TableTest::SetUp();
    Fill({{Variant("K1"), Variant("K2"), Variant("K3"), Variant("K4"), Variant("K5"), Variant("K6"), Variant("Id")},
          {Variant("b"), Variant(1.0), Variant("x"), Variant(2.0), Variant("q"), Variant(1.0), Variant(1.0)},
          {Variant("a"), Variant(1.0), Variant("x"), Variant(1.0), Variant("z"), Variant(1.0), Variant(2.0)},
          {Variant("B"), Variant(1.0), Variant("x"), Variant(1.0), Variant("p"), Variant(1.0), Variant(3.0)},
          {Variant("a"), Variant(1.0), Variant("x"), Variant(1.0), Variant("a"), Variant(1.0), Variant(4.0)},
          {Variant("c"), Variant(0.0), Variant("y"), Variant(9.0), Variant("a"), Variant(1.0), Variant(5.0)},
          {Variant("a"), Variant(1.0), Variant("x"), Variant(0.0), Variant("m"), Variant(1.0), Variant(6.0)}});
    ASSERT_TRUE(schema.Init());
  }
  // The Id column (7) of data rows 2 to 7, read after each sort to check the row order.
  std::vector<std::string> Ids() const { return Texts(7, 2, 7); }
  clsWorksheetSchema schema;
};

TEST_F(SortTest, FiveKeysSortByTheLastTwoFirstAndKeepThatOrderAmongEqualLeadingKeys) {
  clsSortColumns keys;
  for (int c = 1; c <= 5; ++c) keys.Add(c, clsSortColumns::kAscending);
  // Key 4 (column K4) is switched to descending after it was added as ascending.
  keys.SetKeyOrders(4, clsSortColumns::kDescending);
  schema.Sort(keys);
  // a/1/x: K4 descending (1, 1, 0), then K5 ascending among K4 = 1 (a before z); then b and B
  // (equal without case) by K4 descending, then c.
  EXPECT_EQ(Ids(), (std::vector<std::string>{"4", "2", "6", "1", "3", "5"}));
  EXPECT_EQ(R("A1").Value(), Variant("K1"));  // the header stays
}

// K1 descending without case puts c first, then b and B, then the three a rows; K5 ascending
// orders within those groups. The four keys added later (columns 3, 4, 2, 6) cannot change an
// order the first two already fix, and an empty key list leaves the rows as they are.
TEST_F(SortTest, ThreeKeysInOneSortAndSixInTwo) {
  clsSortColumns keys;
  keys.Add(1, clsSortColumns::kDescending);
  keys.Add(5, clsSortColumns::kAscending);
  schema.Sort(keys);
  EXPECT_EQ(Ids(), (std::vector<std::string>{"5", "3", "1", "4", "6", "2"}));
  for (int c = 3; c <= 6; ++c) keys.Add(c == 5 ? 2 : c, clsSortColumns::kAscending);
  schema.Sort(keys);
  EXPECT_EQ(Ids(), (std::vector<std::string>{"5", "3", "1", "4", "6", "2"}));
  clsSortColumns none;
  schema.Sort(none);
  EXPECT_EQ(Ids(), (std::vector<std::string>{"5", "3", "1", "4", "6", "2"}));
}

// Tags go in column 8, with "+" on data rows 3 and 5 (Ids 2 and 4). Passing true inserts an
// OriginalRow column at 8, which shifts Tags to 9. The sort puts the "+" rows first and keeps the
// other rows in their earlier order.
TEST_F(SortTest, RowNumbersAddedBeforeSortingRestoreTheOrder) {
  Fill({{Variant("Tags")}, {Variant()}, {Variant("+")}, {Variant()}, {Variant("+")}, {Variant()}, {Variant()}}, 1, 8);
  ASSERT_TRUE(schema.Init());
  ASSERT_EQ(schema.TagColumn(), 8);
  schema.SortByColumn("Tags", "", "", true);  // the key moves right with the new column
  EXPECT_EQ(schema.sColNames(8), "OriginalRow");
  EXPECT_EQ(Texts(9, 2, 7), (std::vector<std::string>{"+", "+", "", "", "", ""}));
  EXPECT_EQ(Ids(), (std::vector<std::string>{"2", "4", "1", "3", "5", "6"}));
  // Sorting by the saved row numbers puts the rows back in their original order.
  schema.SortByColumn("OriginalRow");
  EXPECT_EQ(Ids(), (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));
}

// The copy lists the key columns first and then the chosen columns, adding an OriginalRow column
// that holds source row numbers. K2 ascending puts Id 5 (row 6) first, then Id descending gives 6
// (row 7). Afterwards keys and columns are renumbered to their places in the copy, and the source
// keeps its order.
TEST_F(SortTest, SortedCopiesLeaveTheSourceAlone) {
  R("H1").SetValue(Variant("Twice"));
  R("H2:H7").SetFormula("=G2*2");
  R("I1").SetValue(Variant("When"));
  for (int r = 2; r <= 7; ++r) sheet->Cell(r, 9).SetValue(Variant::Date(45000.0 + r));
  R("I4").ClearContents();
  ASSERT_TRUE(schema.Init());

  host::WorksheetPtr out = book->AddWorksheet();
  clsSortColumns keys;
  keys.Add(2, clsSortColumns::kAscending);
  keys.Add(7, clsSortColumns::kDescending);
  clsColumns columns;
  columns.Add(8);
  ASSERT_TRUE(schema.SortToSheet(*out, keys, columns));
  EXPECT_EQ(Texts(out, 1, 1, 7), (std::vector<std::string>{"K2", "0", "1", "1", "1", "1", "1"}));
  EXPECT_EQ(Texts(out, 2, 1, 3), (std::vector<std::string>{"Id", "5", "6"}));
  EXPECT_EQ(Texts(out, 3, 1, 3), (std::vector<std::string>{"Twice", "10", "12"}));
  EXPECT_FALSE(R(out, "C2").HasFormula().value_or(true));  // formulas arrive as values
  EXPECT_EQ(Texts(out, 4, 1, 3), (std::vector<std::string>{"OriginalRow", "6", "7"}));
  EXPECT_EQ(keys.ColumnNo(2), 2);
  EXPECT_EQ(columns.ColumnNo(1), 3);
  EXPECT_EQ(Ids(), (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));

  // Column 9's dates reach the copy as dates with a day-month-year display. The cleared I4 (Id 3)
  // becomes an empty text, not an empty cell.
  host::WorksheetPtr ex = book->AddWorksheet();
  clsSortColumns byId;
  byId.Add(7, clsSortColumns::kAscending);
  clsColumns dates;
  dates.Add(9);
  ASSERT_TRUE(schema.SortToSheetEX(*ex, byId, dates));
  EXPECT_EQ(R(ex, "B2").Value(), Variant::Date(45002.0));
  EXPECT_EQ(R(ex, "B2").Text(), "17-Mar-2023");
  EXPECT_EQ(R(ex, "B4").Value(), Variant(""));  // an empty cell becomes an empty text
}

}  // namespace
}  // namespace tf::test
