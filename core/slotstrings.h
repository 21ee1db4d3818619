// SlotTable: a value per slot (a string, a list), read and written like a
// vector, for the per-slot tables that are mostly empty.  An empty value
// takes no memory of its own except, when kCuesDense, on a cue (odd slot):
// cues are then kept in a plain vector and only the gaps are kept sparse.
// A table of a million slots so costs nothing for memos or translations
// until the learner has some, and nothing for the gaps' word entries.
//
// Reading through a const table never adds an entry; a non-const
// operator[] on a slot kept sparse makes its entry (an empty one reads as
// before).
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

template <class T, bool kCuesDense>
class SlotTable {
 public:
  template <class Owner, class Ref>
  class Iter {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = T;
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
  using value_type = T;
  using size_type = size_t;
  using reference = T&;
  using const_reference = const T&;
  using iterator = Iter<SlotTable, T&>;
  using const_iterator = Iter<const SlotTable, const T&>;

  SlotTable() = default;
  SlotTable(std::initializer_list<T> v) { *this = v; }
  SlotTable& operator=(const std::vector<T>& v) { return fill(v.begin(), v.end(), v.size()); }
  SlotTable& operator=(std::initializer_list<T> v) { return fill(v.begin(), v.end(), v.size()); }

  size_t size() const { return n_; }
  bool empty() const { return n_ == 0; }
  void clear() {
    n_ = 0;
    set_.clear();
    if constexpr (kCuesDense) cues_ = {};
  }
  void resize(size_t n) {
    set_.erase(set_.lower_bound(n), set_.end());
    if constexpr (kCuesDense) cues_.resize(n / 2);
    n_ = n;
  }
  void assign(size_t n, const T& v) {
    set_.clear();
    n_ = n;
    if constexpr (kCuesDense) cues_.assign(n / 2, v);
    if (!v.empty())
      for (size_t i = 0; i < n; ++i)
        if (!dense(i)) set_.emplace_hint(set_.end(), i, v);
  }

  const T& operator[](size_t i) const {
    if (dense(i)) return cues_[i / 2];
    const auto it = set_.find(i);
    return it == set_.end() ? none() : it->second;
  }
  T& operator[](size_t i) { return dense(i) ? cues_[i / 2] : set_[i]; }

  iterator begin() { return {this, 0}; }
  iterator end() { return {this, n_}; }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, n_}; }

  friend bool operator==(const SlotTable& a, const SlotTable& b) { return a.sameAs(b); }
  friend bool operator==(const SlotTable& a, const std::vector<T>& b) { return a.sameAs(b); }

 private:
  bool dense(size_t i) const { return kCuesDense && (i & 1) == 1 && i < n_; }
  // Slot by slot against a table or a vector.
  template <class Other>
  bool sameAs(const Other& b) const {
    if (n_ != b.size()) return false;
    for (size_t i = 0; i < n_; ++i)
      if (!((*this)[i] == b[i])) return false;
    return true;
  }
  static const T& none() {
    static const T empty;
    return empty;
  }
  template <class It>
  SlotTable& fill(It from, It to, size_t n) {
    clear();
    resize(n);
    for (size_t i = 0; from != to; ++from, ++i)
      if (!from->empty()) (*this)[i] = *from;
    return *this;
  }

  size_t n_ = 0;
  std::vector<T> cues_;      // the cues' values (slot 2k+1 at k), when kept densely
  std::map<size_t, T> set_;  // the other slots written, by slot
};

// Memos and sentence translations: mostly empty, on cues and gaps alike.
using SlotStrings = SlotTable<std::string, false>;
// Word entries: most cues have some, gaps none.
using SlotLists = SlotTable<std::vector<std::string>, true>;

}  // namespace tl
