/*
 * Converts values between the sheets' tf::Variant and the script's Value in both directions. Dates
 * pass through the two serial shifts defined here, and error values through one table of host
 * numbers indexed by tf::ErrorCode. ToVariant widens every script number to double, resolves an
 * object through its default value, and gives nullopt for anything without a cell form.
 */
#include "script/vbs/VariantBridge.h"

#include "script/vbs/Coerce.h"

namespace tf::vbs {

namespace {
// The host's numbers for cell errors, in the order of tf::ErrorCode.
constexpr std::int32_t kErrorNumbers[] = {2000, 2007, 2015, 2023, 2029, 2036, 2042, 2043};
}  // namespace

// Script serials 2 to 60 fall one day earlier on the sheet count, so script 10 becomes sheet 9; 61
// and above, and anything below 2, pass unchanged.
double SheetSerialFromScript(double serial) { return serial >= 2 && serial < 61 ? serial - 1 : serial; }

// The inverse shift on sheet serials 1 to 60: sheet 9 becomes script 10, while sheet 61 stays 61.
double ScriptSerialFromSheet(double serial) { return serial >= 1 && serial < 61 ? serial + 1 : serial; }

Value FromVariant(const tf::Variant& v) {
  switch (v.Type()) {
    case tf::VarType::Empty: return Value();
    case tf::VarType::Double: return Value::Double(v.Number());
    case tf::VarType::Currency: return Value::Currency(v.CurrencyScaled());
    case tf::VarType::Date: return Value::Date(ScriptSerialFromSheet(v.Number()));
    case tf::VarType::String: return Value::Text(v.Text());
    case tf::VarType::Boolean: return Value::Bool(v.Bool());
    // The code's position in tf::ErrorCode picks its host number from the table.
    case tf::VarType::Error: return Value::Error(kErrorNumbers[static_cast<int>(v.Error())]);
  }
  // A Variant type outside the cases above arrives as an Empty script value.
  return Value();
}

std::optional<tf::Variant> ToVariant(const Value& value) {
  const Value& v = value.Deref();
  switch (v.Type()) {
    case Vt::Empty:
    case Vt::Null: return tf::Variant();
    case Vt::Integer: return tf::Variant(static_cast<double>(v.AsInteger()));
    case Vt::Long: return tf::Variant(static_cast<double>(v.AsLong()));
    case Vt::Byte: return tf::Variant(static_cast<double>(v.AsByte()));
    case Vt::Single: return tf::Variant(static_cast<double>(v.AsSingle()));
    case Vt::Double: return tf::Variant(v.AsDouble());
    case Vt::Currency: return tf::Variant::Currency(v.AsCurrency());
    case Vt::Date: return tf::Variant::Date(SheetSerialFromScript(v.AsDate()));
    case Vt::String: return tf::Variant(v.Utf8());
    case Vt::Boolean: return tf::Variant(v.AsBool());
    case Vt::Error:
      // Looks the host number up in the table, whose index is the tf::ErrorCode; a number not in
      // the table becomes a Value error.
      for (int i = 0; i < 8; ++i)
        if (kErrorNumbers[i] == v.AsError()) return tf::Variant::Error(static_cast<tf::ErrorCode>(i));
      return tf::Variant::Error(tf::ErrorCode::Value);
    case Vt::Object:
      if (v.AsObject()) {
        try {
          // A non-null object converts through its default value. Any exception from that, or a
          // default value with no cell form, gives nullopt.
          return ToVariant(DefaultValue(v));
        } catch (...) {
          return std::nullopt;
        }
      }
      return std::nullopt;
    default: return std::nullopt;
  }
}

}  // namespace tf::vbs
