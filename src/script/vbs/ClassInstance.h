#pragma once
// An object of a class the script declared. Its members are reached through the same Object
// interface as host objects (so a host can call into a script object), while the interpreter
// takes a faster path. The last reference going runs Class_Terminate.

#include <string>
#include <vector>

#include "script/vbs/Ast.h"
#include "script/vbs/Object.h"

namespace tf::vbs {

class Interpreter;

class ClassInstance final : public Object {
 public:
  ClassInstance(const ClassDef& cls, Interpreter* interp);
  ~ClassInstance() override;

  std::string TypeName() const override { return cls_.name; }
  int FindMember(std::string_view name) override;
  bool Invoke(int member, Access access, Args& args, const Value& value, Value& result) override;

  const ClassDef& Class() const { return cls_; }
  Interpreter* Owner() const { return interp_; }
  // Member ids of the Object interface are member indices plus one; 0 is the default member.
  static int MemberIndex(const ClassDef& cls, int id) { return id == kDefaultMember ? cls.defaultMember : id - 1; }

  std::vector<Value> fields;
  // The engine's list of live instances, so that it can break reference cycles when it closes.
  ClassInstance* prevLive = nullptr;
  ClassInstance* nextLive = nullptr;
  bool terminated = false;

  // Called by the engine as it closes: no more script code runs for this object.
  void Detach() { interp_ = nullptr; }

 protected:
  void FinalRelease() override;

 private:
  const ClassDef& cls_;
  Interpreter* interp_;
};

}  // namespace tf::vbs
