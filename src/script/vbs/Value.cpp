#include "script/vbs/Value.h"

#include <memory>

#include "base/Utf8.h"
#include "script/vbs/MemoryAccount.h"
#include "script/vbs/Object.h"

namespace tf::vbs {

namespace {

std::size_t TextBytes(const StrRep& rep) { return sizeof(StrRep) + rep.text.capacity() * sizeof(char16_t); }

// A copy of an array's storage for one owner, counted like any new array.
ArrayRep* CopyArray(const ArrayRep& src) {
  std::unique_ptr<ArrayRep> copy(new ArrayRep(src.dims, src.items));
  copy->Count();
  return copy.release();
}

}  // namespace

StrRep::StrRep(std::u16string t) : text(std::move(t)) {
  if (MemoryAccount* a = MemoryAccount::Active()) {
    const std::size_t bytes = TextBytes(*this);
    a->Charge(bytes);
    a->AddRef();
    account = a;
    charged = bytes;
  }
}

StrRep::~StrRep() {
  if (account) {
    account->Free(charged);
    account->Release();
  }
}

void StrRep::Recount() {
  const std::size_t bytes = TextBytes(*this);
  if (!account || bytes <= charged) return;
  const std::size_t more = bytes - charged;
  charged = bytes;
  account->Grow(more);
}

ArrayRep::~ArrayRep() {
  if (account) {
    account->Free(charged);
    account->Release();
  }
}

void ArrayRep::Count() {
  MemoryAccount* a = MemoryAccount::Active();
  if (!a || account) return;
  a->CheckElements(items.size());
  const std::size_t bytes =
      sizeof(ArrayRep) + items.capacity() * sizeof(Value) + dims.capacity() * sizeof(ArrayDim);
  a->Charge(bytes);
  a->AddRef();
  account = a;
  charged = bytes;
}

Value Value::String(std::u16string text) {
  // The text is made (and counted) first: a refused one leaves no half-made value behind.
  StrRep* rep = new StrRep(std::move(text));
  Value r(Vt::String);
  r.u_.str = rep;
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
  Value v = AdoptArray(rep);
  rep->dims.push_back({0, static_cast<std::int32_t>(items.size())});
  rep->items = std::move(items);
  rep->Count();
  return v;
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
        u_.arr = CopyArray(*u_.arr);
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
    u_.arr = CopyArray(*src);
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
