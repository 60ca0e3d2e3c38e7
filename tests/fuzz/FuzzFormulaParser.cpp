// Formula text from anywhere (files, users) must never crash the engine: reading it either
// fails with a message or gives a formula that writes back as text that reads again to the
// same formula, and evaluating it against a few cells ends with a value.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

#include "base/Text.h"
#include "hosts/embedded/formula/Evaluator.h"
#include "hosts/embedded/formula/Formula.h"
#include "hosts/embedded/formula/RefEdit.h"

using namespace tf::formula;

namespace {

class Cells : public tf::formula::CellSource {
 public:
  Cells() {
    cells_[{1, 1}] = tf::Variant(3.5);
    cells_[{2, 1}] = tf::Variant("Apple");
    cells_[{3, 1}] = tf::Variant(true);
    cells_[{1, 2}] = tf::Variant::Error(tf::ErrorCode::NA);
    cells_[{2, 2}] = tf::Variant(-20);
    cells_[{40, 3}] = tf::Variant("12");
  }
  tf::Variant CellValue(int sheet, std::int32_t row, std::int32_t col) const override {
    if (sheet != 0) return tf::Variant();
    const auto it = cells_.find({row, col});
    return it == cells_.end() ? tf::Variant() : it->second;
  }
  tf::formula::CellExtent UsedExtent(int sheet) const override { return sheet == 0 ? tf::formula::CellExtent{40, 3} : tf::formula::CellExtent{}; }
  int SheetId(std::string_view name) const override { return tf::EqualsNoCase(name, "Sheet1") ? 0 : -1; }
  std::optional<tf::formula::Area> DefinedName(std::string_view name, int) const override {
    if (tf::EqualsNoCase(name, "Data")) return tf::formula::Area{0, 1, 1, 3, 2};
    return std::nullopt;
  }

 private:
  std::map<std::pair<std::int32_t, std::int32_t>, tf::Variant> cells_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  tf::formula::ParseError error;
  const tf::formula::FormulaPtr f = tf::formula::Formula::Parse(text, 5, 3, error);
  if (!f) {
    if (error.message.empty()) std::abort();
    return 0;
  }
  // The text as stored for the user reads as well.
  if (!tf::formula::Formula::Parse(tf::formula::Formula::Normalized(text), 5, 3, error)) std::abort();
  // What is written back reads again, to text that is the same once more.
  for (const auto& [row, col] : {std::pair{5, 3}, std::pair{1, 1}, std::pair{1048576, 16384}}) {
    const std::string printed = tf::formula::Formula::FromTree(f->Tree())->Text(row, col);
    const tf::formula::FormulaPtr again = tf::formula::Formula::Parse(printed, row, col, error);
    if (!again) std::abort();
    if (tf::formula::Formula::FromTree(again->Tree())->Text(row, col) != printed) std::abort();
  }
  static const Cells cells;
  tf::formula::Evaluator evaluator(cells);
  (void)evaluator.Evaluate(f->Tree(), 0, 5, 3);
  (void)f->HyperlinkTarget(cells, 0, 5, 3);
  // References follow a deleted block of rows.
  tf::formula::Ast ast = f->Tree();
  tf::formula::SheetEdit edit{tf::formula::EditAxis::Rows, "Sheet1", 2, -2};
  tf::formula::AdjustRefs(ast.refs, "Sheet1", 5, 3, 3, 3, edit);
  const tf::formula::FormulaPtr edited = tf::formula::Formula::FromTree(std::move(ast));
  if (!tf::formula::Formula::Parse(edited->Text(3, 3), 3, 3, error)) std::abort();
  (void)evaluator.Evaluate(edited->Tree(), 0, 3, 3);
  return 0;
}
