#pragma once
// An ordered collection of items keyed by name, where names compare without regard to case:
// the keyed collections of the resource object. Items keep the order they were first added in;
// adding a name that is already there replaces its item in place.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/Text.h"

namespace tf {

template <class T>
class KeyedCollection {
 public:
  // True when the name was new, false when it replaced an item.
  bool Add(std::string key, T item) {
    const std::string folded = ToLower(key);
    auto it = index_.find(folded);
    if (it != index_.end()) {
      items_[it->second].second = std::move(item);
      return false;
    }
    index_.emplace(folded, items_.size());
    items_.emplace_back(std::move(key), std::move(item));
    return true;
  }

  T* Find(std::string_view key) {
    auto it = index_.find(ToLower(key));
    return it == index_.end() ? nullptr : &items_[it->second].second;
  }
  const T* Find(std::string_view key) const {
    auto it = index_.find(ToLower(key));
    return it == index_.end() ? nullptr : &items_[it->second].second;
  }
  bool Contains(std::string_view key) const { return Find(key) != nullptr; }

  // The item of that name; a missing name is an error (std::out_of_range), as callers guard it.
  const T& Item(std::string_view key) const {
    const T* item = Find(key);
    if (!item) throw std::out_of_range("no item named \"" + std::string(key) + "\"");
    return *item;
  }

  bool Remove(std::string_view key) {
    auto it = index_.find(ToLower(key));
    if (it == index_.end()) return false;
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(it->second));
    index_.clear();
    for (std::size_t i = 0; i < items_.size(); ++i) index_.emplace(ToLower(items_[i].first), i);
    return true;
  }

  void Clear() {
    items_.clear();
    index_.clear();
  }

  std::size_t Count() const { return items_.size(); }
  // Position i (from 0) in order: the key as first written, and the item.
  const std::string& KeyAt(std::size_t i) const { return items_.at(i).first; }
  const T& At(std::size_t i) const { return items_.at(i).second; }
  T& At(std::size_t i) { return items_.at(i).second; }

  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::vector<std::pair<std::string, T>> items_;
  std::unordered_map<std::string, std::size_t> index_;
};

}  // namespace tf
