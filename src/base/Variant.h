#pragma once
// The value of one cell, and of every expression the commands compute: empty, a double, a
// currency amount, a date, a text, a boolean or an error value. Conversions, comparison and
// addition with the VB rules live in Convert.h and Compare.h; this type only holds the value.

#include <cstdint>
#include <string>
#include <string_view>

namespace tf {

enum class VarType : std::uint8_t { Empty, Double, Currency, Date, String, Boolean, Error };

// Error values as the host shows them ("#DIV/0!" ...). GettingData exists in files written by
// other programs and is kept, not produced.
enum class ErrorCode : std::uint8_t { Null, Div0, Value, Ref, Name, Num, NA, GettingData, Spill, Calc };

// "#NULL!", "#DIV/0!", "#VALUE!", "#REF!", "#NAME?", "#NUM!", "#N/A", "#GETTING_DATA", "#SPILL!"
// (a dynamic array formula's result has no room to spill into), "#CALC!" (an empty result).
std::string_view ErrorText(ErrorCode code);
// The error of a text such as "#N/A" (exact spelling, case-insensitive); false when it is none.
bool ParseErrorText(std::string_view text, ErrorCode& code);

class Variant {
 public:
  Variant() = default;  // Empty
  Variant(double value) : type_(VarType::Double), num_(value) {}
  Variant(int value) : type_(VarType::Double), num_(value) {}
  Variant(long value) : type_(VarType::Double), num_(static_cast<double>(value)) {}
  Variant(long long value) : type_(VarType::Double), num_(static_cast<double>(value)) {}
  Variant(unsigned value) : type_(VarType::Double), num_(value) {}
  Variant(unsigned long value) : type_(VarType::Double), num_(static_cast<double>(value)) {}
  Variant(unsigned long long value) : type_(VarType::Double), num_(static_cast<double>(value)) {}
  Variant(bool value) : type_(VarType::Boolean), bool_(value) {}
  Variant(std::string value) : type_(VarType::String), text_(std::move(value)) {}
  Variant(std::string_view value) : type_(VarType::String), text_(value) {}
  Variant(const char* value) : type_(VarType::String), text_(value) {}

  static Variant Date(double serial);
  // Currency is a fixed-point amount with four decimals, held as the amount times 10,000.
  static Variant Currency(std::int64_t scaled);
  // Rounded half to even to 4 decimals; an amount beyond the currency range (about
  // +-922,337,203,685,477) or NaN gives the error value #NUM! instead of overflowing.
  static Variant CurrencyFromDouble(double amount);
  static Variant Error(ErrorCode code);

  VarType Type() const { return type_; }
  // "Empty", "Double", "Currency", "Date", "String", "Boolean", "Error".
  const char* TypeName() const;

  bool IsEmpty() const { return type_ == VarType::Empty; }
  bool IsDouble() const { return type_ == VarType::Double; }
  bool IsCurrency() const { return type_ == VarType::Currency; }
  bool IsDate() const { return type_ == VarType::Date; }
  bool IsString() const { return type_ == VarType::String; }
  bool IsBoolean() const { return type_ == VarType::Boolean; }
  bool IsError() const { return type_ == VarType::Error; }
  // Double, Currency or Date: a value that holds a magnitude without conversion.
  bool IsNumber() const {
    return type_ == VarType::Double || type_ == VarType::Currency || type_ == VarType::Date;
  }

  // Magnitude of a Double, Date (its serial) or Currency; Boolean gives -1 or 0; anything
  // else 0. Text is not parsed here: use ToDouble in Convert.h for the VB conversion.
  double Number() const;
  std::int64_t CurrencyScaled() const { return type_ == VarType::Currency ? cur_ : 0; }
  bool Bool() const { return type_ == VarType::Boolean && bool_; }
  ErrorCode Error() const { return type_ == VarType::Error ? err_ : ErrorCode::NA; }
  // The text of a String; empty for every other type.
  const std::string& Text() const { return text_; }
  std::string&& TakeText() { return std::move(text_); }

  // Identity: same type and same payload (texts compared exactly). Not the VB "=" operator;
  // see ValuesEqual in Compare.h for that.
  bool operator==(const Variant& other) const;
  bool operator!=(const Variant& other) const { return !(*this == other); }

 private:
  VarType type_ = VarType::Empty;
  union {
    double num_ = 0.0;  // Double, Date
    std::int64_t cur_;  // Currency
    bool bool_;
    ErrorCode err_;
  };
  std::string text_;
};

}  // namespace tf
