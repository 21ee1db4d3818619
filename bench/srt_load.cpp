// Loading SRT files of 10 000 and 100 000 cues: decoding, parsing and the
// initial letter states, from bytes in memory and from a file.
//
// A load must not be slower than the release before the UTF-8 check
// (a9baf55).  Compared in one run, the three builds taking turns (6 rounds
// of 3 repetitions, median ms; this file built against each tree's core):
//
//                         a9baf55   c05e17f   now
//   BM_LoadBytes/10000      10.8      14.2     8.2
//   BM_LoadBytes/100000    128.5     149.0    96.2
//   BM_LoadFile/10000        8.5      11.0     4.7
//   BM_LoadFile/100000     107.5     122.5    73.4
//
// The load now looks at the bytes once (plain ASCII needs no conversion, and
// the UTF-8 check starts at the first byte above 0x7F), cuts the lines as
// views instead of strings, appends tag-free text straight into the cue, and
// keeps the file's bytes (moved, not copied, from the file) in place of a
// string per line.  The write (BM_WriteBytes/100000: 120 ms before, 122 now)
// reads the file's bytes again to find the cues not edited.
//
// Memory of a loaded lesson (BM_LoadMemory, cues of about 104 bytes), kept /
// peak over the file's size:
//
//                  ae8dcce          c13c3dc          now
//   10 000       7.45x / 8.79x    5.53x / 6.86x    3.96x / 5.29x
//   100 000      7.24x / 8.57x    5.36x / 6.70x    3.96x / 5.29x
//   1 000 000    7.01x / 8.34x    5.34x / 6.67x    3.88x / 5.21x
//
// c13c3dc: the letter states a byte each.  Now: memos, sentence
// translations and the gaps' word entries take memory only where there is
// one, a slot's cleared mark is a byte, and a cue's text has no spare
// room.  What a slot costs whatever its
// text (the vectors' parts of subtext, subflg, the cues' word entries and
// the numbers) is 85 bytes.
//
// BM_LoadBytes on the shared machine, c13c3dc / now (range of three runs):
// 10 000: 7.2-10.0 / 6.0-13.2 ms; 100 000: 75-161 / 66-85 ms; 1 000 000:
// 1077-1403 / 860-1383 ms: linear in the cues (7-10 us a cue).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "memcount.h"
#include "core/letterstates.h"
#include "core/srtread.h"
#include "core/srtwrite.h"
#include "core/timetext.h"
#include "platform/paths/files.h"

namespace {

std::string makeSrt(int cues) {
  std::string s;
  s.reserve((size_t)cues * 80);
  for (int k = 1; k <= cues; ++k) {
    const tl::ttime start = (tl::ttime)k * 30000;
    s += std::to_string(k) + "\r\n" + tl::sec2str_3(start) + " --> " + tl::sec2str_3(start + 25000) + "\r\n";
    s += "<i>This is cue number</i> " + std::to_string(k) + "\r\n(sighs) and its second line.\r\n\r\n";
  }
  return s;
}

void BM_LoadBytes(benchmark::State& state) {
  const std::string srt = makeSrt((int)state.range(0));
  for (auto _ : state) {
    tl::Lesson l;
    tl::LoadResult r = tl::loadSrtBytes(srt, "/bench/a.srt", 28591, "/bench/", l);
    tl::closeflginit(l);
    benchmark::DoNotOptimize(r.ok);
  }
  state.SetBytesProcessed(state.iterations() * (int64_t)srt.size());
}
BENCHMARK(BM_LoadBytes)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// What a loaded lesson holds, against the file's size: live_per_file is the
// heap the loaded lesson keeps (its copy of the file's bytes included),
// peak_per_file the highest use during the load.
void BM_LoadMemory(benchmark::State& state) {
  const std::string srt = makeSrt((int)state.range(0));
  long long live = 0, peak = 0;
  for (auto _ : state) {
    const long long base = tl::bench::mem::reset();
    {
      tl::Lesson l;
      tl::loadSrtBytes(srt, "/bench/a.srt", 28591, "/bench/", l);
      tl::closeflginit(l);
      live = tl::bench::mem::live.load() - base;
      peak = tl::bench::mem::peak.load() - base;
    }
  }
  state.counters["file_MB"] = (double)srt.size() / 1e6;
  state.counters["live_per_file"] = (double)live / (double)srt.size();
  state.counters["peak_per_file"] = (double)peak / (double)srt.size();
}
BENCHMARK(BM_LoadMemory)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoadFile(benchmark::State& state) {
  const auto path = std::filesystem::temp_directory_path() /
                    ("bench_srt_load_" + std::to_string(::getpid()) + "_" + std::to_string(state.range(0)) + ".srt");
  tl::paths::atomicWriteFile(path.string(), makeSrt((int)state.range(0)));
  for (auto _ : state) {
    tl::Lesson l;
    tl::LoadResult r = tl::loadSrt(path.string(), 28591, "/bench/", l);
    benchmark::DoNotOptimize(r.ok);
  }
  std::filesystem::remove(path);
}
BENCHMARK(BM_LoadFile)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_WriteBytes(benchmark::State& state) {
  tl::Lesson l;
  tl::loadSrtBytes(makeSrt((int)state.range(0)), "/bench/a.srt", 28591, "/bench/", l);
  for (auto _ : state) benchmark::DoNotOptimize(tl::srtBytes(l));
}
BENCHMARK(BM_WriteBytes)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
