#pragma once
// The one component scripts may create by name: CreateObject("Scripting.Dictionary"), a keyed
// collection in insertion order. It touches nothing outside the engine, so it is safe to offer,
// and macros kept for years use it for lookups and removing duplicates.

#include <string>
#include <unordered_map>
#include <vector>

#include "script/vbs/Object.h"

namespace tf::vbs {

class Dictionary final : public Object {
 public:
  std::string TypeName() const override { return "Dictionary"; }
  int FindMember(std::string_view name) override;
  bool Invoke(int member, Access access, Args& args, const Value& value, Value& result) override;
  bool Enumerate(std::vector<Value>& items) override;

 private:
  struct Entry {
    Value key;
    Value item;
  };
  // Numbers of any subtype that are equal are the same key; texts compare by the compare mode;
  // objects by identity.
  std::u16string KeyOf(const Value& key) const;
  int Find(const Value& key) const;
  int Insert(const Value& key, Value item);
  void Reindex();

  std::vector<Entry> entries_;
  std::unordered_map<std::u16string, int> index_;
  bool textCompare_ = false;
};

}  // namespace tf::vbs
