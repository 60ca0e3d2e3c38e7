/*
 * Builds the script object for one criteria record. BindQBEObject makes a new clsQBE and adds a
 * read/write property for Column and one for each QBEFieldList entry, converting script values by
 * the field's kind. It also adds the Reset and SetColumn methods. Scripts set the properties first
 * and then call SetColumn, which acts on the record those properties filled.
 */
#include "query/QBEObject.h"

#include <cmath>
#include <memory>
#include <string>

#include "base/DateSerial.h"
#include "query/QBEFields.h"
#include "query/clsQBE.h"
#include "script/vbs/BoundObject.h"
#include "script/vbs/Coerce.h"
#include "script/vbs/ScriptError.h"

namespace tf {

vbs::Value BindQBEObject() {
  // Every getter, setter and SetColumn holds this shared pointer, so the record lives as long as
  // the object's properties and methods do.
  auto record = std::make_shared<clsQBE>();
  auto object = vbs::MakeRef<vbs::BoundObject>("clsQBE");
  object->Property(
      "Column", [record](vbs::Args&) { return vbs::Value::Long(record->Column); },
      [record](vbs::Args&, const vbs::Value& v) { record->Column = vbs::ToLong(v); });
  for (const QBEField& f : QBEFieldList()) {
    switch (f.kind) {
      case QBEFieldKind::Flag: {
        // std::get on the alternative that matches the kind; an entry whose kind and member type
        // disagree would throw here while the object is built.
        auto m = std::get<bool clsQBE::*>(f.member);
        object->Property(
            f.name, [record, m](vbs::Args&) { return vbs::Value::Bool((*record).*m); },
            [record, m](vbs::Args&, const vbs::Value& v) { (*record).*m = vbs::ToBool(v); });
        break;
      }
      case QBEFieldKind::Text: {
        auto m = std::get<std::string clsQBE::*>(f.member);
        object->Property(
            f.name, [record, m](vbs::Args&) { return vbs::Value::Text((*record).*m); },
            [record, m](vbs::Args&, const vbs::Value& v) { (*record).*m = vbs::ToUtf8(vbs::ToText(v)); });
        break;
      }
      case QBEFieldKind::Whole: {
        auto m = std::get<std::int32_t clsQBE::*>(f.member);
        object->Property(
            f.name, [record, m](vbs::Args&) { return vbs::Value::Long((*record).*m); },
            [record, m](vbs::Args&, const vbs::Value& v) { (*record).*m = vbs::ToLong(v); });
        break;
      }
      case QBEFieldKind::Date: {
        auto m = std::get<double clsQBE::*>(f.member);
        object->Property(
            f.name, [record, m](vbs::Args&) { return vbs::Value::Date((*record).*m); },
            [record, m](vbs::Args&, const vbs::Value& v) { (*record).*m = vbs::ToDate(v); });
        break;
      }
    }
  }
  // Every record blank again (dates today), before a saved query's records are set.
  object->Method("Reset", [](vbs::Args&) {
    // clsQBE::Reset is static and does not use this object's record; today's serial is floored to
    // a whole day first.
    clsQBE::Reset(std::floor(TodaySerial()));
    return vbs::Value();
  });
  object->Method("SetColumn", [record](vbs::Args&) {
    if (!record->SetColumn()) {
      // When SetColumn refuses the record, the script gets an invalid-call error giving the
      // allowed range and the Column it had: for Column 0, "QBE.Column must be from 1 to
      // <kMaxColumns>, not 0".
      throw vbs::ScriptException(vbs::err::kInvalidCall, "QBE.Column must be from 1 to " +
                                                             std::to_string(clsQBE::kMaxColumns) + ", not " +
                                                             std::to_string(record->Column));
    }
    return vbs::Value();
  });
  return vbs::Value::Object(object.Get());
}

}  // namespace tf
