#include "addin/FormFactory.h"

#include <exception>

#include "addin/Form.h"
#include "addin/TraceLog.h"
#include "base/Text.h"

namespace tf {

namespace {
struct Entry {
  std::string key;
  FormMaker maker;
};

std::vector<Entry>& Registry() {
  static std::vector<Entry> entries;
  return entries;
}

Entry* FindEntry(std::string_view key) {
  for (Entry& e : Registry()) {
    if (EqualsNoCase(e.key, key)) return &e;
  }
  return nullptr;
}
}  // namespace

void RegisterForm(std::string_view key, FormMaker maker) {
  if (key.empty() || !maker) return;
  if (Entry* e = FindEntry(key)) {
    e->maker = std::move(maker);
    return;
  }
  Registry().push_back({std::string(key), std::move(maker)});
}

void UnregisterForm(std::string_view key) {
  auto& entries = Registry();
  for (auto it = entries.begin(); it != entries.end(); ++it) {
    if (EqualsNoCase(it->key, key)) {
      entries.erase(it);
      return;
    }
  }
}

bool IsFormRegistered(std::string_view key) { return FindEntry(key) != nullptr; }

std::vector<std::string> RegisteredFormKeys() {
  std::vector<std::string> keys;
  for (const Entry& e : Registry()) keys.push_back(e.key);
  return keys;
}

std::shared_ptr<Form> CreateNewForm(std::string_view key) {
  const Entry* e = FindEntry(key);
  if (!e) return nullptr;
  // Copy the maker: a maker may register further dialogs while it runs.
  const FormMaker maker = e->maker;
  const std::string registeredKey = e->key;
  try {
    std::shared_ptr<Form> form = maker();
    if (form) form->SetCommandKey(registeredKey);
    return form;
  } catch (const std::exception& ex) {
    Log({"CreateNewForm(", key, ") failed: ", ex.what()});
  } catch (...) {
    Log({"CreateNewForm(", key, ") failed"});
  }
  return nullptr;
}

}  // namespace tf
