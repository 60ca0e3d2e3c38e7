// Worksheets: the host's naming rules, adding, copying, deleting and hiding sheets,
// protection, handles to deleted sheets and closed workbooks, the window and events.

#include "EngineFixture.h"
#include "addin/host/Font.h"

namespace tf::embedded {
namespace {

TEST_F(EngineTest, SheetNameRules) {
  // A second sheet named "Other" gives the duplicate-name cases something to collide with.
  book->AddWorksheet(nullptr, sheet)->SetName("Other");
  struct Case {
    std::string name;
    bool ok;
  };
  const Case cases[] = {
      {"Data 2024", true},
      {std::string(31, 'x'), true},
      {std::string(31, 'x') + "y", false},
      {"", false},
      {"a:b", false}, {"a\\b", false}, {"a/b", false}, {"a?b", false}, {"a*b", false}, {"a[b", false}, {"a]b", false},
      {"'quoted", false}, {"quoted'", false}, {"it's", true},
      {"OTHER", false},  // taken, without regard to case
      {"Ärger", true},
      {"ÄRGER", true},   // same sheet: a change of case only
  };
  // A refused name must leave the old name in place. "ÄRGER" is accepted after "Ärger" because the
  // only sheet it matches is the sheet being renamed.
  for (const Case& c : cases) {
    if (c.ok) {
      EXPECT_NO_THROW(sheet->SetName(c.name)) << c.name;
      EXPECT_EQ(sheet->Name(), c.name);
    } else {
      const std::string before = sheet->Name();
      EXPECT_THROW(sheet->SetName(c.name), host::HostError) << c.name;
      EXPECT_EQ(sheet->Name(), before);
    }
  }
}

TEST_F(EngineTest, AddSheetsAfterAGivenSheetWithDefaultNames) {
  // The second argument places the new sheet after the given one. Adding the third sheet after
  // sheet pushes the second to index 3, while default names still follow the order of creation.
  auto second = book->AddWorksheet(nullptr, sheet);
  auto third = book->AddWorksheet(nullptr, sheet);
  EXPECT_EQ(second->Name(), "Sheet2");
  EXPECT_EQ(third->Name(), "Sheet3");
  EXPECT_EQ(third->Index(), 2);
  EXPECT_EQ(second->Index(), 3);
  EXPECT_EQ(book->ActiveSheet(), third);
  // Looking a sheet up by name ignores case, and index 4 is out of range with three sheets.
  EXPECT_EQ(book->Worksheet("sheet3"), third);
  EXPECT_THROW(book->Worksheet("nope"), host::HostError);
  EXPECT_THROW(book->WorksheetAt(4), host::HostError);
  // Without a position the new sheet goes before the active one.
  auto fourth = book->AddWorksheet();
  // The active sheet is third, at index 2, so the new sheet takes index 2.
  EXPECT_EQ(fourth->Index(), 2);
}

// Copying "Data (2)" gives "Data (3)", not "Data (2) (2)", so the numbered name is built from the
// base name. The cell's comment is copied along with its value.
TEST_F(EngineTest, CopyOfASheetTakesANumberedName) {
  sheet->SetName("Data");
  R("A1").SetValue(Variant("x"));
  R("A1").AddComment("c");
  auto copy = sheet->Copy(nullptr, sheet);
  EXPECT_EQ(copy->Name(), "Data (2)");
  EXPECT_EQ(copy->Range("A1").Value(), Variant("x"));
  EXPECT_EQ(copy->Range("A1").CommentText(), std::optional<std::string>("c"));
  EXPECT_EQ(copy->Copy(nullptr, copy)->Name(), "Data (3)");
  // A copy with no place goes to a new workbook.
  auto elsewhere = sheet->Copy(nullptr, nullptr);
  EXPECT_NE(elsewhere->Parent(), book);
  EXPECT_EQ(elsewhere->Range("A1").Value(), Variant("x"));
  EXPECT_EQ(app->WorkbookCount(), 2);
}

// Once sheet is very hidden, other is the only visible sheet. Switching sheet to Hidden still
// keeps it out of view, so deleting it leaves other visible and is allowed.
TEST_F(EngineTest, HiddenAndVeryHiddenSheets) {
  auto other = book->AddWorksheet(nullptr, sheet);
  sheet->SetVisible(host::SheetVisibility::VeryHidden);
  EXPECT_EQ(sheet->Visible(), host::SheetVisibility::VeryHidden);
  EXPECT_THROW(sheet->Activate(), host::HostError);
  // The last visible sheet can be neither hidden nor deleted.
  EXPECT_THROW(other->SetVisible(host::SheetVisibility::Hidden), host::HostError);
  EXPECT_THROW(other->Delete(), host::HostError);
  sheet->SetVisible(host::SheetVisibility::Hidden);
  EXPECT_EQ(ModelOf(sheet).visibility, SheetVisibility::Hidden);
  EXPECT_NO_THROW(sheet->Delete());
  EXPECT_EQ(book->WorksheetCount(), 1);
}

TEST_F(EngineTest, DeletedSheetHandleFailsAsTheHostDoes) {
  auto other = book->AddWorksheet(nullptr, sheet);
  // The range handle is taken before the delete, so it outlives its sheet and must fail when read
  // afterwards.
  const host::Range kept = other->Range("A1");
  other->Delete();
  EXPECT_FALSE(other->Exists());
  try {
    other->UsedRange();
    FAIL() << "reading the used range of a deleted sheet must fail";
  } catch (const host::HostError& e) {
    // The failure carries the host's object-required error number, not just any HostError.
    EXPECT_EQ(e.Number(), host::HostError::kObjectRequired);
  }
  EXPECT_THROW(kept.Value(), host::HostError);
  // Deleting other leaves sheet as the active sheet.
  EXPECT_EQ(book->ActiveSheet(), sheet);
  // Closing the workbook ends every handle of it.
  EXPECT_TRUE(book->Close(false));
  EXPECT_FALSE(sheet->Exists());
  EXPECT_THROW(sheet->Name(), host::HostError);
  EXPECT_THROW(book->Name(), host::HostError);
  EXPECT_EQ(app->ActiveWorkbook(), nullptr);
}

// B2 is unlocked before the sheet is protected, so only B2 accepts a value. The model keeps a
// hash, not the password text. A wrong password leaves the protection on.
TEST_F(EngineTest, SheetProtectionRefusesChangesToLockedCells) {
  R("B2").SetStyle(host::StyleProperty::Locked, Variant(false));
  sheet->Protect("secret");
  EXPECT_TRUE(sheet->ProtectContents());
  EXPECT_NE(ModelOf(sheet).protection.legacyHash, "secret");
  EXPECT_THROW(R("A1").SetValue(Variant(1.0)), host::HostError);
  EXPECT_THROW(R("1:1").Delete(), host::HostError);
  EXPECT_NO_THROW(R("B2").SetValue(Variant(2.0)));
  EXPECT_THROW(sheet->Unprotect("wrong"), host::HostError);
  sheet->Unprotect("secret");
  EXPECT_NO_THROW(R("A1").SetValue(Variant(1.0)));
}

TEST_F(EngineTest, WorkbookStructureProtection) {
  // The arguments turn structure protection on and window protection off. Structure protection
  // refuses both adding and renaming sheets until Unprotect is called with the same empty
  // password.
  book->Protect("", true, false);
  EXPECT_TRUE(book->ProtectStructure());
  EXPECT_FALSE(book->ProtectWindows());
  EXPECT_THROW(book->AddWorksheet(), host::HostError);
  EXPECT_THROW(sheet->SetName("New"), host::HostError);
  book->Unprotect("");
  EXPECT_NO_THROW(sheet->SetName("New"));
}

TEST_F(EngineTest, FreezePanesBelowTheHeader) {
  // After Goto scrolls to R1C1 with A2 selected, freezing splits above the selection: one row and
  // no columns.
  app->Goto("R1C1", true);
  R("A2").Select();
  app->ActiveWindow()->SetFreezePanes(true);
  EXPECT_TRUE(app->ActiveWindow()->FreezePanes());
  EXPECT_EQ(app->ActiveWindow()->SplitRow(), 1);
  EXPECT_EQ(app->ActiveWindow()->SplitColumn(), 0);
  app->ActiveWindow()->SetFreezePanes(false);
  EXPECT_FALSE(ModelOf(sheet).view.frozen);
  app->ActiveWindow()->SetDisplayGridlines(false);
  EXPECT_FALSE(ModelOf(sheet).view.showGridLines);
}

TEST_F(EngineTest, GotoTakesA1AndR1C1References) {
  auto other = book->AddWorksheet(nullptr, sheet);
  other->SetName("My Data");
  sheet->Activate();
  // The quoted sheet name contains a space. Goto activates that sheet and selects the range, whose
  // address reads back in absolute form.
  app->Goto("'My Data'!B3:C4");
  EXPECT_EQ(app->ActiveSheet(), other);
  EXPECT_EQ(app->Selection().Address(), "$B$3:$C$4");
  // R5C2 is B5, and passing true scrolls so that row 5 is the top row.
  app->Goto("R5C2", true);
  EXPECT_EQ(app->ActiveCell().Address(), "$B$5");
  EXPECT_EQ(app->ActiveWindow()->ScrollRow(), 5);
  EXPECT_THROW(app->Goto("Nowhere!A1"), host::HostError);
  EXPECT_THROW(app->Run("Macro1", {}), host::HostError);
}

class Recorder : public host::ApplicationEvents {
 public:
  // Setting cancel marks the double-click as handled.
  void SheetBeforeDoubleClick(const host::WorksheetPtr&, const host::Range& target, bool& cancel) override {
    log.push_back("double " + target.Address());
    cancel = true;
  }
  void SheetSelectionChange(const host::WorksheetPtr&, const host::Range& target) override {
    log.push_back("select " + target.Address());
  }
  void SheetActivate(const host::WorksheetPtr& sheet) override { log.push_back("activate " + sheet->Name()); }
  void WorkbookNewSheet(const host::WorkbookPtr&, const host::WorksheetPtr& sheet) override {
    log.push_back("new sheet " + sheet->Name());
  }
  void NewWorkbook(const host::WorkbookPtr& book) override { log.push_back("new book " + book->Name()); }
  // refuseClose lets a test veto a close through this subscriber.
  void WorkbookBeforeClose(const host::WorkbookPtr&, bool& cancel) override {
    log.push_back("close");
    cancel = refuseClose;
  }
  std::vector<std::string> log;
  bool refuseClose = false;
};

TEST_F(EngineTest, EventsReachSubscribers) {
  Recorder events;
  app->Subscribe(&events);
  // The arguments are row 2 and column 3, which is why the log reads $C$2.
  EXPECT_TRUE(app->DoubleClick(sheet, 2, 3));
  R("B2:C3").Select();
  book->AddWorksheet(nullptr, sheet);
  app->AddWorkbook();
  events.refuseClose = true;
  // The vetoed close returns false and the workbook stays open.
  EXPECT_FALSE(book->Close(false));
  EXPECT_TRUE(book->Exists());
  // With events off, selecting A1 adds nothing to the log. Adding a sheet logs its activation
  // before the new-sheet event.
  app->SetEnableEvents(false);
  R("A1").Select();
  app->Unsubscribe(&events);
  EXPECT_EQ(events.log, (std::vector<std::string>{"double $C$2", "select $B$2:$C$3", "activate Sheet2", "new sheet Sheet2",
                                                  "new book Book2", "close"}));
}

TEST_F(EngineTest, OpeningAPathWithoutAFileLayerFails) {
  // Open, Save on a never-saved book and SaveAs all refuse, and the workbook count stays 1.
  EXPECT_THROW(app->OpenWorkbook("/tmp/none.xlsx"), host::HostError);
  EXPECT_THROW(book->Save(), host::HostError);  // never saved
  EXPECT_THROW(book->SaveAs("/tmp/x.xlsx"), host::HostError);
  EXPECT_EQ(app->WorkbookCount(), 1);
}

}  // namespace
}  // namespace tf::embedded

namespace tf::embedded {
namespace {

TEST_F(EngineTest, RangePositionInPoints) {
  // Default cells: 8.43 characters are 64 pixels (48 points) wide and 15 points high.
  EXPECT_DOUBLE_EQ(R("C4").Left(), 96.0);
  EXPECT_DOUBLE_EQ(R("C4").Top(), 45.0);
  EXPECT_DOUBLE_EQ(R("C4:D5").Width(), 96.0);
  EXPECT_DOUBLE_EQ(R("C4:D5").Height(), 30.0);
  R("A:A").SetColumnWidth(20.0);
  R("2:2").SetRowHeight(30.0);
  sheet->Rows(3, 3).SetHidden(true);
  EXPECT_DOUBLE_EQ(R("C4").Left(), 108.75 + 48.0);  // 20 characters: 145 pixels
  // Row 1 is 15 points, row 2 is now 30 points and the hidden row 3 adds nothing, so C4's top
  // stays 45.
  EXPECT_DOUBLE_EQ(R("C4").Top(), 15.0 + 30.0);
  EXPECT_DOUBLE_EQ(R("A3").Height(), 0.0);
}

}  // namespace
}  // namespace tf::embedded
