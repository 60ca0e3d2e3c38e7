/*
 * Builds a script-visible object from registered C++ functions. Property, ObjectProperty and
 * Method all go through Add, which reuses an existing member whose name matches without regard to
 * case. Invoke turns a member id (index plus one, or the default member) into a slot and calls the
 * getter, let or set function for the access. It returns false when that function is absent.
 */
#include "script/vbs/BoundObject.h"

namespace tf::vbs {

BoundObject::Member& BoundObject::Add(std::string name) {
  for (Member& m : members_)
    if (SameName(m.name, name)) return m;
  // A new member starts with no functions, so access kinds that are never registered fail in
  // Invoke.
  members_.push_back(Member{std::move(name), nullptr, nullptr, nullptr, false});
  return members_.back();
}

BoundObject& BoundObject::Property(std::string name, Getter get, Setter let) {
  Member& m = Add(std::move(name));
  // Registering an existing name again replaces get and let but keeps any set and isMethod from
  // before.
  m.get = std::move(get);
  m.let = std::move(let);
  return *this;
}

BoundObject& BoundObject::ObjectProperty(std::string name, Getter get, Setter set) {
  Member& m = Add(std::move(name));
  m.get = std::move(get);
  m.set = std::move(set);
  return *this;
}

BoundObject& BoundObject::Method(std::string name, Getter call) {
  Member& m = Add(std::move(name));
  m.get = std::move(call);
  m.isMethod = true;
  return *this;
}

BoundObject& BoundObject::Default(std::string_view name) {
  for (std::size_t i = 0; i < members_.size(); ++i)
    if (SameName(members_[i].name, name)) default_ = static_cast<int>(i);
  return *this;
}

BoundObject& BoundObject::Items(std::function<std::vector<Value>()> items) {
  items_ = std::move(items);
  return *this;
}

int BoundObject::FindMember(std::string_view name) {
  for (std::size_t i = 0; i < members_.size(); ++i)
    if (SameName(members_[i].name, name)) return static_cast<int>(i) + 1;
  return kNoMember;
}

bool BoundObject::Invoke(int member, Access access, Args& args, const Value& value, Value& result) {
  const int index = member == kDefaultMember ? default_ : member - 1;
  // A default request with no default set gives -1 and fails here.
  if (index < 0 || index >= static_cast<int>(members_.size())) return false;
  Member& m = members_[index];
  switch (access) {
    case Access::Get:
    // Call and Get share the getter, which is where Method stores its function.
    case Access::Call:
      if (!m.get) return false;
      result = m.get(args);
      return true;
    case Access::Let:
      if (!m.let) return false;
      m.let(args, value);
      return true;
    case Access::Set:
      if (!m.set) return false;
      m.set(args, value);
      return true;
  }
  return false;
}

bool BoundObject::Enumerate(std::vector<Value>& items) {
  // Without an Items function the object cannot be walked by For Each.
  if (!items_) return false;
  items = items_();
  return true;
}

}  // namespace tf::vbs
