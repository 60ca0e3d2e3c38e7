#pragma once
// A host object built from C++ functions, for binding the program's objects to scripts without
// writing an Invoke by hand:
//
//   auto ctl = tf::vbs::MakeRef<tf::vbs::BoundObject>("CheckBox");
//   ctl->Property("Value", [&](Args&) { return Value::Long(value); },
//                 [&](Args&, const Value& v) { value = ToLong(v); })
//      .Method("SetFocus", [&](Args&) { return Value(); })
//      .Default("Value");
//
// Indexed properties receive their indices in `args` (`Selected(3) = True` calls the setter with
// args[0] = 3). Member names are matched without regard to case.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "script/vbs/Object.h"

namespace tf::vbs {

class BoundObject : public Object {
 public:
  using Getter = std::function<Value(Args& args)>;
  using Setter = std::function<void(Args& args, const Value& value)>;

  explicit BoundObject(std::string typeName) : typeName_(std::move(typeName)) {}

  // A property; without a setter it is read-only. A property whose getter gives an object and
  // that has no setter can still be assigned: the object's default member takes the value.
  BoundObject& Property(std::string name, Getter get, Setter let = nullptr);
  // A property holding an object, assigned with Set.
  BoundObject& ObjectProperty(std::string name, Getter get, Setter set);
  // A method; its result is Empty for a Sub.
  BoundObject& Method(std::string name, Getter call);
  // Makes a registered member the default member.
  BoundObject& Default(std::string_view name);
  // The items For Each walks.
  BoundObject& Items(std::function<std::vector<Value>()> items);

  std::string TypeName() const override { return typeName_; }
  int FindMember(std::string_view name) override;
  bool Invoke(int member, Access access, Args& args, const Value& value, Value& result) override;
  bool Enumerate(std::vector<Value>& items) override;

 private:
  struct Member {
    std::string name;
    Getter get;
    Setter let;
    Setter set;
    bool isMethod = false;
  };
  Member& Add(std::string name);

  std::string typeName_;
  std::vector<Member> members_;  // member id = index + 1
  int default_ = -1;
  std::function<std::vector<Value>()> items_;
};

}  // namespace tf::vbs
