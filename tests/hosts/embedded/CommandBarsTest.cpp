// The engine's command bars: finding bars and controls, adding and deleting, and the click and
// change events that reach every listener subscribed through a control of the same tag.

#include <gtest/gtest.h>

#include "addin/host/CommandBarEvents.h"
#include "addin/host/HostError.h"
#include "hosts/embedded/EmbeddedApplication.h"
#include "hosts/embedded/EmbeddedCommandBarControl.h"
#include "hosts/embedded/EmbeddedRibbon.h"

namespace tf::embedded {
namespace {

using host::ControlType;
using host::HostError;

// Recorder logs each event as text, keyed by the control's parameter. Every click writes `cancel`
// into cancelDefault, so a test can veto the host's default action.
struct Recorder : host::CommandBarEvents {
  std::vector<std::string> events;
  bool cancel = false;
  void Click(host::CommandBarControl& c, bool& cancelDefault) override {
    events.push_back("click " + c.Parameter());
    cancelDefault = cancel;
  }
  // A change records the parameter together with the control's text at the moment of the event.
  void Change(host::CommandBarControl& c) override { events.push_back("change " + c.Parameter() + "=" + c.Text()); }
};

// The `bars` member refers into `app`. It must stay declared after `app`, because members are
// initialised in declaration order.
class CommandBarsTest : public ::testing::Test {
 protected:
  // Button adds a captioned button at `before`. Its tag defaults to "T", the tag shared by the
  // listener tests.
  host::CommandBarControlPtr Button(host::CommandBarControls& where, const std::string& caption, const std::string& param,
                                    const std::string& tag = "T", std::int32_t before = 0) {
    auto c = where.Add(ControlType::Button, before);
    c->SetCaption(caption);
    c->SetParameter(param);
    c->SetTag(tag);
    return c;
  }
  // Captions are read through the 1-based Item index, in the collection's order.
  std::vector<std::string> Captions(host::CommandBarControls& controls) {
    std::vector<std::string> out;
    for (std::int32_t i = 1; i <= controls.Count(); ++i) out.push_back(controls.Item(i)->Caption());
    return out;
  }
  std::shared_ptr<EmbeddedApplication> app = CreateEmbeddedApplication(EngineServices{});
  host::CommandBars& bars = app->CommandBars();
};

TEST_F(CommandBarsTest, HostBarsAndControlsAreFoundByNameAndCaption) {
  auto menuBar = bars.Item("worksheet menu bar");
  EXPECT_EQ(menuBar->Name(), "Worksheet Menu Bar");
  EXPECT_TRUE(menuBar->BuiltIn());
  auto window = menuBar->Controls().Find("Window");  // the accelerator mark is not part of the key
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->Caption(), "&Window");
  EXPECT_EQ(window->Type(), ControlType::Popup);
  // Find ignores case and the '&' mark, whether or not the key itself contains one.
  EXPECT_EQ(menuBar->Controls().Find("&tools")->Caption(), "&Tools");
  EXPECT_EQ(menuBar->Controls().Find("Nothing Such"), nullptr);
  for (const char* name : {"Cell", "Column", "Row", "Standard", "Formatting"}) EXPECT_NE(bars.Find(name), nullptr) << name;
  EXPECT_EQ(bars.Find("No Such Bar"), nullptr);
  // An unknown name gives subscript out of range. Index 0 is refused too, since items count from
  // 1.
  try {
    bars.Item("No Such Bar");
    FAIL();
  } catch (const HostError& e) {
    EXPECT_EQ(e.Number(), HostError::kSubscriptOutOfRange);
  }
  EXPECT_THROW(bars.Item(0), HostError);
  EXPECT_THROW(menuBar->Delete(), HostError);  // the host's own bars stay
}

TEST_F(CommandBarsTest, ControlsGoBeforeAPositionAndLeaveWhenDeleted) {
  auto cell = bars.Item("Cell");
  const std::int32_t n = cell->Controls().Count();
  // Position 1 puts the pop-up first. The control that was first, "Cu&t", moves to position 2.
  auto popup = cell->Controls().Add(ControlType::Popup, 1);
  popup->SetCaption("Tallyframe");
  popup->SetTag("T");
  auto inner = Button(popup->Controls(), "Stats", "Stats");
  auto inner2 = Button(popup->Controls(), "Sort", "Sort", "T", 1);
  EXPECT_EQ(Captions(popup->Controls()), (std::vector<std::string>{"Sort", "Stats"}));
  EXPECT_EQ(popup->Index(), 1);
  EXPECT_EQ(cell->Controls().Item(2)->Caption(), "Cu&t");
  // Inner is second because Sort was inserted before it.
  EXPECT_EQ(inner->Index(), 2);
  Button(cell->Controls(), "Last", "x", "T", 999);  // past the end: at the end
  // The count is n + 2: the n original controls, plus the pop-up, plus "Last".
  EXPECT_EQ(cell->Controls().Item(n + 2)->Caption(), "Last");

  // Tag search reaches inside pop-ups: the pop-up before its contents.
  std::vector<std::string> tagged;
  // FindControls walks depth first, in bar order. An empty tag matches nothing.
  for (const auto& c : bars.FindControls("T")) tagged.push_back(c->Caption());
  EXPECT_EQ(tagged, (std::vector<std::string>{"Tallyframe", "Sort", "Stats", "Last"}));
  EXPECT_EQ(bars.FindControl("T")->Caption(), "Tallyframe");
  EXPECT_TRUE(bars.FindControls("").empty());

  popup->Delete();
  EXPECT_FALSE(popup->Exists());
  // The deleted controls' handles stay valid but report that they no longer exist. Reading through
  // them throws object required.
  EXPECT_FALSE(inner->Exists());  // a pop-up takes its contents with it
  // Only "Last" remains among the added controls, so the count is n + 1.
  EXPECT_EQ(cell->Controls().Count(), n + 1);
  try {
    (void)inner->Caption();
    FAIL();
  } catch (const HostError& e) {
    EXPECT_EQ(e.Number(), HostError::kObjectRequired);
  }
  EXPECT_EQ(Captions(bars.Item("Cell")->Controls()).back(), "Last");
}

TEST_F(CommandBarsTest, KindSpecificPropertiesAndToolbars) {
  // A toolbar added by code starts hidden.
  auto bar = bars.Add("Shortcuts", host::BarPosition::Left);
  EXPECT_FALSE(bar->Visible());  // a new toolbar shows once it is made visible
  // Bar names clash without regard to case.
  EXPECT_THROW(bars.Add("shortcuts"), HostError);
  auto button = Button(bar->Controls(), "A", "a");
  button->SetFaceId(host::kFaceIdCheckMark);
  button->SetState(host::ButtonState::Down);
  EXPECT_EQ(button->FaceId(), 1087);
  // Properties belong to one kind of control. A button has no child controls and no list, and a
  // combo has no face.
  EXPECT_THROW(button->Controls(), HostError);
  EXPECT_THROW(button->AddItem("x"), HostError);
  auto combo = bar->Controls().Add(ControlType::ComboBox);
  EXPECT_THROW(combo->FaceId(), HostError);
  combo->AddItem("one");
  combo->AddItem("two");
  // Inserting at index 1 gives the list zero, one, two, so list index 3 selects "two".
  combo->AddItem("zero", 1);
  EXPECT_EQ(combo->List(1), "zero");
  combo->SetListIndex(3);
  EXPECT_EQ(combo->Text(), "two");
  combo->RemoveItem(1);
  // Removing "zero" moves the selection to index 2, which still holds "two". Index 5 is beyond the
  // two items left.
  EXPECT_EQ(combo->ListIndex(), 2);
  EXPECT_THROW(combo->SetListIndex(5), HostError);
  EXPECT_THROW(bar->Controls().Add(ControlType::Edit), HostError);

  bar->Delete();
  // Deleting a bar also ends its controls.
  EXPECT_FALSE(button->Exists());
  EXPECT_EQ(bars.Find("Shortcuts"), nullptr);
}

// A listener subscribed through `source` hears `other`'s click because both carry tag "T".
// `foreign`, tagged "U", reaches no one.
TEST_F(CommandBarsTest, ClicksReachEveryListenerOfTheTagOnce) {
  auto& controls = bars.Item("Worksheet Menu Bar")->Controls();
  auto popup = controls.Add(ControlType::Popup);
  popup->SetTag("T");
  auto source = Button(popup->Controls(), "Source", "src");
  auto other = Button(popup->Controls(), "Other", "Stats");
  auto foreign = Button(popup->Controls(), "Foreign", "nope", "U");
  Recorder rec;
  source->Subscribe(&rec);
  other->Subscribe(&rec);  // a second subscription of the same listener: still heard once
  other->Execute();
  foreign->Execute();
  EXPECT_EQ(rec.events, (std::vector<std::string>{"click Stats"}));

  // A disabled control raises no click when executed.
  other->SetEnabled(false);
  other->Execute();
  EXPECT_EQ(rec.events.size(), 1u);

  // The menus are rebuilt under the same tag: the subscription survives its control.
  popup->Delete();
  // `rebuilt` also has tag "T", so the listener subscribed through the deleted controls still
  // hears it.
  auto rebuilt = Button(controls, "Again", "Sort");
  rebuilt->Execute();
  EXPECT_EQ(rec.events.back(), "click Sort");

  // The listener stops hearing clicks only once it is unsubscribed through both controls. Its log
  // stays at two events.
  source->Unsubscribe(&rec);
  other->Unsubscribe(&rec);
  rebuilt->Execute();
  EXPECT_EQ(rec.events.size(), 2u);
}

// All three controls are tagged "T". Even so, a change reaches only listeners subscribed through a
// combo, and a click reaches only those subscribed through a button.
TEST_F(CommandBarsTest, ComboChangesReachComboListenersOnly) {
  auto bar = bars.Add("Tools");
  auto combo = bar->Controls().Add(ControlType::ComboBox);
  combo->SetTag("T");
  combo->SetParameter("GoTo");
  auto combo2 = bar->Controls().Add(ControlType::ComboBox);
  combo2->SetTag("T");
  combo2->SetParameter("Other");
  auto button = Button(bar->Controls(), "B", "b");
  Recorder buttons;
  Recorder combos;
  button->Subscribe(&buttons);
  combo->Subscribe(&combos);
  auto* engineCombo = dynamic_cast<EmbeddedCommandBarControl*>(combo2.get());
  ASSERT_NE(engineCombo, nullptr);
  // ChooseText acts as a user choosing a text in combo2. The change reports combo2's own
  // parameter, "Other", to the listener that subscribed through `combo`.
  engineCombo->ChooseText("Sheet2");
  EXPECT_TRUE(buttons.events.empty());
  EXPECT_EQ(combos.events, (std::vector<std::string>{"change Other=Sheet2"}));
  button->Execute();
  EXPECT_EQ(combos.events.size(), 1u);
  EXPECT_EQ(buttons.events, (std::vector<std::string>{"click b"}));
}

// The handler deletes the very control running it. Afterwards unsubscribing still works, and
// dropping the test's handle frees the control, so the engine holds no strong reference to it.
TEST_F(CommandBarsTest, AHandlerMayDeleteTheControlItRuns) {
  struct Deleter : host::CommandBarEvents {
    void Click(host::CommandBarControl& c, bool&) override { c.Delete(); }
  } deleter;
  auto b = Button(bars.Item("Standard")->Controls(), "X", "x");
  b->Subscribe(&deleter);
  std::weak_ptr<host::CommandBarControl> weak = b;
  b->Execute();
  EXPECT_FALSE(b->Exists());
  b->Unsubscribe(&deleter);
  b.reset();
  EXPECT_TRUE(weak.expired());
}

// The ribbon keeps each invalidated id once, in the order first requested. TakeRefreshed hands the
// ids over and clears them, and Invalidate counts every control as refreshed, even ids never
// named.
TEST(EmbeddedRibbonTest, KeepsRefreshRequestsOnce) {
  EmbeddedRibbon ribbon("<customUI/>");
  ribbon.InvalidateControl("tfWorkbooksMenu");
  ribbon.InvalidateControl("tfWorkbooksMenu");
  ribbon.InvalidateControl("tfSelectionNavigatorCheckbox");
  EXPECT_EQ(ribbon.Refreshed().size(), 2u);
  EXPECT_TRUE(ribbon.WasRefreshed("tfWorkbooksMenu"));
  EXPECT_FALSE(ribbon.WasRefreshed("tfStats"));
  EXPECT_EQ(ribbon.TakeRefreshed().front(), "tfWorkbooksMenu");
  EXPECT_TRUE(ribbon.Refreshed().empty());
  ribbon.Invalidate();
  EXPECT_TRUE(ribbon.WasRefreshed("tfStats"));
}

}  // namespace
}  // namespace tf::embedded
