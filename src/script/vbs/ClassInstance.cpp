#include "script/vbs/ClassInstance.h"

#include "script/vbs/Interpreter.h"
#include "script/vbs/Locale.h"
#include "script/vbs/MemoryAccount.h"

namespace tf::vbs {

ClassInstance::ClassInstance(const ClassDef& cls, Interpreter* interp) : cls_(cls), interp_(interp) {
  scriptObject_ = true;
  fields.resize(cls.fields.size());
  if (interp_) interp_->TrackInstance(this);
}

ClassInstance::~ClassInstance() {
  if (interp_) interp_->UntrackInstance(this);
}

int ClassInstance::FindMember(std::string_view name) {
  int m = cls_.FindMember(name);
  if (m < 0 || !cls_.members[m].isPublic) return kNoMember;
  return m + 1;
}

bool ClassInstance::Invoke(int member, Access access, Args& args, const Value& value, Value& result) {
  if (!interp_) throw ScriptException(err::kObjectNotSet, "The script that made this object has ended");
  const int index = MemberIndex(cls_, member);
  if (index < 0 || index >= static_cast<int>(cls_.members.size())) return false;
  if (!cls_.members[index].isPublic) return false;
  // References the host passed reach the script's ByRef parameters directly.
  std::vector<Value> argv(args.Size());
  for (std::size_t i = 0; i < args.Size(); ++i) argv[i] = args.Raw(i);
  // The host may call in between runs: what the script makes is counted all the same.
  MemoryAccount::Scope memory(interp_->Memory());
  Locale::Scope locale(interp_->CurrentLocale());
  return interp_->InvokeClassMember(*this, index, access, argv.data(), static_cast<int>(argv.size()), value, result);
}

void ClassInstance::FinalRelease() {
  // Class_Terminate runs with the object alive again for its duration; if it stored a reference
  // to itself somewhere, the object lives on.
  if (interp_ && cls_.terminate && !terminated) {
    terminated = true;
    ResetRefs(1);
    try {
      interp_->CallProcedure(*cls_.terminate, this, nullptr, 0);
    } catch (...) {
      // An error in a terminate handler has nowhere to go: the object is being released from a
      // destructor, which must not throw.
    }
    Release();
    return;
  }
  delete this;
}

}  // namespace tf::vbs
