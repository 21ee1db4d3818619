// The learner's word file at size: one registration against word.csv of 1,
// 10 and 100 MB; the word test's start (read, sort, first due record) and
// its save (re-read, merge the answers, sort, write) on 10 and 50 MB.
//
// Counters: peak_per_file is the highest heap use during one operation over
// the file's size (the operation's own allocations, the file's bytes
// included when it reads them).
//
// Before the registration appended and the review held the file as one
// block (ae8dcce) and now, one run each on a busy machine (ms; peak):
//
//                       ae8dcce              now
//   BM_Register/1         3.14  4.17x         1.00  0.29x
//   BM_Register/10        60.3  3.51x         1.17  0.029x
//   BM_Register/100        728  3.33x         1.10  0.003x
//   BM_ReviewStart/10     76.7  3.41x         73.1  1.30x
//   BM_ReviewStart/50      553  3.33x          481  1.24x
//   BM_ReviewSave/10      2956  5.08x         58.6  1.85x
//   BM_ReviewSave/50     81935  4.82x          405  1.84x
//
// The start and the save now run off the UI thread (bench_wordtest_window
// gives how long the window stops answering); before they ran on it whole.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "memcount.h"
#include "core/wordfile.h"
#include "core/wordrecord.h"
#include "core/wordreview.h"
#include "platform/paths/files.h"
#include "wordfiles.h"

namespace {

namespace fs = std::filesystem;
using namespace tl::word;

const Stamp kNow{2026, 12, 1, 12, 0, 0};

std::string benchPath(const std::string& what, size_t mb) {
  const fs::path dir = fs::temp_directory_path() / ("bench_word_" + std::to_string(::getpid()) + "_" + what +
                                                    "_" + std::to_string(mb));
  fs::create_directories(dir);
  return (dir / "word.csv").string();
}

void BM_Register(benchmark::State& state) {
  const size_t mb = (size_t)state.range(0);
  const std::string path = benchPath("reg", mb);
  const std::string bytes = tl::bench::makeWordFile(mb, 2026);
  tl::paths::atomicWriteFile(path, bytes);
  const std::string line = buildLine("New.srt", 11, "register", "\x93\x6F\x98\x5E", "A new word", kNow);
  long long peak = 0;
  for (auto _ : state) {
    const long long base = tl::bench::mem::reset();
    std::string err;
    if (!appendLine(path, line, &err)) state.SkipWithError(err.c_str());
    peak = std::max(peak, tl::bench::mem::peak.load() - base);
  }
  state.counters["peak_per_file"] = (double)peak / (double)bytes.size();
  fs::remove_all(fs::path(path).parent_path());
}
BENCHMARK(BM_Register)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

// The start of the word test: everything until the first record is shown.
void BM_ReviewStart(benchmark::State& state) {
  const size_t mb = (size_t)state.range(0);
  const std::string path = benchPath("start", mb);
  const std::string bytes = tl::bench::makeWordFile(mb, 2026);
  tl::paths::atomicWriteFile(path, bytes);
  long long peak = 0;
  for (auto _ : state) {
    const long long base = tl::bench::mem::reset();
    Review r;
    std::string err;
    if (!r.start(path, Review::Mode::AllWorks, "", &err)) state.SkipWithError(err.c_str());
    benchmark::DoNotOptimize(r.advance(kNow));
    peak = std::max(peak, tl::bench::mem::peak.load() - base);
  }
  state.counters["peak_per_file"] = (double)peak / (double)bytes.size();
  fs::remove_all(fs::path(path).parent_path());
}
BENCHMARK(BM_ReviewStart)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(3);

// 保存終了 after a long session: every due record of the first tenth of the
// list answered, every other one deleted.  Timed: the save alone; its peak
// counts what the review holds.
void BM_ReviewSave(benchmark::State& state) {
  const size_t mb = (size_t)state.range(0);
  const std::string path = benchPath("save", mb);
  const std::string bytes = tl::bench::makeWordFile(mb, 2026);
  long long peak = 0;
  int64_t answered = 0;
  for (auto _ : state) {
    state.PauseTiming();
    tl::paths::atomicWriteFile(path, bytes);
    const long long base = tl::bench::mem::live.load();
    Review r;
    r.start(path, Review::Mode::AllWorks, "", nullptr);
    bool more = r.advance(kNow);
    answered = 0;
    while (more && r.index() < r.count() / 10) more = ++answered % 2 ? r.remove(kNow) : r.ok(kNow);
    state.ResumeTiming();
    tl::bench::mem::reset();
    std::string err;
    if (!r.save(&err)) state.SkipWithError(err.c_str());
    peak = std::max(peak, tl::bench::mem::peak.load() - base);
  }
  state.counters["answers"] = (double)answered;
  state.counters["peak_per_file"] = (double)peak / (double)bytes.size();
  fs::remove_all(fs::path(path).parent_path());
}
BENCHMARK(BM_ReviewSave)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
