// A word.csv of the given size for the word-file benchmarks: lines of 300
// works, their words and review levels drawn from a fixed seed, every line
// saved in the given year.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>

#include "core/wordrecord.h"

namespace tl::bench {

inline std::string makeWordFile(size_t mb, int year) {
  std::mt19937 rnd(7);
  std::string s;
  s.reserve(mb << 20);
  for (int k = 0; s.size() < (mb << 20); ++k) {
    const int work = (int)(rnd() % 300);
    const word::Stamp when{year, 1 + (int)(rnd() % 11), 1 + (int)(rnd() % 28), 9, 30, 0};
    std::string line = word::buildLine("Episode " + std::to_string(work) + ".srt", (int32_t)(rnd() % 2000) * 2 + 1,
                                 "word" + std::to_string(rnd() % 100000), "\x92\x50\x8C\xEA\x82\xCC\x96\xF3",
                                 "A sentence with the word in it, number " + std::to_string(k), when);
    line.back() = (char)('0' + rnd() % 5);
    s += line;
    s += "\r\n";
  }
  return s;
}

}  // namespace tl::bench
