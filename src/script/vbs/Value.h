#pragma once
// The script language's variant: every value a script variable can hold. It is 16 bytes; texts,
// arrays and objects are reference counted (single-threaded, like the engine), and arrays copy on
// write so that assigning one gives the script a copy without paying for it until it is changed.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tf::vbs {

class MemoryAccount;
class Object;
struct ArrayRep;

// Subtypes with the numbers VarType reports. Missing (an omitted argument) and ByRef (a reference
// to a caller's variable) never reach a script as values of their own.
enum class Vt : std::uint8_t {
  Empty = 0,
  Null = 1,
  Integer = 2,
  Long = 3,
  Single = 4,
  Double = 5,
  Currency = 6,
  Date = 7,
  String = 8,
  Object = 9,
  Error = 10,
  Boolean = 11,
  Byte = 17,
  Array = 36,  // VarType reports 8204 (vbArray + vbVariant)
  Missing = 40,
  ByRef = 41,
};

// The shared text of a String value. UTF-16, as the language measures and indexes text. A text
// made while an engine runs is counted on that engine's memory account until it is freed.
struct StrRep {
  explicit StrRep(std::u16string t);
  ~StrRep();
  StrRep(const StrRep&) = delete;
  StrRep& operator=(const StrRep&) = delete;
  // Counts what the text grew by in place (an append); "Out of memory" past the limit.
  void Recount();

  std::uint32_t refs = 1;
  std::u16string text;
  MemoryAccount* account = nullptr;
  std::size_t charged = 0;
};

class Value {
 public:
  Value() noexcept { u_.i64 = 0; }
  [[gnu::always_inline]] inline ~Value() {
    if (Counted()) ReleasePayload();
  }
  [[gnu::always_inline]] inline Value(const Value& other) : vt_(other.vt_), u_(other.u_) {
    if (Counted()) AddRefPayload();
  }
  Value(Value&& other) noexcept : vt_(other.vt_), u_(other.u_) {
    other.vt_ = Vt::Empty;
    other.u_.i64 = 0;
  }
  Value& operator=(const Value& other) {
    Value copy(other);
    Swap(copy);
    return *this;
  }
  // Swaps: the old payload leaves with `other` and is released when it goes. Releasing can run
  // script code (a class's terminate handler), which then sees this variable already holding
  // its new value.
  [[gnu::always_inline]] inline Value& operator=(Value&& other) noexcept {
    Swap(other);
    return *this;
  }
  void Swap(Value& other) noexcept {
    std::swap(vt_, other.vt_);
    std::swap(u_, other.u_);
  }

  static Value Null() { return Value(Vt::Null); }
  static Value Integer(std::int16_t v) {
    Value r(Vt::Integer);
    r.u_.i16 = v;
    return r;
  }
  static Value Long(std::int32_t v) {
    Value r(Vt::Long);
    r.u_.i32 = v;
    return r;
  }
  static Value Single(float v) {
    Value r(Vt::Single);
    r.u_.f32 = v;
    return r;
  }
  static Value Double(double v) {
    Value r(Vt::Double);
    r.u_.f64 = v;
    return r;
  }
  // Currency: the amount times 10,000.
  static Value Currency(std::int64_t scaled) {
    Value r(Vt::Currency);
    r.u_.i64 = scaled;
    return r;
  }
  // Date: days since 1899-12-30, the fraction being the time of day.
  static Value Date(double serial) {
    Value r(Vt::Date);
    r.u_.f64 = serial;
    return r;
  }
  static Value Bool(bool v) {
    Value r(Vt::Boolean);
    r.u_.b = v;
    return r;
  }
  static Value Byte(std::uint8_t v) {
    Value r(Vt::Byte);
    r.u_.u8 = v;
    return r;
  }
  static Value Error(std::int32_t code) {
    Value r(Vt::Error);
    r.u_.i32 = code;
    return r;
  }
  static Value Missing() { return Value(Vt::Missing); }
  static Value String(std::u16string text);
  static Value String(std::u16string_view text) { return String(std::u16string(text)); }
  static Value String(const char16_t* text) { return String(std::u16string(text)); }
  // From UTF-8 text (invalid bytes read as U+FFFD, by the rule of base/Utf8.h).
  static Value Text(std::string_view utf8);
  // An object reference; null is Nothing. Takes a new reference.
  static Value Object(class Object* obj);
  static Value Nothing() { return Object(nullptr); }
  // A one-dimensional array with lower bound 0 (what Array(...) makes).
  static Value ArrayOf(std::vector<Value> items);
  // Takes over a reference the caller already owns.
  static Value AdoptArray(ArrayRep* rep) {
    Value r(Vt::Array);
    r.u_.arr = rep;
    return r;
  }
  static Value Reference(Value* target) {
    Value r(Vt::ByRef);
    r.u_.ref = target;
    return r;
  }

  Vt Type() const { return vt_; }
  bool IsEmpty() const { return vt_ == Vt::Empty; }
  bool IsNull() const { return vt_ == Vt::Null; }
  bool IsString() const { return vt_ == Vt::String; }
  bool IsObject() const { return vt_ == Vt::Object; }
  bool IsNothing() const { return vt_ == Vt::Object && u_.obj == nullptr; }
  bool IsArray() const { return vt_ == Vt::Array; }
  bool IsMissing() const { return vt_ == Vt::Missing; }
  bool IsByRef() const { return vt_ == Vt::ByRef; }
  // Byte, Integer, Long, Single, Double, Currency (not Boolean, Date, Empty).
  bool IsNumber() const;

  std::int16_t AsInteger() const { return u_.i16; }
  std::int32_t AsLong() const { return u_.i32; }
  float AsSingle() const { return u_.f32; }
  double AsDouble() const { return u_.f64; }
  std::int64_t AsCurrency() const { return u_.i64; }
  double AsDate() const { return u_.f64; }
  bool AsBool() const { return u_.b; }
  std::uint8_t AsByte() const { return u_.u8; }
  std::int32_t AsError() const { return u_.i32; }
  const std::u16string& AsString() const { return u_.str->text; }
  StrRep* StringRep() const { return u_.str; }
  class Object* AsObject() const { return u_.obj; }
  ArrayRep* AsArray() const { return u_.arr; }
  Value* Target() const { return u_.ref; }

  // The value itself, or the variable a ByRef value points at.
  const Value& Deref() const { return vt_ == Vt::ByRef ? *u_.ref : *this; }
  Value& Deref() { return vt_ == Vt::ByRef ? *u_.ref : *this; }

  // Makes this array's storage unshared so that it can be changed in place.
  ArrayRep* MutableArray();

  // Text for the host: UTF-8 of a String, empty for anything else (use the conversions for CStr).
  std::string Utf8() const;

 private:
  explicit Value(Vt vt) noexcept : vt_(vt) { u_.i64 = 0; }
  // String, Object (when not Nothing) and Array payloads carry a reference count.
  static constexpr std::uint64_t kCountedTypes = (1ull << 8) | (1ull << 9) | (1ull << 36);
  bool Counted() const {
    if (!((kCountedTypes >> static_cast<unsigned>(vt_)) & 1)) return false;
    return vt_ != Vt::Object || u_.obj != nullptr;
  }
  void AddRefPayload();
  void ReleasePayload() noexcept;

  Vt vt_ = Vt::Empty;
  union Payload {
    std::int16_t i16;
    std::int32_t i32;
    std::int64_t i64;
    float f32;
    double f64;
    bool b;
    std::uint8_t u8;
    StrRep* str;
    class Object* obj;
    ArrayRep* arr;
    Value* ref;
  } u_;
};

// One dimension of an array: its lower bound (0 in scripts) and its element count.
struct ArrayDim {
  std::int32_t lower = 0;
  std::int32_t count = 0;
};

// Array storage: elements in column-major order (the first index varies fastest), so that
// ReDim Preserve of the last dimension keeps every element where it was.
struct ArrayRep {
  ArrayRep() = default;
  ArrayRep(std::vector<ArrayDim> d, std::vector<Value> i) : dims(std::move(d)), items(std::move(i)) {}
  ~ArrayRep();
  ArrayRep(const ArrayRep&) = delete;
  ArrayRep& operator=(const ArrayRep&) = delete;
  // Once its elements are in place: counts it on the running engine's memory account, "Out of
  // memory" (7) past the element or the memory limit. Every array is counted so.
  void Count();

  std::uint32_t refs = 1;
  std::uint32_t locks = 0;  // element references handed to running procedures
  bool fixed = false;       // declared with bounds by Dim: cannot be resized or erased
  std::vector<ArrayDim> dims;
  std::vector<Value> items;
  MemoryAccount* account = nullptr;
  std::size_t charged = 0;
};

// Text conversions between the engine's UTF-16 and the host's UTF-8 (base/Utf8.h).
std::u16string FromUtf8(std::string_view utf8);
std::string ToUtf8(std::u16string_view text);

}  // namespace tf::vbs
