#include "script/vbs/Value.h"

#include "base/Utf8.h"
#include "script/vbs/Object.h"

namespace tf::vbs {

Value Value::String(std::u16string text) {
  Value r(Vt::String);
  r.u_.str = new StrRep{1, std::move(text)};
  return r;
}

Value Value::Text(std::string_view utf8) { return String(FromUtf8(utf8)); }

Value Value::Object(class Object* obj) {
  Value r(Vt::Object);
  r.u_.obj = obj;
  if (obj) obj->AddRef();
  return r;
}

Value Value::ArrayOf(std::vector<Value> items) {
  auto* rep = new ArrayRep();
  rep->dims.push_back({0, static_cast<std::int32_t>(items.size())});
  rep->items = std::move(items);
  return AdoptArray(rep);
}

bool Value::IsNumber() const {
  switch (vt_) {
    case Vt::Byte:
    case Vt::Integer:
    case Vt::Long:
    case Vt::Single:
    case Vt::Double:
    case Vt::Currency: return true;
    default: return false;
  }
}

void Value::AddRefPayload() {
  switch (vt_) {
    case Vt::String: ++u_.str->refs; break;
    case Vt::Object: u_.obj->AddRef(); break;
    case Vt::Array:
      // A fixed array belongs to its declared variable, and a locked one has element
      // references out: neither may be shared, so the copy is made now.
      if (u_.arr->locks > 0 || u_.arr->fixed) {
        const ArrayRep* src = u_.arr;
        u_.arr = new ArrayRep{1, 0, false, src->dims, src->items};
      } else {
        ++u_.arr->refs;
      }
      break;
    default: break;
  }
}

void Value::ReleasePayload() noexcept {
  switch (vt_) {
    case Vt::String:
      if (--u_.str->refs == 0) delete u_.str;
      break;
    case Vt::Object: u_.obj->Release(); break;
    case Vt::Array:
      if (--u_.arr->refs == 0) delete u_.arr;
      break;
    default: break;
  }
}

ArrayRep* Value::MutableArray() {
  // Each element reference lent to a running procedure holds a count of its own; only other
  // owners make a copy necessary.
  if (u_.arr->refs > 1 + u_.arr->locks) {
    ArrayRep* src = u_.arr;
    u_.arr = new ArrayRep{1, 0, false, src->dims, src->items};
    --src->refs;
  }
  return u_.arr;
}

std::string Value::Utf8() const {
  if (vt_ != Vt::String) return {};
  return ToUtf8(u_.str->text);
}

std::u16string FromUtf8(std::string_view s) { return Utf8ToUtf16(s); }

std::string ToUtf8(std::u16string_view s) { return Utf16ToUtf8(s); }

}  // namespace tf::vbs
