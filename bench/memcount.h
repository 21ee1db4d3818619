// Heap counters for the memory figures of a benchmark: the program's
// operator new and delete count the bytes live and the highest count since
// the last reset.  Include it in one benchmark file only (it replaces the
// global operators).
#pragma once

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace tl::bench::mem {

inline std::atomic<long long> live{0}, peak{0};

inline void add(void* p) {
  if (!p) return;
  const long long now = live += (long long)malloc_usable_size(p);
  long long old = peak.load();
  while (now > old && !peak.compare_exchange_weak(old, now)) {
  }
}
inline void sub(void* p) {
  if (p) live -= (long long)malloc_usable_size(p);
}
// Starts a measurement: the peak is the live count from here on.
inline long long reset() {
  peak = live.load();
  return live.load();
}

}  // namespace tl::bench::mem

void* operator new(std::size_t n) {
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  tl::bench::mem::add(p);
  return p;
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  void* p = std::malloc(n ? n : 1);
  tl::bench::mem::add(p);
  return p;
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p) noexcept {
  tl::bench::mem::sub(p);
  std::free(p);
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }
