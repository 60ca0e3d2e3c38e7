#pragma once
// The one interface through which scripts reach objects: the host program's objects (the script
// object, dialogs, controls, ranges ...) and the script's own class instances alike. Members are
// found by name, case-insensitively, and then reached by id, so that a call site can remember the
// id. Objects are reference counted; a script holds its references through Values.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "script/vbs/Value.h"

namespace tf::vbs {

// How a member is reached: Get reads a property or calls a method for its result; Call calls a
// method as a statement (any result is dropped); Let assigns a value; Set assigns an object.
enum class Access : std::uint8_t { Get, Call, Let, Set };

// The id of an object's default member (the member used for `obj(1)`, `x = obj`, `obj = 5`).
constexpr int kDefaultMember = 0;
constexpr int kNoMember = -1;

// The arguments of a member access. An argument the script passed by reference (a plain
// variable) can be written back with Set.
class Args {
 public:
  Args() = default;
  Args(Value* items, std::size_t count) : items_(items), count_(count) {}
  std::size_t Size() const { return count_; }
  bool Empty() const { return count_ == 0; }
  // The value of argument i (Missing when the script left it out).
  const Value& operator[](std::size_t i) const { return items_[i].Deref(); }
  // True when argument i was not given or was left empty (`f 1, , 3`).
  bool IsMissing(std::size_t i) const { return i >= count_ || items_[i].Deref().IsMissing(); }
  // Argument i as passed: a reference to the caller's variable when it was passed by reference.
  const Value& Raw(std::size_t i) const { return items_[i]; }
  // Writes argument i back; reaches the caller's variable when it was passed by reference.
  void Set(std::size_t i, Value value) { items_[i].Deref() = std::move(value); }

 private:
  Value* items_ = nullptr;
  std::size_t count_ = 0;
};

class Object {
 public:
  Object();
  virtual ~Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  void AddRef() { ++refs_; }
  void Release() {
    if (--refs_ == 0) FinalRelease();
  }
  std::uint32_t RefCount() const { return refs_; }
  // A number no other object of this process ever had: lets a call site remember a member id
  // for "this object" without keeping the object alive.
  std::uint64_t Serial() const { return serial_; }
  // True for instances of the script's own classes.
  bool IsScriptObject() const { return scriptObject_; }

  // The class name TypeName shows.
  virtual std::string TypeName() const = 0;
  // The id of the member called `name` (compared without regard to case), kDefaultMember for
  // the default member, or kNoMember. Ids must stay valid for the object's life.
  virtual int FindMember(std::string_view name) = 0;
  // Performs an access to a member. Get fills `result`; Let and Set assign `value`; `args` hold
  // the indices or arguments. Returns false when the member does not support that access (the
  // script then gets error 438). Other failures throw ScriptException.
  virtual bool Invoke(int member, Access access, Args& args, const Value& value, Value& result) = 0;
  // For Each: the items of a collection. Returns false when the object is not one.
  virtual bool Enumerate(std::vector<Value>& items);

 protected:
  // Runs when the last reference goes; the default deletes the object.
  virtual void FinalRelease();
  void ResetRefs(std::uint32_t refs) { refs_ = refs; }
  bool scriptObject_ = false;

 private:
  std::uint32_t refs_ = 0;
  std::uint64_t serial_;
};

// An owning reference to an object.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(T* p) : p_(p) {  // NOLINT: implicit on purpose, like a pointer
    if (p_) p_->AddRef();
  }
  Ref(const Ref& o) : Ref(o.p_) {}
  template <class U>
  Ref(const Ref<U>& o) : Ref(o.Get()) {}
  Ref(Ref&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  ~Ref() {
    if (p_) p_->Release();
  }
  Ref& operator=(Ref o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }
  T* Get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  T* p_ = nullptr;
};

template <class T, class... A>
Ref<T> MakeRef(A&&... args) {
  return Ref<T>(new T(std::forward<A>(args)...));
}

// Case-insensitive comparison of member names (ASCII letters fold; other bytes compare as is).
bool SameName(std::string_view a, std::string_view b);
std::string LowerName(std::string_view name);

}  // namespace tf::vbs
