#pragma once
// The Err object: the last runtime error a script trapped with On Error Resume Next, and the way
// a script raises its own (Err.Raise). Number is its default member.

#include <string>

#include "script/vbs/Object.h"
#include "script/vbs/ScriptError.h"

namespace tf::vbs {

class ErrObject final : public Object {
 public:
  std::string TypeName() const override { return "ErrObject"; }
  int FindMember(std::string_view name) override;
  bool Invoke(int member, Access access, Args& args, const Value& value, Value& result) override;

  void Set(const ScriptException& e);
  void Clear();
  int Number() const { return number_; }
  const std::u16string& Description() const { return description_; }

 private:
  int number_ = 0;
  std::u16string description_;
  std::u16string source_;
  std::u16string helpFile_;
  int helpContext_ = 0;
};

}  // namespace tf::vbs
