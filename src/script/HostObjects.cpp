/*
 * Wraps the host spreadsheet's application, workbooks, worksheets and ranges as script objects
 * built on demand. Each Bind call makes a new BoundObject whose lambdas capture the host handle by
 * value and run each call under Guarded. Members that lead to another object bind it only when
 * they are read, so a chain such as ActiveWorkbook.Worksheets(1).Range builds one object per step.
 * Null handles become Nothing. Range values move between host blocks and script arrays in
 * column-major order, and reads or fills above a fixed cell count fail with an out-of-memory
 * error.
 */
#include "script/HostObjects.h"

#include <string>
#include <vector>

#include "addin/host/Application.h"
#include "script/BindingSupport.h"
#include "script/vbs/BoundObject.h"

namespace tf {

using script::Guarded;
using vbs::Args;
using vbs::Value;

namespace {

// More cells than one script array may hold are never read into one.
constexpr std::int64_t kMaxCellsRead = 16 * 1024 * 1024;

// A member whose body may fail in the host.
template <class F>
vbs::BoundObject::Getter Get(F body) {
  // Host and program failures inside body reach the script as script errors, while a
  // ScriptException passes through unchanged.
  return [body](Args& args) { return Guarded([&] { return body(args); }); };
}
template <class F>
vbs::BoundObject::Setter Let(F body) {
  // Setter counterpart of Get: the assigned value goes to body under the same guard.
  return [body](Args& args, const Value& v) { Guarded([&] { body(args, v); }); };
}

Value Object(const vbs::Ref<vbs::BoundObject>& object) { return Value::Object(object.Get()); }

// A collection of sheets or workbooks: Count, Item(index or name) as the default member, and
// For Each.
template <class CountF, class ItemF, class NameF>
Value Collection(const char* type, CountF count, ItemF item, NameF byName) {
  // count, item and byName are called each time a member is used, so the collection shows sheets
  // or books added after it was made.
  auto object = vbs::MakeRef<vbs::BoundObject>(type);
  object->Property("Count", Get([count](Args&) { return Value::Long(count()); }));
  object->Property("Item", Get([count, item, byName](Args& a) {
    script::NeedArgs(a, 1);
    const Value& key = a[0];
    // A string key is looked up by name, and any other key is converted to a Long that must lie in
    // 1..count. Example: with 3 items, Item(0) and Item(4) raise a subscript error. An unknown
    // name raises one that names it.
    if (key.IsString()) {
      Value v = byName(vbs::ToUtf8(key.AsString()));
      if (v.IsNothing()) throw vbs::ScriptException(vbs::err::kSubscript, "No item named " + vbs::ToUtf8(key.AsString()));
      return v;
    }
    const std::int32_t i = vbs::ToLong(key);
    if (i < 1 || i > count()) throw vbs::ScriptException(vbs::err::kSubscript);
    return item(i);
  }));
  object->Default("Item");
  // Each call of this enumerator binds every item from 1 to count, in order, into a new vector.
  object->Items([count, item] {
    std::vector<Value> items;
    for (std::int32_t i = 1; i <= count(); ++i) items.push_back(item(i));
    return items;
  });
  return Object(object);
}

Value Sheets(const host::WorkbookPtr& book) {
  // A null workbook gives Nothing, not an empty collection.
  if (!book) return Value::Nothing();
  return Collection(
      "Sheets", [book] { return book->WorksheetCount(); }, [book](std::int32_t i) { return BindWorksheet(book->WorksheetAt(i)); },
      [book](const std::string& name) { return BindWorksheet(book->FindWorksheet(name)); });
}

// Rows or Columns of a range: Count, and Item(i) (the default) for the i-th row or column.
Value Lines(const host::Range& range, bool rows) {
  auto object = vbs::MakeRef<vbs::BoundObject>("Range");
  object->Property("Count", Get([range, rows](Args&) {
    return Value::Long(rows ? range.RowCount() : range.ColumnCount());
  }));
  // The index is not checked here; it goes straight to RowAt or ColumnAt.
  object->Property("Item", Get([range, rows](Args& a) {
    const std::int32_t i = script::LongArg(a, 0);
    return BindRange(rows ? range.RowAt(i) : range.ColumnAt(i));
  }));
  object->Default("Item");
  return Object(object);
}

host::Range CellsOf(const host::Range& base, Args& a) {
  // With no arguments Cells is the base range itself. With one argument the column defaults to 1,
  // so Cells(3) is Cells(3, 1).
  if (a.IsMissing(0)) return base;
  return base.Cells(script::LongArg(a, 0), a.IsMissing(1) ? 1 : script::LongArg(a, 1));
}

}  // namespace

Value RangeValue(const host::Range& range) {
  // A Nothing range reads as Empty, unlike BindRange, which gives Nothing.
  if (range.IsNothing()) return Value();
  // Only the first area's cell count decides between a single value and an array, and whether the
  // read limit applies.
  const host::Area& area = range.FirstArea();
  if (area.CellCount() == 1) return vbs::FromVariant(range.Value());
  // The limit is 16 * 1024 * 1024 = 16,777,216 cells.
  if (area.CellCount() > kMaxCellsRead) {
    throw vbs::ScriptException(vbs::err::kOutOfMemory, "The range " + range.Address(false, false) +
                                                           " has too many cells to read at once");
  }
  const Block values = range.Values();
  auto* rep = new vbs::ArrayRep;
  // Both bounds start at 1, so a 3 x 2 block gives an array (1 To 3, 1 To 2).
  rep->dims = {{1, values.Rows()}, {1, values.Cols()}};
  rep->items.resize(static_cast<std::size_t>(values.Rows()) * values.Cols());
  // Column-major: the first index varies fastest.
  for (std::int32_t c = 1; c <= values.Cols(); ++c) {
    for (std::int32_t r = 1; r <= values.Rows(); ++r) {
      // Cell (r, c) goes to slot (c - 1) * Rows + (r - 1). In a 3 x 2 block, cell (2, 2) goes to
      // slot 1 * 3 + 1 = 4.
      rep->items[static_cast<std::size_t>(c - 1) * values.Rows() + (r - 1)] = vbs::FromVariant(values(r, c));
    }
  }
  // rep is handed to AdoptArray and is not deleted here.
  return Value::AdoptArray(rep);
}

void SetRangeValue(const host::Range& range, const Value& value) {
  const Value& v = value.Deref();
  if (!v.IsArray()) {
    // One value into millions of cells is a slip (Range("A:XFD")), not a command's work.
    if (range.Count() > kMaxCellsRead) {
      throw vbs::ScriptException(vbs::err::kOutOfMemory, "The range " + range.Address(false, false) +
                                                             " has too many cells to fill at once");
    }
    range.SetValue(script::CellValue(v));
    return;
  }
  const vbs::ArrayRep& a = *v.AsArray();
  // Only one- and two-dimensional arrays are accepted, and a one-dimensional array is written as a
  // single row.
  if (a.dims.empty() || a.dims.size() > 2) throw vbs::ScriptException(vbs::err::kTypeMismatch);
  const std::int32_t rows = a.dims.size() == 2 ? a.dims[0].count : 1;
  const std::int32_t cols = a.dims.size() == 2 ? a.dims[1].count : a.dims[0].count;
  // A dimension with no elements writes nothing and raises no error.
  if (rows == 0 || cols == 0) return;
  Block block(rows, cols);
  for (std::int32_t c = 1; c <= cols; ++c) {
    for (std::int32_t r = 1; r <= rows; ++r) {
      // Items are read in the same column-major order RangeValue uses, so an array read from a
      // range and assigned back fills the same cells. Every item is converted before any write, so
      // an object in the array fails before any cell changes.
      block(r, c) = script::CellValue(a.items[static_cast<std::size_t>(c - 1) * rows + (r - 1)]);
    }
  }
  const host::Area& first = range.FirstArea();
  // The written area starts at the range's top-left cell and takes the array's size, not the
  // range's. The sums are 64-bit, so the check cannot overflow. Example: 10 rows starting at
  // kMaxRows - 5 would end at kMaxRows + 4 and are refused.
  if (static_cast<std::int64_t>(first.row1) + rows - 1 > kMaxRows ||
      static_cast<std::int64_t>(first.col1) + cols - 1 > kMaxCols) {
    throw vbs::ScriptException(host::HostError::kApplicationDefined,
                               "The values do not fit on the sheet below " + range.Address(false, false));
  }
  // Only the area that starts at the first area's corner is written; any other areas of the range
  // are left alone.
  host::Range(range.Parent(), host::Area{first.row1, first.col1, first.row1 + rows - 1, first.col1 + cols - 1})
      .SetValues(block);
}

Value BindRange(const host::Range& range) {
  // A Nothing range gives the script's Nothing, so chained members such as Offset off the sheet
  // yield Nothing.
  if (range.IsNothing()) return Value::Nothing();
  auto object = vbs::MakeRef<vbs::BoundObject>("Range");
  const host::Range r = range;
  object->Property("Value", Get([r](Args&) { return RangeValue(r); }), Let([r](Args&, const Value& v) { SetRangeValue(r, v); }));
  object->Property("Formula", Get([r](Args&) { return script::ScriptText(r.Formula()); }),
                   Let([r](Args&, const Value& v) { r.SetFormula(vbs::ToUtf8(vbs::ToText(v))); }));
  object->Property("Text", Get([r](Args&) { return script::ScriptText(r.Text()); }));
  object->Property("Address", Get([r](Args& a) {
    // When omitted, both flags default to true.
    const bool rowAbs = a.IsMissing(0) || vbs::ToBool(a[0]);
    const bool colAbs = a.IsMissing(1) || vbs::ToBool(a[1]);
    return script::ScriptText(r.Address(rowAbs, colAbs));
  }));
  object->Property("Row", Get([r](Args&) { return Value::Long(r.Row()); }));
  object->Property("Column", Get([r](Args&) { return Value::Long(r.Column()); }));
  // Count is returned as a Double, not a Long, so a count beyond 32 bits stays exact.
  object->Property("Count", Get([r](Args&) { return Value::Double(static_cast<double>(r.Count())); }));
  // With no argument, Rows gives the Count/Item object from Lines; with an index, that row is
  // bound directly.
  object->Property("Rows", Get([r](Args& a) { return a.IsMissing(0) ? Lines(r, true) : BindRange(r.RowAt(script::LongArg(a, 0))); }));
  object->Property("Columns", Get([r](Args& a) {
    return a.IsMissing(0) ? Lines(r, false) : BindRange(r.ColumnAt(script::LongArg(a, 0)));
  }));
  object->Property("Cells", Get([r](Args& a) { return BindRange(CellsOf(r, a)); }));
  object->Property("Offset", Get([r](Args& a) {
    // A missing row or column offset counts as 0.
    return BindRange(r.Offset(a.IsMissing(0) ? 0 : vbs::ToLong(a[0]), a.IsMissing(1) ? 0 : vbs::ToLong(a[1])));
  }));
  object->Property("Resize", Get([r](Args& a) {
    // A missing size keeps the range's current row or column count.
    return BindRange(r.Resize(a.IsMissing(0) ? r.RowCount() : vbs::ToLong(a[0]),
                              a.IsMissing(1) ? r.ColumnCount() : vbs::ToLong(a[1])));
  }));
  object->Property("EntireRow", Get([r](Args&) { return BindRange(r.EntireRow()); }));
  object->Property("EntireColumn", Get([r](Args&) { return BindRange(r.EntireColumn()); }));
  object->Property("NumberFormat", Get([r](Args&) {
    const std::optional<std::string> f = r.NumberFormat();
    // NumberFormat reads as Null when the host returns no format.
    return f ? script::ScriptText(*f) : Value::Null();
  }),
                   Let([r](Args&, const Value& v) { r.SetNumberFormat(vbs::ToUtf8(vbs::ToText(v))); }));
  object->Property("Worksheet", Get([r](Args&) { return BindWorksheet(r.Parent()); }));
  // Parent and Worksheet both give the range's sheet.
  object->Property("Parent", Get([r](Args&) { return BindWorksheet(r.Parent()); }));
  object->Method("Select", Get([r](Args&) {
    r.Select();
    return Value();
  }));
  object->Method("Activate", Get([r](Args&) {
    r.Activate();
    return Value();
  }));
  object->Method("ClearContents", Get([r](Args&) {
    r.ClearContents();
    return Value();
  }));
  object->Default("Value");
  return Object(object);
}

Value BindWorksheet(const host::WorksheetPtr& sheet) {
  if (!sheet) return Value::Nothing();
  auto object = vbs::MakeRef<vbs::BoundObject>("Worksheet");
  const host::WorksheetPtr s = sheet;
  object->Property("Name", Get([s](Args&) { return script::ScriptText(s->Name()); }),
                   Let([s](Args&, const Value& v) { s->SetName(vbs::ToUtf8(vbs::ToText(v))); }));
  object->Property("Index", Get([s](Args&) { return Value::Long(s->Index()); }));
  object->Property("Parent", Get([s](Args&) { return BindWorkbook(s->Parent()); }));
  object->Property("Range", Get([s](Args& a) {
    script::NeedArgs(a, 1);
    // Range needs its address text: with no arguments NeedArgs raises "argument not optional".
    return BindRange(s->Range(script::TextArg(a, 0)));
  }));
  object->Property("Cells", Get([s](Args& a) { return BindRange(CellsOf(s->Cells(), a)); }));
  object->Property("UsedRange", Get([s](Args&) { return BindRange(s->UsedRange()); }));
  object->Method("Activate", Get([s](Args&) {
    s->Activate();
    return Value();
  }));
  object->Method("Select", Get([s](Args&) {
    s->Select();
    return Value();
  }));
  return Object(object);
}

Value BindWorkbook(const host::WorkbookPtr& book) {
  if (!book) return Value::Nothing();
  auto object = vbs::MakeRef<vbs::BoundObject>("Workbook");
  const host::WorkbookPtr b = book;
  object->Property("Name", Get([b](Args&) { return script::ScriptText(b->Name()); }));
  object->Property("FullName", Get([b](Args&) { return script::ScriptText(b->FullName()); }));
  object->Property("Path", Get([b](Args&) { return script::ScriptText(b->Path()); }));
  object->Property("Saved", Get([b](Args&) { return Value::Bool(b->Saved()); }));
  // A name goes to Worksheet and any other argument goes to WorksheetAt as a Long. Neither path
  // has the Nothing check that the collection's Item makes.
  object->Property("Worksheets", Get([b](Args& a) {
    Value all = Sheets(b);
    if (a.IsMissing(0)) return all;
    return a[0].IsString() ? BindWorksheet(b->Worksheet(vbs::ToUtf8(a[0].AsString())))
                           : BindWorksheet(b->WorksheetAt(vbs::ToLong(a[0])));
  }));
  object->Property("Sheets", Get([b](Args& a) {
    Value all = Sheets(b);
    if (a.IsMissing(0)) return all;
    return a[0].IsString() ? BindWorksheet(b->Worksheet(vbs::ToUtf8(a[0].AsString())))
                           : BindWorksheet(b->WorksheetAt(vbs::ToLong(a[0])));
  }));
  object->Property("ActiveSheet", Get([b](Args&) { return BindWorksheet(b->ActiveSheet()); }));
  object->Method("Activate", Get([b](Args&) {
    b->Activate();
    return Value();
  }));
  return Object(object);
}

Value BindApplication(host::Application& app) {
  auto object = vbs::MakeRef<vbs::BoundObject>("Application");
  // The application is captured by raw pointer, so it must outlive the returned object and every
  // object that copies its members.
  host::Application* p = &app;
  object->Property("Name", Get([p](Args&) { return script::ScriptText(p->Name()); }));
  object->Property("Version", Get([p](Args&) { return script::ScriptText(p->Version()); }));
  object->Property("ActiveWorkbook", Get([p](Args&) { return BindWorkbook(p->ActiveWorkbook()); }));
  object->Property("ActiveSheet", Get([p](Args&) { return BindWorksheet(p->ActiveSheet()); }));
  object->Property("ActiveCell", Get([p](Args&) { return BindRange(p->ActiveCell()); }));
  object->Property("Selection", Get([p](Args&) { return BindRange(p->Selection()); }));
  object->Property("Workbooks", Get([p](Args& a) {
    Value all = Collection(
        "Workbooks", [p] { return p->WorkbookCount(); }, [p](std::int32_t i) { return BindWorkbook(p->WorkbookAt(i)); },
        [p](const std::string& name) { return BindWorkbook(p->FindWorkbook(name)); });
    if (a.IsMissing(0)) return all;
    // An unknown name raises a subscript error, while an index is passed to WorkbookAt unchecked.
    if (a[0].IsString()) {
      Value v = BindWorkbook(p->FindWorkbook(vbs::ToUtf8(a[0].AsString())));
      if (v.IsNothing()) throw vbs::ScriptException(vbs::err::kSubscript);
      return v;
    }
    return BindWorkbook(p->WorkbookAt(vbs::ToLong(a[0])));
  }));
  object->Property("Worksheets", Get([p](Args& a) {
    host::WorkbookPtr b = p->ActiveWorkbook();
    // With no workbook open, every form of Worksheets fails with "object required".
    if (!b) throw vbs::ScriptException(vbs::err::kObjectRequired, "No workbook is open");
    if (a.IsMissing(0)) return Sheets(b);
    return a[0].IsString() ? BindWorksheet(b->Worksheet(vbs::ToUtf8(a[0].AsString())))
                           : BindWorksheet(b->WorksheetAt(vbs::ToLong(a[0])));
  }));
  object->Property("Range", Get([p](Args& a) {
    script::NeedArgs(a, 1);
    host::WorksheetPtr s = p->ActiveSheet();
    // Range resolves its address on the active sheet and fails when no sheet is active.
    if (!s) throw vbs::ScriptException(vbs::err::kObjectRequired, "No worksheet is active");
    return BindRange(s->Range(script::TextArg(a, 0)));
  }));
  object->Property("ScreenUpdating", Get([p](Args&) { return Value::Bool(p->ScreenUpdating()); }),
                   Let([p](Args&, const Value& v) { p->SetScreenUpdating(vbs::ToBool(v)); }));
  object->Property("DisplayAlerts", Get([p](Args&) { return Value::Bool(p->DisplayAlerts()); }),
                   Let([p](Args&, const Value& v) { p->SetDisplayAlerts(vbs::ToBool(v)); }));
  object->Property("StatusBar", Get([p](Args&) { return vbs::FromVariant(p->StatusBar()); }),
                   Let([p](Args&, const Value& v) { p->SetStatusBar(script::CellValue(v)); }));
  object->Method("Calculate", Get([p](Args&) {
    p->Calculate();
    return Value();
  }));
  object->Method("Run", Get([p](Args& a) {
    script::NeedArgs(a, 1);
    std::vector<Variant> args;
    // Every argument after the macro name is converted to a cell value, so an object argument
    // fails with a type mismatch before the host's Run is called.
    for (std::size_t i = 1; i < a.Size(); ++i) args.push_back(script::CellValue(a[i]));
    return vbs::FromVariant(p->Run(script::TextArg(a, 0), args));
  }));
  return Object(object);
}

}  // namespace tf
