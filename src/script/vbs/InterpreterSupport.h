#pragma once
// What the interpreter's source files share and nothing else includes: the buffers a call is
// made of (arguments, slots, lent array references), the guard that bounds recursion, and the
// small value helpers of the fast paths.

#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

#include "script/vbs/Coerce.h"
#include "script/vbs/Interpreter.h"

namespace tf::vbs::interp {

[[noreturn]] inline void Raise(int number) { throw ScriptException(number); }
[[noreturn]] inline void RaiseNamed(int number, std::string_view name) { throw ScriptException::Named(number, name); }

// The lowest address of this thread's stack (0 when unknown).
std::uintptr_t ThreadStackLow();

inline Value IntResult(std::int64_t r) {
  if (r >= -32768 && r <= 32767) return Value::Integer(static_cast<std::int16_t>(r));
  if (r >= std::numeric_limits<std::int32_t>::min() && r <= std::numeric_limits<std::int32_t>::max())
    return Value::Long(static_cast<std::int32_t>(r));
  return Value::Double(static_cast<double>(r));
}

inline bool IsWhole(const Value& v) { return v.Type() == Vt::Integer || v.Type() == Vt::Long; }
inline std::int64_t WholeOf(const Value& v) { return v.Type() == Vt::Integer ? v.AsInteger() : v.AsLong(); }

// A literal or a local variable, which can be read in place without side effects.
inline const Value* Simple(const Expr& e, Frame& f) {
  if (e.kind == ExprKind::Literal) return &static_cast<const LiteralExpr&>(e).value;
  if (e.kind == ExprKind::Name) {
    const auto& n = static_cast<const NameExpr&>(e);
    if (n.bind == Bind::Local && n.args.empty() && !n.parens) return &f.slots[n.slot].Deref();
  }
  return nullptr;
}

}  // namespace tf::vbs::interp

namespace tf::vbs {

// Array references lent to a call, released when it returns.
struct Interpreter::LockList {
  std::vector<ArrayRep*> reps;
  void Add(ArrayRep* rep) { reps.push_back(rep); }
  ~LockList() {
    for (ArrayRep* r : reps) {
      --r->locks;
      if (--r->refs == 0) delete r;
    }
  }
};

struct Interpreter::ArgBuffer {
  Value small[4];
  std::vector<Value> big;
  Value* data = small;
  int count = 0;
  LockList locks;

  void Resize(std::size_t n) {
    count = static_cast<int>(n);
    if (n > 4) {
      big.resize(n);
      data = big.data();
    }
  }
};

// A frame's slots: on the machine stack for small procedures, and only as many as it has.
struct Interpreter::SlotBuffer {
  explicit SlotBuffer(int n) : count(n) {
    if (n > kInline) {
      heap.reset(new Value[n]);
      ptr = heap.get();
    } else {
      for (int i = 0; i < n; ++i) new (&storage[i]) Value();
      ptr = reinterpret_cast<Value*>(storage);
    }
  }
  ~SlotBuffer() {
    if (!heap)
      for (int i = count - 1; i >= 0; --i) ptr[i].~Value();
  }
  SlotBuffer(const SlotBuffer&) = delete;
  SlotBuffer& operator=(const SlotBuffer&) = delete;
  Value& operator[](std::size_t i) { return ptr[i]; }
  Value* data() { return ptr; }

  static constexpr int kInline = 8;
  alignas(Value) unsigned char storage[kInline][sizeof(Value)];
  std::unique_ptr<Value[]> heap;
  Value* ptr;
  int count;
};

// Counts the depth of calls, Execute and Eval, and keeps the machine stack within its budget.
struct Interpreter::DepthGuard {
  // Leaves this much of the thread's stack unused, for the frames between two checks.
  static constexpr std::size_t kStackMargin = 512 * 1024;

  Interpreter& in;
  explicit DepthGuard(Interpreter& i) : in(i) {
    if (--in.pollCountdown_ == 0) in.RaiseIfCancelled();
    const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    if (in.depth_ == 0) {
      // The outermost entry sets how deep this run may go on this thread's stack.
      std::size_t budget = in.options_.maxStackBytes;
      if (const std::uintptr_t low = interp::ThreadStackLow()) {
        const std::size_t avail = here > low ? here - low : 0;
        const std::size_t usable = avail > kStackMargin ? avail - kStackMargin : 0;
        if (usable < budget) budget = usable;
      }
      in.stackLimit_ = here > budget ? here - budget : 0;
    }
    if (in.depth_ >= in.options_.maxCallDepth || here < in.stackLimit_) interp::Raise(err::kOutOfStack);
    ++in.depth_;
  }
  ~DepthGuard() { --in.depth_; }
};

}  // namespace tf::vbs
