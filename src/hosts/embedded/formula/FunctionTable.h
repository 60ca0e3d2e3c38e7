#pragma once
// The worksheet functions by name. Each function group (math, statistics, text ...) lists its
// functions in its own file; this table gathers them and answers look-ups by name, letter case
// ignored and the "_xlfn." prefix that files put before newer names dropped.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "hosts/embedded/formula/Value.h"

namespace tf::formula {

struct EvalContext;

using FunctionImpl = Value (*)(const EvalContext& cx, std::span<Value> args);

// Functions whose arguments are evaluated only as needed; the evaluator runs these itself.
enum class LazyKind : std::uint8_t { None, If, IfError, IfNa, Choose, Ifs, Switch, Let };

// How a function takes each argument, one letter per argument in its entry's `args`; the
// letters after a "|" repeat for the arguments that follow ("r|rs": a range, then pairs).
//   s  a single value. Given an array (or, in an array formula, a block of cells) the
//      function is applied to each element and gives an array of the results.
//   r  a reference or an array, taken as it is (a block of one area).
//   R  the same, where references of several blocks (unions, 3-D) are welcome.
//   a  a reference or an array, whose expression is evaluated as in an array formula
//      (SUMPRODUCT((A2:A9="x")*B2:B9)).
//   x  a reference of which only the address counts (ROW, COLUMN, OFFSET's base): its cells
//      are not read, so a formula may name its own cell there.
enum class ArgKind : std::uint8_t { Scalar, Range, MultiRange, ArrayMode, Address };

// Function flags.
constexpr std::uint8_t kVolatile = 1;    // TODAY, NOW, RAND, OFFSET, INDIRECT: recalculated every time
constexpr std::uint8_t kReturnsRef = 2;  // INDEX, OFFSET: may stand where a reference is expected
constexpr std::uint8_t kDynamicRef = 4;  // OFFSET, INDIRECT: the cells it names are known only when calculated
constexpr std::uint8_t kSubtotal = 8;    // SUBTOTAL, AGGREGATE: left out by other subtotals

struct FunctionSpec {
  std::string_view name;  // upper case
  std::uint8_t minArgs = 0;
  std::uint8_t maxArgs = 0;
  FunctionImpl impl = nullptr;
  std::string_view args = "|s";
  std::uint8_t flags = 0;
  LazyKind lazy = LazyKind::None;

  bool IsVolatile() const { return (flags & kVolatile) != 0; }
  bool ReturnsReference() const { return (flags & kReturnsRef) != 0; }
};

constexpr std::uint16_t kUnknownFunction = 0xFFFF;

class FunctionTable {
 public:
  static const FunctionTable& Instance();

  std::uint16_t Find(std::string_view name) const;  // kUnknownFunction when unknown
  const FunctionSpec& At(std::uint16_t id) const;
  std::size_t Size() const { return specs_.size(); }
  // How function id takes its argument i (0-based).
  ArgKind Arg(std::uint16_t id, std::size_t i) const;

 private:
  FunctionTable();
  std::vector<FunctionSpec> specs_;
  std::unordered_map<std::string, std::uint16_t> byName_;
  struct Signature {
    std::vector<ArgKind> fixed;
    std::vector<ArgKind> repeat;
  };
  std::vector<Signature> signatures_;
};

// The function groups, one file each.
std::span<const FunctionSpec> MathFunctions();
std::span<const FunctionSpec> StatisticalFunctions();
std::span<const FunctionSpec> DistributionFunctions();
std::span<const FunctionSpec> ConditionalFunctions();
std::span<const FunctionSpec> LogicalFunctions();
std::span<const FunctionSpec> InfoFunctions();
std::span<const FunctionSpec> TextFunctions();
std::span<const FunctionSpec> DateFunctions();
std::span<const FunctionSpec> LookupFunctions();
std::span<const FunctionSpec> ReferenceFunctions();
std::span<const FunctionSpec> ArrayFunctions();
std::span<const FunctionSpec> FinanceFunctions();
std::span<const FunctionSpec> AddinFunctions();

}  // namespace tf::formula
