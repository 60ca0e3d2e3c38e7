/*
 * Implements the Scripting.Dictionary members. FindMember turns a name into an index, and Invoke
 * switches on that index. Entries live in a vector in insertion order, and index_ maps each key's
 * canonical text to its position. Appending adds one index entry, but removing or renaming
 * rebuilds the whole index, because positions shift. The compare mode changes how string keys are
 * canonicalised, which is why it can be changed only while the dictionary is empty.
 */
#include "script/vbs/Dictionary.h"

#include <cstdio>
#include <cstring>

#include "base/TextCase.h"
#include "script/vbs/BuiltinSupport.h"

namespace tf::vbs {

namespace {

// Order must match kNames: FindMember returns positions in that array, and Invoke switches on the
// same values.
enum Member { kItem = 0, kAdd, kExists, kKeys, kItems, kRemove, kRemoveAll, kCount, kKey, kCompareMode };
const char* const kNames[] = {"item", "add",   "exists", "keys", "items",
                              "remove", "removeall", "count", "key", "comparemode"};
constexpr int kMemberCount = 10;

constexpr int kDuplicateKey = 457;
constexpr int kElementNotFound = 32811;

}  // namespace

int Dictionary::FindMember(std::string_view name) {
  for (int i = 0; i < kMemberCount; ++i)
    if (SameName(name, kNames[i])) return i;
  return kNoMember;
}

// The prefix letter keeps kinds apart, so the text "1" (S1) and the number 1 (D…) are different
// keys. Empty and Null are each a single key.
std::u16string Dictionary::KeyOf(const Value& raw) const {
  const Value& key = raw.Deref();
  switch (key.Type()) {
    case Vt::Empty: return u"E";
    case Vt::Null: return u"N";
    case Vt::String: {
      std::u16string k = u"S";
      // In text mode, case-folded copies make "ABC" and "abc" one key; the stored key keeps the
      // case it was added with.
      k += textCompare_ ? FoldCase(key.AsString()) : key.AsString();
      return k;
    }
    case Vt::Object: {
      char buf[32];
      // Object keys go by address, so two distinct objects never collide, even when their default
      // values are equal.
      std::snprintf(buf, sizeof buf, "O%p", static_cast<void*>(key.AsObject()));
      return U16(buf);
    }
    case Vt::Array: throw ScriptException(err::kTypeMismatch);
    default: {
      // Equal numbers are one key whatever their subtype: the bits of the double.
      double d = ToDouble(key);
      // -0 == 0 holds, and the assignment stores +0, so both zeros give one bit pattern.
      if (d == 0) d = 0;  // -0 and 0
      std::uint64_t bits;
      std::memcpy(&bits, &d, sizeof bits);
      std::u16string k = u"D";
      k += U16(std::to_string(bits));
      return k;
    }
  }
}

int Dictionary::Find(const Value& key) const {
  auto it = index_.find(KeyOf(key));
  return it == index_.end() ? -1 : it->second;
}

// No duplicate check is made here; every caller looks the key up first.
int Dictionary::Insert(const Value& key, Value item) {
  std::u16string k = KeyOf(key);
  entries_.push_back({key.Deref(), std::move(item)});
  const int at = static_cast<int>(entries_.size()) - 1;
  index_.emplace(std::move(k), at);
  return at;
}

void Dictionary::Reindex() {
  index_.clear();
  for (std::size_t i = 0; i < entries_.size(); ++i) index_.emplace(KeyOf(entries_[i].key), static_cast<int>(i));
}

bool Dictionary::Invoke(int member, Access access, Args& args, const Value& value, Value& result) {
  const bool put = access == Access::Let || access == Access::Set;
  auto need = [&](std::size_t n) {
    // Fewer than n arguments, or a missing n-th one, raises the argument error.
    if (args.Size() < n || args.IsMissing(n - 1)) throw ScriptException(err::kArgNotOptional);
  };
  switch (member) {
    case kItem: {
      need(1);
      int at = Find(args[0]);
      if (put) {
        // Assigning through Item to an absent key adds it at the end.
        if (at < 0) Insert(args[0], value);
        else entries_[at].item = value;
        return true;
      }
      // Reading a key that is not there adds it, as the component does.
      if (at < 0) at = Insert(args[0], Value());
      result = entries_[at].item;
      return true;
    }
    case kAdd:
      if (put) return false;
      need(2);
      if (Find(args[0]) >= 0) throw ScriptException(kDuplicateKey);
      Insert(args[0], args[1]);
      return true;
    case kExists:
      if (put) return false;
      need(1);
      result = Value::Bool(Find(args[0]) >= 0);
      return true;
    case kKeys:
    case kItems: {
      if (put) return false;
      std::vector<Value> out;
      out.reserve(entries_.size());
      // The arrays are snapshots; later changes to the dictionary do not reach them.
      for (const Entry& e : entries_) out.push_back(member == kKeys ? e.key : e.item);
      result = builtin::MakeArray(std::move(out));
      return true;
    }
    case kRemove: {
      if (put) return false;
      need(1);
      int at = Find(args[0]);
      if (at < 0) throw ScriptException(kElementNotFound);
      entries_.erase(entries_.begin() + at);
      Reindex();
      return true;
    }
    case kRemoveAll:
      if (put) return false;
      entries_.clear();
      index_.clear();
      return true;
    case kCount:
      if (put) return false;
      result = Value::Long(static_cast<std::int32_t>(entries_.size()));
      return true;
    case kKey: {
      // d.Key(old) = new renames a key.
      if (access != Access::Let) return false;
      need(1);
      int at = Find(args[0]);
      if (at < 0) throw ScriptException(kElementNotFound);
      // The old key is still present at this point, so renaming a key to a value equal to itself
      // also raises 457.
      if (Find(value) >= 0) throw ScriptException(kDuplicateKey);
      entries_[at].key = value.Deref();
      Reindex();
      return true;
    }
    case kCompareMode:
      if (!put) {
        result = Value::Long(textCompare_ ? 1 : 0);
        return true;
      }
      if (!entries_.empty()) throw ScriptException(err::kInvalidCall);
      // Only 1 selects text comparison; 0, 2 or any other number selects binary.
      textCompare_ = ToLong(value) == 1;
      return true;
    default: return false;
  }
}

bool Dictionary::Enumerate(std::vector<Value>& items) {
  items.clear();
  // For Each yields the keys, not the items.
  for (const Entry& e : entries_) items.push_back(e.key);
  return true;
}

}  // namespace tf::vbs
