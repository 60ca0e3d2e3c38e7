/*
 * Builds the object scripts call over one clsScript. Each member is a lambda that checks and
 * converts its script arguments, calls the matching clsScript method or add-in function, and wraps
 * the result as a script value. Getters and methods go through Get, so each body runs inside
 * Guarded. The lambdas capture a raw pointer to the clsScript, so the bound object must not
 * outlive it. Array arguments (Run's and CheckRequiredColumns') are read by Elements, which checks
 * the array's shape and bounds before copying anything.
 */
#include "script/ScriptObject.h"

#include <string>
#include <utility>
#include <vector>

#include "addin/Form.h"
#include "base/TextPatterns.h"
#include "base/Utf8.h"
#include "audit/AttributePlan.h"
#include "audit/clsMUS.h"
#include "analysis/InPlaceTables.h"
#include "script/BindingSupport.h"
#include "script/FormObject.h"
#include "script/HostObjects.h"
#include "script/clsScript.h"

namespace tf {

using script::Guarded;
using vbs::Args;
using vbs::Value;

namespace {

template <class F>
vbs::BoundObject::Getter Get(F body) {
  // The body is copied into the returned getter. The inner lambda captures args by reference,
  // which is safe because it runs only during that call.
  return [body](Args& args) { return Guarded([&] { return body(args); }); };
}

// The elements lower .. lower + count - 1 of a one-dimensional script array (as its own
// indices say).
std::vector<Value> Elements(const Value& value, std::int32_t first, std::int32_t count) {
  const Value& v = value.Deref();
  // An empty request needs no array at all, so a count of 0 succeeds even when the value is not an
  // array.
  if (count == 0) return {};
  if (!v.IsArray() || v.AsArray()->dims.size() != 1) {
    throw vbs::ScriptException(vbs::err::kTypeMismatch, "Type mismatch: an array was expected");
  }
  const vbs::ArrayRep& a = *v.AsArray();
  // The offset counts from the array's own lower bound. With lower bound 0 and first 1 the offset
  // is 1, so element 0 is skipped. Working in 64 bits keeps first minus lower from overflowing.
  const std::int64_t offset = static_cast<std::int64_t>(first) - a.dims[0].lower;
  // The whole span must lie inside the dimension. For example, count 3 at offset 1 needs at least
  // 4 elements.
  if (offset < 0 || offset + count > a.dims[0].count) throw vbs::ScriptException(vbs::err::kSubscript);
  std::vector<Value> out;
  // Each element is dereferenced, so the result holds values rather than references into the
  // array.
  for (std::int32_t i = 0; i < count; ++i) out.push_back(a.items[static_cast<std::size_t>(offset + i)].Deref());
  return out;
}

}  // namespace

vbs::Ref<vbs::BoundObject> BindScriptObject(clsScript& script) {
  auto object = vbs::MakeRef<vbs::BoundObject>("clsScript");
  clsScript* s = &script;

  // Reading builds the query object on first use through QBEObject. Assigning stores the
  // dereferenced value, not a by-reference wrapper.
  object->ObjectProperty(
      "QBE", [s](Args&) { return s->QBEObject(); }, [s](Args&, const Value& v) { s->QBE = v.Deref(); });
  // The add-in's worksheet functions, for scripts as for cell formulas.
  object->Method("tfLike", Get([](Args& a) {
    script::NeedArgs(a, 2);
    // Both the text and the pattern are converted to UTF-32, so matching works on code points
    // rather than UTF-8 bytes.
    switch (LikeMatch(Utf8ToUtf32(script::TextArg(a, 0)), Utf8ToUtf32(script::TextArg(a, 1)))) {
      case LikeResult::Match: return Value::Bool(true);
      case LikeResult::NoMatch: return Value::Bool(false);
      // A bad pattern falls out of the switch to the throw below instead of returning False, so
      // the script learns that the pattern itself is wrong.
      case LikeResult::BadPattern: break;
    }
    throw vbs::ScriptException(vbs::err::kInvalidCall, "Invalid pattern for tfLike: " + script::TextArg(a, 1));
  }));
  object->Method("tfSoundEx", Get([](Args& a) {
    script::NeedArgs(a, 1);
    return Value::Text(SoundEx(script::TextArg(a, 0)));
  }));
  object->Method("Run", Get([s](Args& a) {
    script::NeedArgs(a, 1);
    // Run(name) passes no arguments. Run(name, 2, arr) passes arr(1) and arr(2).
    const std::int32_t count = a.IsMissing(1) ? 0 : vbs::ToLong(a[1]);
    // Counts outside 0..kMaxArgs are refused before the array is touched.
    if (count < 0 || count > clsScript::kMaxArgs) {
      throw vbs::ScriptException(vbs::err::kInvalidCall, "Run takes from 0 to " + std::to_string(clsScript::kMaxArgs) +
                                                             " arguments, not " + std::to_string(count));
    }
    // Arguments are always read from index 1, whatever the array's lower bound. A zero-based array
    // therefore needs count + 1 elements, and its element 0 is ignored.
    const std::vector<Value> args = count > 0 ? Elements(a[2], 1, count) : std::vector<Value>();
    return Value::Bool(s->Run(script::TextArg(a, 0), args));
  }));
  object->Property("Application", Get([s](Args&) { return BindApplication(s->Application()); }));
  object->Property("Workbook", Get([s](Args&) { return BindWorkbook(s->Workbook()); }));
  object->Property("Sheet", Get([s](Args&) { return BindWorksheet(s->Sheet()); }));
  object->Property("Range", Get([s](Args& a) {
    script::NeedArgs(a, 1);
    return BindRange(s->Range(script::TextArg(a, 0)));
  }));
  // Formula is a parameterised property: Formula(addr) reads the cell, and Formula(addr) = v
  // writes v converted to text. The setter does not go through Get, so it wraps itself in Guarded.
  object->Property(
      "Formula",
      Get([s](Args& a) {
        script::NeedArgs(a, 1);
        return script::ScriptText(s->Formula(script::TextArg(a, 0)));
      }),
      [s](Args& a, const Value& v) {
        Guarded([&] {
          script::NeedArgs(a, 1);
          s->SetFormula(script::TextArg(a, 0), vbs::ToUtf8(vbs::ToText(v)));
        });
      });
  // Neither member checks the argument count before reading argument 0.
  object->Method("GetForm", Get([s](Args& a) { return FormValue(s->GetForm(script::TextArg(a, 0))); }));
  object->Method("CreateNewForm", Get([s](Args& a) { return FormValue(s->CreateNewForm(script::TextArg(a, 0))); }));
  object->Method("FormLoad", Get([s](Args& a) {
    script::NeedArgs(a, 1);
    // When the argument is omitted, hidden stays empty so that FormLoad chooses visibility from
    // the screen-refresh state.
    std::optional<bool> hidden;
    if (!a.IsMissing(1)) hidden = vbs::ToBool(a[1]);
    return FormValue(s->FormLoad(script::TextArg(a, 0), hidden));
  }));
  object->Method("FormUnload", Get([s](Args& a) {
    script::NeedArgs(a, 1);
    // FormOf gives null for anything that is not a dialog, and that null becomes an Object
    // required error.
    std::shared_ptr<Form> form = FormOf(a[0]);
    if (!form) throw vbs::ScriptException(vbs::err::kObjectRequired, "FormUnload needs a dialog");
    s->FormUnload(*form);
    return Value();
  }));
  object->Method("CheckRequiredColumns", Get([s](Args& a) {
    script::NeedArgs(a, 2);
    const std::int32_t count = vbs::ToLong(a[0]);
    if (count < 0) throw vbs::ScriptException(vbs::err::kInvalidCall);
    // Unlike Run, the pairs are read from the array's own lower bound, and count pairs need 2 *
    // count elements. For example, count 2 with an array (0 To 3) holding A, N, B, D gives (A, N)
    // and (B, D). A non-array with a nonzero count is a type mismatch.
    const std::vector<Value> items = Elements(a[1], a[1].Deref().IsArray() && !a[1].Deref().AsArray()->dims.empty()
                                                        ? a[1].Deref().AsArray()->dims[0].lower
                                                        : 0,
                                              count * 2);
    std::vector<std::pair<std::string, std::string>> pairs;
    // Items alternate name then type letter. The i + 1 test keeps the loop from reading a half
    // pair past the end.
    for (std::size_t i = 0; i + 1 < items.size(); i += 2) {
      pairs.emplace_back(vbs::ToUtf8(vbs::ToText(items[i])), vbs::ToUtf8(vbs::ToText(items[i + 1])));
    }
    return Value::Bool(s->CheckRequiredColumns(pairs));
  }));
  // A recorded step on a database table: "If Not Tallyframe.UseSource(connect, table, sql)
  // Then EndScript" before it, "Tallyframe.EndSource" after it. A table that cannot be opened
  // is a run-time error: the macro did not do its work, and its workbook must not be saved as
  // if it had.
  object->Method("UseSource", Get([](Args& a) {
    script::NeedArgs(a, 3);
    // Failure comes back as a non-empty reason text, which becomes the script error's description.
    // On success the result is True.
    const std::string why = OpenInPlaceTable(script::TextArg(a, 0), script::TextArg(a, 1), script::TextArg(a, 2));
    if (!why.empty()) throw vbs::ScriptException(vbs::err::kInvalidCall, why);
    return Value::Bool(true);
  }));
  object->Method("EndSource", Get([](Args&) {
    CloseInPlaceTable();
    return Value();
  }));
  object->Method("FieldType", Get([s](Args& a) { return script::ScriptText(s->FieldType(script::TextArg(a, 0))); }));
  object->Method("ScreenRefresh", Get([s](Args& a) {
    script::NeedArgs(a, 1);
    s->ScreenRefresh(vbs::ToBool(a[0]));
    return Value();
  }));
  // The planning dialogs' results, as their recorded lines ask for them.
  object->Method("SampleSize", Get([](Args& a) {
    // (expected error rate %, tolerable deviation rate %, risk %): the attribute sample size.
    script::NeedArgs(a, 3);
    const double expected = vbs::ToDouble(a[0]), tolerable = vbs::ToDouble(a[1]), risk = vbs::ToDouble(a[2]);
    // The negated range tests also reject NaN. Risk is not checked here; it passes through
    // RiskIndex.
    if (!(expected >= 0 && expected <= 25) || !(tolerable >= 0 && tolerable <= 100)) {
      throw vbs::ScriptException(vbs::err::kInvalidCall, "SampleSize: the rates must be percents (expected 0 to 25)");
    }
    // Percents are divided by 100: expected 2 and tolerable 5 reach SampleSize as 0.02 and 0.05.
    // The risk percent is mapped to a risk level.
    return Value::Long(AttributePlan::SampleSize(expected / 100, tolerable / 100, clsMUS::RiskLevel(clsMUS::RiskIndex(risk))));
  }));
  object->Method("MUSamplingInterval", Get([](Args& a) {
    // (risk %, materiality, expected misstatement): the monetary-unit sampling interval.
    script::NeedArgs(a, 3);
    // A fresh clsMUS is made for each call, so no state carries over between calls.
    clsMUS mus;
    return Value::Double(mus.CalculateSamplingInterval(vbs::ToDouble(a[0]), vbs::ToDouble(a[1]), vbs::ToDouble(a[2])));
  }));
  object->Method("StatusForm", Get([s](Args& a) {
    script::NeedArgs(a, 1);
    // An omitted third argument becomes -1, which StatusForm passes on unchanged so the percentage
    // is left as it is.
    const int percent = a.IsMissing(2) ? -1 : vbs::ToLong(a[2]);
    s->StatusForm(script::TextArg(a, 0), script::TextArg(a, 1), percent);
    return Value();
  }));
  // Builds one VBA member. It forwards every argument, with omitted ones as default values, to
  // VBARun. An empty procedure name means the first argument names the procedure.
  const auto vba = [s](std::string procedure) {
    return Get([s, procedure](Args& a) {
      std::vector<Value> args;
      for (std::size_t i = 0; i < a.Size(); ++i) args.push_back(a.IsMissing(i) ? Value() : a[i]);
      if (procedure.empty()) {
        // VBARun's own first argument names the procedure.
        script::NeedArgs(a, 1);
        std::string name = script::TextArg(a, 0);
        // The name is dropped from the forwarded list, so the procedure sees only its own
        // arguments.
        args.erase(args.begin());
        return s->VBARun(name, args);
      }
      return s->VBARun(procedure, args);
    });
  };
  object->Method("VBARun", vba(std::string()));
  // These members call fixed procedure names in the host's macro language.
  object->Method("VBAFormLoad", vba("TallyframeLoadVBAForm"));
  object->Method("VBAFormUnload", vba("TallyframeUnloadVBAForm"));
  object->Method("VBAFormConnect", vba("VBAFormConnect"));
  object->Method("VBATest", vba("VBATest"));
  return object;
}

}  // namespace tf
