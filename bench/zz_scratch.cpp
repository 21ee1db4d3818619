/*
 * Loads a generated SRT of 100 000 cues into a lesson and prints the heap kept after the load, its
 * peak, and the total after closeflginit with its ratio to the file's size. It then releases the
 * lesson's members one at a time, printing what each release gave back, which splits the kept heap
 * by member.
 */
#include <cstdio>
#include "memcount.h"
#include "core/letterstates.h"
#include "core/srtread.h"
#include "core/timetext.h"
std::string makeSrt(int cues) {
  std::string s;
  for (int k = 1; k <= cues; ++k) {
    const tl::ttime start = (tl::ttime)k * 30000;
    s += std::to_string(k) + "\r\n" + tl::sec2str_3(start) + " --> " + tl::sec2str_3(start + 25000) + "\r\n";
    s += "Line of cue " + std::to_string(k % 1000) + " here.\r\n\r\n";
  }
  return s;
}
// Swapping with a fresh empty T gives up the capacity as well, which clear alone would keep.
template <class T> void drop(T& v) { T().swap(v); }
int main() {
  std::string srt = makeSrt(100000);
  long long base = tl::bench::mem::reset();
  tl::Lesson l;
  tl::loadSrtBytes(srt, "/bench/a.srt", 28591, "/bench/", l);
  long long afterLoad = tl::bench::mem::live - base, peakLoad = tl::bench::mem::peak - base;
  tl::closeflginit(l);
  long long all = tl::bench::mem::live - base;
  printf("file %zu load %lld peak %lld after init %lld  x%.2f\n", srt.size(), afterLoad, peakLoad, all, (double)all/srt.size());
  // Prints live before minus live after, so a positive figure is the bytes that member held.
  auto step = [&](const char* n, auto&& f) { long long b = tl::bench::mem::live; f(); printf("%-10s %lld\n", n, b - tl::bench::mem::live.load()); };
  step("subtime", [&]{ drop(l.subtime); });
  step("subtext", [&]{ drop(l.subtext); });
  step("subflg", [&]{ drop(l.subflg); });
  step("subclear", [&]{ drop(l.subclear); });
  step("substar", [&]{ drop(l.substar); });
  step("submemo", [&]{ drop(l.submemo); });
  step("subwavex", [&]{ drop(l.subwavex); });
  step("jawd", [&]{ drop(l.jawd); });
  step("jasnt", [&]{ drop(l.jasnt); });
  step("srtsource", [&]{ drop(l.srtsource); });
}
