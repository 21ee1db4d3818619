// SlotStrings: a string per slot, read and written like a vector of
// strings, for the per-slot texts that are mostly empty (memos, sentence
// translations).  Only the non-empty ones take memory, so a table of a
// million slots costs nothing for them until the learner writes some.
//
// Reading through a const table never adds an entry; writing through a
// non-const operator[] makes the slot's entry (an empty one reads as before).
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

namespace tl {

class SlotStrings {
 public:
  template <class Owner, class Ref>
  class Iter {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::string;
    using difference_type = std::ptrdiff_t;
    using pointer = std::remove_reference_t<Ref>*;
    using reference = Ref;
    Iter(Owner* o, size_t i) : o_(o), i_(i) {}
    Ref operator*() const { return (*o_)[i_]; }
    pointer operator->() const { return &(*o_)[i_]; }
    Iter& operator++() { return ++i_, *this; }
    Iter operator++(int) { Iter t = *this; ++i_; return t; }
    bool operator==(const Iter& b) const { return i_ == b.i_; }
    bool operator!=(const Iter& b) const { return i_ != b.i_; }

   private:
    Owner* o_;
    size_t i_;
  };
  using value_type = std::string;
  using size_type = size_t;
  using reference = std::string&;
  using const_reference = const std::string&;
  using iterator = Iter<SlotStrings, std::string&>;
  using const_iterator = Iter<const SlotStrings, const std::string&>;

  SlotStrings() = default;
  SlotStrings(std::initializer_list<std::string> v) { *this = v; }
  SlotStrings& operator=(const std::vector<std::string>& v) { return fill(v.begin(), v.end(), v.size()); }
  SlotStrings& operator=(std::initializer_list<std::string> v) { return fill(v.begin(), v.end(), v.size()); }

  size_t size() const { return n_; }
  bool empty() const { return n_ == 0; }
  void clear() { n_ = 0, set_.clear(); }
  void resize(size_t n) {
    set_.erase(set_.lower_bound(n), set_.end());
    n_ = n;
  }
  void assign(size_t n, const std::string& s) {
    set_.clear();
    n_ = n;
    if (!s.empty())
      for (size_t i = 0; i < n; ++i) set_.emplace_hint(set_.end(), i, s);
  }

  const std::string& operator[](size_t i) const {
    const auto it = set_.find(i);
    return it == set_.end() ? none() : it->second;
  }
  std::string& operator[](size_t i) { return set_[i]; }

  iterator begin() { return {this, 0}; }
  iterator end() { return {this, n_}; }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, n_}; }

  friend bool operator==(const SlotStrings& a, const SlotStrings& b) {
    if (a.n_ != b.n_) return false;
    for (size_t i = 0; i < a.n_; ++i)
      if (a[i] != b[i]) return false;
    return true;
  }
  friend bool operator==(const SlotStrings& a, const std::vector<std::string>& b) {
    if (a.n_ != b.size()) return false;
    for (size_t i = 0; i < a.n_; ++i)
      if (a[i] != b[i]) return false;
    return true;
  }

 private:
  static const std::string& none() {
    static const std::string empty;
    return empty;
  }
  template <class It>
  SlotStrings& fill(It from, It to, size_t n) {
    set_.clear();
    n_ = n;
    for (size_t i = 0; from != to; ++from, ++i)
      if (!from->empty()) set_.emplace_hint(set_.end(), i, *from);
    return *this;
  }

  size_t n_ = 0;
  std::map<size_t, std::string> set_;  // the slots written, by slot
};

}  // namespace tl
