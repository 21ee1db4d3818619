// What loading an SRT adds to the whole program: the windows of a real start
// (the main window and its set), then the file opened as the learner opens
// it, for 10 000, 100 000 and 1 000 000 cues of about 75 bytes each.
//
// rss_per_file: growth of the resident memory over the file's size;
// heap_per_file: growth of what operator new holds (live) over the file's
// size; heap_peak_per_file the highest it reached during the open.  One iteration each: a second load in the same process would reuse
// what the first left.
//
//            ae8dcce heap  rss        now heap  rss   heap peak
//   10 000      10.15x  12.19x           8.88x 11.92x
//   100 000      9.69x  10.44x           8.47x 10.43x    12.9x
//   1 000 000    9.30x   9.43x           8.14x  9.45x
//
// The resident memory follows the heap's peak during the open, not what is
// kept: at 100 000 cues the peak is the translation worker's copy of the
// table (subtimes, texts, word entries, sentences), made after the load.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "benchsupport.h"
#include "memcount.h"
#include "core/timetext.h"
#include "platform/paths/files.h"
#include "player/windowset.h"

namespace {

namespace fs = std::filesystem;

std::string makeSrt(int cues) {
  std::string s;
  for (int k = 1; k <= cues; ++k) {
    const tl::ttime start = (tl::ttime)k * 30000;
    s += std::to_string(k) + "\r\n" + tl::sec2str_3(start) + " --> " + tl::sec2str_3(start + 25000) + "\r\n";
    s += "Line of cue " + std::to_string(k % 1000) + " here.\r\n\r\n";
  }
  return s;
}

long residentBytes() {
  std::ifstream f("/proc/self/statm");
  long size = 0, resident = 0;
  f >> size >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

void BM_OpenSrtInProgram(benchmark::State& state) {
  tl::bench::ensureApplication();
  const fs::path dir = fs::temp_directory_path() / ("bench_srtwin_" + std::to_string(::getpid()));
  fs::create_directories(dir / "sav");
  const std::string srt = makeSrt((int)state.range(0)), path = (dir / "big.srt").string();
  tl::paths::atomicWriteFile(path, srt);
  tl::reg::Hive hive((dir / "user.hive").string());
  for (auto _ : state) {
    MainDeps d;
    d.player = std::make_unique<tl::MpvPlayer>(true);
    d.hive = &hive;
    d.exedir = dir.string() + "/";
    d.showMessage = [](const QString&, const QString&) {};
    d.ask = [](const QString&, const QString&, int) { return 0; };
    WindowSet windows(std::move(d));
    windows.main()->show();
    QApplication::processEvents();
    const long rss = residentBytes();
    const long long heap = tl::bench::mem::reset();
    windows.main()->srtfileopen(path);
    QApplication::processEvents();
    state.counters["rss_per_file"] = (double)(residentBytes() - rss) / (double)srt.size();
    state.counters["heap_per_file"] = (double)(tl::bench::mem::live.load() - heap) / (double)srt.size();
    state.counters["heap_peak_per_file"] = (double)(tl::bench::mem::peak.load() - heap) / (double)srt.size();
    state.counters["file_MB"] = (double)srt.size() / 1e6;
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_OpenSrtInProgram)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
