#pragma once
// The worksheet functions by name. Each function group (math, statistics, text ...) lists its
// functions in its own file; this table gathers them and answers look-ups by name, letter case
// ignored and the "_xlfn." prefix that files put before newer names dropped.

#include <cstdint>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "hosts/embedded/formula/Value.h"

namespace tf::formula {

struct EvalContext;

using FunctionImpl = Value (*)(const EvalContext& cx, std::span<Value> args);

// Functions whose arguments are evaluated only as needed; the evaluator runs these itself.
enum class LazyKind : std::uint8_t { None, If, IfError, IfNa, Choose };

struct FunctionSpec {
  std::string_view name;  // upper case
  std::uint8_t minArgs = 0;
  std::uint8_t maxArgs = 0;
  FunctionImpl impl = nullptr;
  bool isVolatile = false;        // TODAY, NOW: recalculated on every calculation
  bool returnsReference = false;  // INDEX: may stand where a reference is expected
  LazyKind lazy = LazyKind::None;
};

constexpr std::uint16_t kUnknownFunction = 0xFFFF;

class FunctionTable {
 public:
  static const FunctionTable& Instance();

  std::uint16_t Find(std::string_view name) const;  // kUnknownFunction when unknown
  const FunctionSpec& At(std::uint16_t id) const;
  std::size_t Size() const { return specs_.size(); }

 private:
  FunctionTable();
  std::vector<FunctionSpec> specs_;
  std::unordered_map<std::string, std::uint16_t> byName_;
};

// The function groups, one file each.
std::span<const FunctionSpec> MathFunctions();
std::span<const FunctionSpec> StatisticalFunctions();
std::span<const FunctionSpec> LogicalFunctions();
std::span<const FunctionSpec> InfoFunctions();
std::span<const FunctionSpec> TextFunctions();
std::span<const FunctionSpec> DateFunctions();
std::span<const FunctionSpec> LookupFunctions();
std::span<const FunctionSpec> AddinFunctions();

}  // namespace tf::formula
