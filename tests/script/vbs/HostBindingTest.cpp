// Binding the program's objects to scripts: properties, indexed properties, default members,
// global objects, ByRef out arguments, collections, errors from the host, and the macro text
// the recorder writes, run against a small fake of the script object, a dialog and its controls.

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

#include "ScriptHarness.h"
#include "script/vbs/Coerce.h"
#include "script/vbs/VariantBridge.h"

namespace tf::vbs::test {
namespace {

// A dialog control: Value is its default member, Selected(i) an indexed property.
struct FakeControl {
  // Looked up only by FakeForm::Get; the bound object never exposes it.
  std::string name;
  Value value;
  std::string caption;
  // Reading an unset index inserts false through operator[], so the getter answers False for any
  // index never set.
  std::map<int, bool> selected;
  // Its lambdas capture this, so the control must keep one address; FakeForm holds every control
  // through unique_ptr for that reason.
  Ref<BoundObject> object;

  explicit FakeControl(std::string n) : name(std::move(n)), object(MakeRef<BoundObject>("Control")) {
    // Default("Value") makes a bare assignment such as Frm.txtTitle = "x" store into value. The
    // Caption setter converts any value to text first.
    object->Property("Value", [this](Args&) { return value; },
                     [this](Args&, const Value& v) { value = v; })
        .Property("Caption", [this](Args&) { return Value::Text(caption); },
                  [this](Args&, const Value& v) { caption = ToUtf8(ToText(v)); })
        .Property("Selected",
                  [this](Args& a) { return Value::Bool(selected[ToLong(a[0])]); },
                  [this](Args& a, const Value& v) {
                    // The getter reads a[0] unchecked, while the setter demands exactly one index
                    // and raises the wrong-arguments error otherwise.
                    if (a.Size() != 1) throw ScriptException(err::kWrongArgs);
                    selected[ToLong(a[0])] = ToBool(v);
                  })
        .Default("Value");
  }
};

struct FakeForm {
  std::vector<std::unique_ptr<FakeControl>> controls;
  std::vector<std::unique_ptr<FakeControl>> array;  // the control array txtArr(0..2)
  int clicks = 0;
  Ref<BoundObject> object = MakeRef<BoundObject>("frmStats");

  // Each control becomes a read-only property of the form returning the control's object. c stays
  // valid after later push_backs because the vector moves only the unique_ptr, not the control.
  FakeControl& Add(const std::string& name) {
    controls.push_back(std::make_unique<FakeControl>(name));
    FakeControl* c = controls.back().get();
    object->Property(name, [c](Args&) { return Value::Object(c->object.Get()); });
    return *c;
  }
  FakeForm() {
    for (const char* n : {"lstColumns", "txtTitle", "chkTotals", "optAscending", "dtpFrom", "txtLabel", "cmbKind"})
      Add(n);
    for (int i = 0; i < 3; ++i) array.push_back(std::make_unique<FakeControl>("txtArr"));
    // txtArr(i) returns element i, and an index outside 0..2 raises Subscript out of range.
    // Frm.txtArr(1) = "second" reads this property and then sets that element's default member.
    object->Property("txtArr", [this](Args& a) {
      std::int32_t i = ToLong(a[0]);
      if (i < 0 || i >= 3) throw ScriptException(err::kSubscript);
      return Value::Object(array[i]->object.Get());
    });
    // Counts the presses, so each test can tell whether the macro ran that far.
    object->Method("cmdDone_Click", [this](Args&) {
      ++clicks;
      return Value();
    });
  }
  FakeControl& Get(const std::string& name) {
    for (auto& c : controls)
      if (c->name == name) return *c;
    throw std::logic_error("no control " + name);
  }
};

// The script object the macros talk to.
struct FakeScriptObject {
  FakeForm form;
  bool screenRefresh = false;
  // Records host calls in order; the tests compare it entry by entry.
  std::vector<std::string> log;
  // What CheckRequiredColumns answers; false sends the macro into its EndScript branch.
  bool columnsPresent = true;
  Ref<BoundObject> object = MakeRef<BoundObject>("clsScript");

  FakeScriptObject() {
    object->Method("ScreenRefresh", [this](Args& a) {
          screenRefresh = ToBool(a[0]);
          log.push_back(std::string("ScreenRefresh ") + (screenRefresh ? "True" : "False"));
          return Value();
        })
        .Method("FormLoad", [this](Args& a) {
          log.push_back("FormLoad " + ToUtf8(ToText(a[0])));
          // Only the name "Stats" returns the form; any other name yields Nothing.
          if (ToText(a[0]) == u"Stats") return Value::Object(form.object.Get());
          return Value::Nothing();
        })
        .Method("GetForm", [this](Args& a) {
          if (ToText(a[0]) == u"frmStats") return Value::Object(form.object.Get());
          return Value::Nothing();
        })
        .Method("CheckRequiredColumns", [this](Args& a) {
          // The second argument must be an array. Each name is followed by ";", so the four
          // columns log as "Amount;N;Posted;D;".
          const Value& arr = a[1];
          std::string names;
          for (const Value& v : arr.AsArray()->items) names += ToUtf8(ToText(v)) + ";";
          log.push_back("Check " + std::to_string(ToLong(a[0])) + " " + names);
          return Value::Bool(columnsPresent);
        })
        .Method("StatusForm", [this](Args& a) {
          // A third argument, such as a percentage, is accepted but not logged, so "one", "two",
          // 50 logs "Status one|two".
          log.push_back("Status " + ToUtf8(ToText(a[0])) + (a.IsMissing(1) ? "" : "|" + ToUtf8(ToText(a[1]))));
          return Value();
        });
  }
};

const char* const kRecordedMacro =
    "' ----- Tallyframe: Predefined Variables\r\n"
    "Dim Frm\r\n"
    "Dim RequiredColumns\r\n"
    "\r\n"
    "' ----- Tallyframe: Set to False to turn off screen updates\r\n"
    "Tallyframe.ScreenRefresh True\r\n"
    "\r\n"
    "' ----- Tallyframe: Tallyframe.StatusForm Message1, Optional Message2, Optional PercentComplete (0-100)\r\n"
    "'                Uncomment next 3 lines to show status form\r\n"
    "'Dim FrmStatus\r\n"
    "'Set FrmStatus = Tallyframe.FormLoad(\"Status\")\r\n"
    "'Tallyframe.StatusForm  \"Executing Monthly\", \"Please Wait...\"\r\n"
    "\r\n"
    "' ----- Tallyframe: Make sure required columns exist in current worksheet\r\n"
    "RequiredColumns = Array(\"Amount\", \"N\", \"Posted\", \"D\")\r\n"
    "If Not Tallyframe.CheckRequiredColumns(2, RequiredColumns) Then\r\n"
    "\tEndScript\r\n"
    "End If\r\n"
    "\r\n"
    "' ----- Tallyframe: Load the form\r\n"
    "Set Frm = Tallyframe.FormLoad(\"Stats\")\r\n"
    "\r\n"
    "' ----- Tallyframe: Set form's user interface control values\r\n"
    "On Error Resume Next\r\n"
    "Frm.lstColumns.Selected(0) = True\r\n"
    "Frm.lstColumns.Selected(1) = False\r\n"
    "Frm.lstColumns.Selected(2) = True\r\n"
    "Frm.txtTitle = \"Sales \"\"2024\"\"\"\r\n"
    "Frm.chkTotals = 1\r\n"
    "Frm.optAscending = True\r\n"
    "Frm.dtpFrom = #1/31/2024#\r\n"
    "Frm.txtLabel.Caption = \"A caption\"\r\n"
    "Frm.txtArr(1) = \"second\"\r\n"
    "Frm.txtArr(2).Selected(4) = True\r\n"
    "Frm.cmbKind = \"Sum\"\r\n"
    "On Error Goto 0\r\n"
    "\r\n"
    "' ----- Tallyframe: Perform Done\r\n"
    "Frm.cmdDone_Click\r\n"
    "\r\n"
    "' ----- Tallyframe: Uncomment next line if you turned on the status form\r\n"
    "'Tallyframe.FormUnload FrmStatus\r\n"
    "\r\n";

TEST(HostBinding, RecordedMacroSetsTheDialogAndPressesItsButton) {
  FakeScriptObject tf;
  Engine engine;
  engine.AddNamedObject("Tallyframe", tf.object, true);
  ASSERT_TRUE(engine.Execute(kRecordedMacro)) << engine.LastError().Report("\n");
  FakeForm& f = tf.form;
  EXPECT_EQ(f.clicks, 1);
  EXPECT_TRUE(f.Get("lstColumns").selected[0]);
  EXPECT_FALSE(f.Get("lstColumns").selected[1]);
  EXPECT_TRUE(f.Get("lstColumns").selected[2]);
  EXPECT_EQ(f.Get("txtTitle").value.Utf8(), "Sales \"2024\"");
  EXPECT_EQ(ToLong(f.Get("chkTotals").value), 1);
  EXPECT_TRUE(ToBool(f.Get("optAscending").value));
  EXPECT_EQ(f.Get("dtpFrom").value.Type(), Vt::Date);
  EXPECT_EQ(ToUtf8(ToText(f.Get("dtpFrom").value)), "1/31/2024");
  EXPECT_EQ(f.Get("txtLabel").caption, "A caption");
  EXPECT_EQ(f.array[1]->value.Utf8(), "second");
  EXPECT_TRUE(f.array[2]->selected[4]);
  EXPECT_EQ(f.Get("cmbKind").value.Utf8(), "Sum");
  // Three entries: ScreenRefresh, the column check and FormLoad. The commented-out StatusForm line
  // adds nothing.
  ASSERT_EQ(tf.log.size(), 3u);
  EXPECT_EQ(tf.log[0], "ScreenRefresh True");
  EXPECT_EQ(tf.log[1], "Check 2 Amount;N;Posted;D;");
  EXPECT_EQ(tf.log[2], "FormLoad Stats");
}

TEST(HostBinding, MissingColumnsEndTheMacroThroughEndScript) {
  FakeScriptObject tf;
  tf.columnsPresent = false;
  Engine engine;
  engine.AddNamedObject("Tallyframe", tf.object, true);
  EXPECT_FALSE(engine.Execute(kRecordedMacro));
  const ScriptError& e = engine.LastError();
  EXPECT_NE(e.description.find("EndScript"), std::string::npos);
  EXPECT_EQ(e.number, 13);
  EXPECT_EQ(e.line, 17);
  EXPECT_EQ(e.column, 2);
  EXPECT_EQ(e.lineText, "\tEndScript");
  EXPECT_EQ(tf.form.clicks, 0);
}

// frm and Frm are the same variable to the script. The assignment to noSuchControl fails quietly
// under On Error Resume Next, and the earlier assignment stays.
TEST(HostBinding, SettingsFileFindsTheOpenDialog) {
  const char* settings =
      "' ----- Tallyframe Settings: Stats\r\n\r\n"
      "' ----- Tallyframe: Load the form\r\n"
      "Set Frm = Tallyframe.GetForm(\"frmStats\")\r\n"
      "If frm Is Nothing Then\r\n"
      "    MsgBox \"Unable load form settings.\"\r\n"
      "    EndScript\r\n"
      "End If\r\n\r\n"
      "' ----- Tallyframe: Set form's user interface control values\r\n"
      "On Error Resume Next\r\n"
      "Frm.txtTitle = \"From settings\"\r\n"
      "Frm.noSuchControl = 5\r\n"
      "On Error Goto 0\r\n";
  FakeScriptObject tf;
  Harness h;
  h.engine.AddNamedObject("Tallyframe", tf.object, true);
  Outcome o = h.Run(settings);
  EXPECT_TRUE(o.ok) << o.error.Report("\n");
  EXPECT_EQ(tf.form.Get("txtTitle").value.Utf8(), "From settings");

  // Without the dialog the file says so and stops itself.
  Harness h2;
  FakeScriptObject other;
  // A bare object whose GetForm answers Nothing sends the script into its MsgBox and EndScript
  // branch. The harness records the box as title, buttons and text joined by bars, here with no
  // title and 0 buttons.
  auto empty = MakeRef<BoundObject>("clsScript");
  empty->Method("GetForm", [](Args&) { return Value::Nothing(); });
  h2.engine.AddNamedObject("Tallyframe", empty, true);
  Outcome o2 = h2.Run(settings);
  EXPECT_FALSE(o2.ok);
  EXPECT_EQ(o2.error.description, "Type mismatch: 'EndScript'");
  ASSERT_EQ(h2.ui.messages.size(), 1u);
  EXPECT_EQ(h2.ui.messages[0], "|0|Unable load form settings.");
}

// Passing true as the third argument lets the script call the object's members without its name.
// log[1] is the StatusForm entry because ScreenRefresh wrote log[0].
TEST(HostBinding, GlobalObjectMembersNeedNoPrefix) {
  FakeScriptObject tf;
  Engine engine;
  engine.AddNamedObject("Tallyframe", tf.object, true);
  ASSERT_TRUE(engine.Execute("ScreenRefresh False\nStatusForm \"one\", \"two\", 50\nSet f = FormLoad(\"Stats\")\nf.cmdDone_Click"))
      << engine.LastError().Report("\n");
  EXPECT_FALSE(tf.screenRefresh);
  EXPECT_EQ(tf.log[1], "Status one|two");
  EXPECT_EQ(tf.form.clicks, 1);
  // Names the script defines come first.
  ASSERT_TRUE(engine.Execute("Dim done\nSub ScreenRefresh(x)\n done = x\nEnd Sub\nScreenRefresh 7"));
  Value done;
  ASSERT_TRUE(engine.GetVariable("done", done));
  EXPECT_EQ(ToLong(done), 7);
}

TEST(HostBinding, NamesAreCaseInsensitive) {
  FakeScriptObject tf;
  Engine engine;
  // With false, the object is reachable only through its name, which may be written in any case.
  engine.AddNamedObject("Tallyframe", tf.object, false);
  ASSERT_TRUE(engine.Execute("Set f = TALLYFRAME.formload(\"Stats\")\nF.TXTTITLE = \"x\"\nf.CMDDONE_CLICK"))
      << engine.LastError().Report("\n");
  EXPECT_EQ(tf.form.Get("txtTitle").value.Utf8(), "x");
  EXPECT_EQ(tf.form.clicks, 1);
  // Not global: no access without the prefix.
  EXPECT_FALSE(engine.Execute("ScreenRefresh True"));
  EXPECT_EQ(engine.LastError().description, "Type mismatch: 'ScreenRefresh'");
}

TEST(HostBinding, ByRefOutArgumentsCollectionsAndErrors) {
  auto obj = MakeRef<BoundObject>("Helper");
  // Set writes into the caller's variable, so x, never assigned before the call, prints "filled".
  obj->Method("Fill", [](Args& a) {
       a.Set(0, Value::Text("filled"));
       return Value();
     })
      .Method("Fail", [](Args&) -> Value { throw ScriptException(err::kInvalidCall); })
      .Method("Crash", [](Args&) -> Value { throw std::runtime_error("disk on fire"); })
      .Property("ReadOnly", [](Args&) { return Value::Long(1); })
      .Method("Names", [](Args&) { return Value::ArrayOf({Value::Text("a"), Value::Text("b")}); })
      .Items([] { return std::vector<Value>{Value::Long(1), Value::Long(2), Value::Long(3)}; });
  Harness h;
  h.engine.AddNamedObject("Helper", obj);
  Outcome o = h.Run(
      "Helper.Fill x\nOut.Print x\nFor Each v In Helper\n s = s + v\nNext\nOut.Print s\n"
      "Out.Print UBound(Helper.Names), Join(Helper.Names, \"+\"), Helper.Names()(1)");
  EXPECT_TRUE(o.ok) << o.error.Report("\n");
  EXPECT_EQ(o.out, "filled\n6\n1 a+b b");

  // The error carries the line of the failing call, here the second.
  o = h.Run("x = 1\nHelper.Fail");
  EXPECT_EQ(o.error.number, 5);
  EXPECT_EQ(o.error.line, 2);
  o = h.Run("Helper.Crash");
  // A C++ exception other than ScriptException reaches the script as error 507, with its message
  // appended to the description.
  EXPECT_EQ(o.error.number, 507);
  EXPECT_EQ(o.error.description, "An exception occurred: disk on fire");
  // A property with only a getter refuses assignment with error 438.
  o = h.Run("Helper.ReadOnly = 5");
  EXPECT_EQ(o.error.number, 438);
  o = h.Run("Helper.Nope");
  EXPECT_EQ(o.error.description, "Object doesn't support this property or method: 'Nope'");
  o = h.Run("x = Helper");  // no default member
  EXPECT_EQ(o.error.number, 438);
}

TEST(HostBinding, HostCallsIntoScriptObjectsAndProcedures) {
  Engine engine;
  ASSERT_TRUE(engine.Execute(
      "Class Acc\n Public Total\n Public Sub Add(n)\n  Total = Total + n\n End Sub\n"
      " Private Sub Hidden()\n End Sub\nEnd Class\n"
      "Dim acct\nSet acct = New Acc\nFunction Twice(ByRef x)\n x = x * 2\n Twice = x\nEnd Function"));
  Value acc;
  ASSERT_TRUE(engine.GetVariable("acct", acc));
  Object* o = acc.AsObject();
  ASSERT_NE(o, nullptr);
  // Member lookup ignores case and returns a positive id; a Private member is not found at all.
  int add = o->FindMember("ADD");
  ASSERT_GT(add, 0);
  EXPECT_EQ(o->FindMember("Hidden"), kNoMember);
  Value arg = Value::Long(5), result;
  Args args(&arg, 1);
  // Access::Call runs Add(5). Access::Get on Total then reads Empty + 5 = 5.
  EXPECT_TRUE(o->Invoke(add, Access::Call, args, Value(), result));
  Value total;
  Args none;
  EXPECT_TRUE(o->Invoke(o->FindMember("Total"), Access::Get, none, Value(), total));
  EXPECT_EQ(ToLong(total), 5);

  Value x = Value::Long(21);
  Value r;
  // Value::Reference passes x ByRef, so Twice doubles the host's own variable as well as returning
  // 42. Called with no argument, it fails with error 450.
  ASSERT_TRUE(engine.Call("Twice", {Value::Reference(&x)}, &r));
  EXPECT_EQ(ToLong(r), 42);
  EXPECT_EQ(ToLong(x), 42);
  EXPECT_FALSE(engine.Call("Twice", {}, &r));
  EXPECT_EQ(engine.LastError().number, 450);

  // The runner's GetVar and SetVar.
  engine.SetVariable("answer", Value::Text("yes"));
  Value v;
  ASSERT_TRUE(engine.Evaluate("answer & \"!\"", v));
  EXPECT_EQ(v.Utf8(), "yes!");
  ASSERT_TRUE(engine.Execute("answer = #2/3/2024#"));
  ASSERT_TRUE(engine.Evaluate("Month(answer)", v));
  EXPECT_EQ(ToLong(v), 2);
}

// Each cell value goes into the script and back and must come back equal. In the script,
// Currency(12345) shows as 1.2345, four decimal places of scale.
TEST(HostBinding, CellValuesConvertBothWays) {
  struct Case {
    tf::Variant cell;
    const char* script;  // TypeName and text in the script
  };
  Harness h;
  // Cell serials 1 and 59 show as 1/1/1900 and 2/28/1900. That is one day later than the same
  // numbers as script dates, whose day 0 is 12/30/1899, as TimeSerial in LibraryTest shows.
  const Case cases[] = {
      {tf::Variant(), "Empty "},
      {tf::Variant(2.5), "Double 2.5"},
      {tf::Variant("text"), "String text"},
      {tf::Variant(true), "Boolean True"},
      {tf::Variant::Currency(12345), "Currency 1.2345"},
      {tf::Variant::Date(45366.5), "Date 3/15/2024 12:00:00 PM"},
      {tf::Variant::Date(1.0), "Date 1/1/1900"},  // the two date systems differ before March 1900
      {tf::Variant::Date(59.0), "Date 2/28/1900"},
      {tf::Variant::Error(tf::ErrorCode::NA), "Error Error 2042"},
  };
  for (const Case& c : cases) {
    h.engine.SetVariable("cell", FromVariant(c.cell));
    EXPECT_EQ(h.Eval("cell"), c.script);
    std::optional<tf::Variant> back = ToVariant(FromVariant(c.cell));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, c.cell) << c.script;
  }
  // Integer 3 comes back as the cell number 3.0, and Null as an empty cell. Nothing has no cell
  // form, so the optional stays empty.
  EXPECT_EQ(*ToVariant(Value::Integer(3)), tf::Variant(3.0));
  EXPECT_EQ(*ToVariant(Value::Null()), tf::Variant());
  EXPECT_FALSE(ToVariant(Value::Nothing()).has_value());
}

}  // namespace
}  // namespace tf::vbs::test
