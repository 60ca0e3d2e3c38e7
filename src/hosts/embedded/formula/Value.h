#pragma once
// What a part of a formula evaluates to: a single value, a reference to cells (kept as a
// reference so that functions can tell a range from a typed argument), an array constant, or
// an argument left empty.

#include <memory>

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

  Value() = default;
  Value(Variant v) : scalar(std::move(v)) {}  // NOLINT: a value is naturally a scalar

  static Value Reference(const Area& a) {
    Value v;
    v.kind = Kind::Ref;
    v.area = a;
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
};

}  // namespace tf::formula
