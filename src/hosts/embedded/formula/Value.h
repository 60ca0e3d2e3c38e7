#pragma once
// What a part of a formula evaluates to: a single value, a reference to cells (kept as a
// reference so that functions can tell a range from a typed argument), an array (a constant,
// or what an operation on arrays gives), or an argument left empty. A reference may name
// several blocks: a union ("(A1:A3,A5)") or the same cells on several sheets
// ("Sheet1:Sheet3!A1"); `area` is then the first of `areas`.

#include <memory>
#include <vector>

#include "base/Block.h"
#include "base/Variant.h"
#include "hosts/embedded/formula/CellSource.h"

namespace tf::formula {

struct Value {
  enum class Kind : std::uint8_t { Scalar, Ref, Array, Missing };

  Kind kind = Kind::Scalar;
  Variant scalar;
  Area area;
  std::shared_ptr<const Block> array;
  std::shared_ptr<const std::vector<Area>> areas;  // a reference of several blocks, else null

  Value() = default;
  Value(Variant v) : scalar(std::move(v)) {}  // NOLINT: a value is naturally a scalar

  static Value Reference(const Area& a) {
    Value v;
    v.kind = Kind::Ref;
    v.area = a;
    return v;
  }
  // A reference of one or more blocks (one block gives a plain reference).
  static Value References(std::vector<Area> blocks) {
    if (blocks.size() == 1) return Reference(blocks.front());
    Value v;
    v.kind = Kind::Ref;
    if (!blocks.empty()) v.area = blocks.front();
    v.areas = std::make_shared<const std::vector<Area>>(std::move(blocks));
    return v;
  }
  static Value ArrayOf(std::shared_ptr<const Block> block) {
    Value v;
    v.kind = Kind::Array;
    v.array = std::move(block);
    return v;
  }
  static Value MissingArg() {
    Value v;
    v.kind = Kind::Missing;
    return v;
  }
  static Value Err(ErrorCode code) { return Value(Variant::Error(code)); }

  bool IsScalar() const { return kind == Kind::Scalar; }
  bool IsRef() const { return kind == Kind::Ref; }
  bool IsArray() const { return kind == Kind::Array; }
  bool IsMissing() const { return kind == Kind::Missing; }
  bool IsError() const { return kind == Kind::Scalar && scalar.IsError(); }
  // A reference of several blocks.
  bool IsMultiArea() const { return kind == Kind::Ref && areas != nullptr; }
  // A reference of one block of more than one cell.
  bool IsRange() const { return kind == Kind::Ref && !areas && (area.row1 != area.row2 || area.col1 != area.col2); }
};

}  // namespace tf::formula
