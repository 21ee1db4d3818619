// What loading an SRT adds to the whole program: the windows of a real start
// (the main window and its set), then the file opened as the learner opens
// it, for 10 000, 100 000 and 1 000 000 cues of about 75 bytes each.
//
// rss_per_file: growth of the resident memory over the file's size;
// heap_per_file: growth of what operator new holds (live) over the file's
// size; heap_peak_per_file the highest it reached during the open.  One
// iteration each: a second load in the same process would reuse what the
// first left.
//
//            ae8dcce heap  rss      c13c3dc heap  rss   peak     now heap  rss   peak
//   10 000      10.15x  12.19x          8.88x 11.81x 13.48x      6.06x  7.77x  6.07x
//   100 000      9.69x  10.44x          8.47x  9.94x 12.93x      5.77x  6.11x  5.78x
//   1 000 000    9.30x   9.43x          8.14x  8.98x 12.40x      5.56x  5.80x  5.56x
//
// The open's time, c13c3dc / now: 128 / 104 ms, 226 / 188 ms, 1786 / 1278 ms.
// At 10 000 cues about 1 MB of the growth is the windows' own (paint and
// view caches), whatever the file.
//
// With a translation service set (TALLISEN_TRANS_HOST=127.0.0.1:9), c13c3dc
// kept 18.2x / 17.4x / 16.7x heap (the worker's copy of the table and the
// service's second one for a later worker); now 6.82x / 6.51x / 6.26x
// (the one shared copy of the texts and the times).
//
// Before, the peak was the translation worker's copy of the table (times,
// texts, word entries, sentences), made after the load.  Now the workers
// and the service share one read-only copy of the load's texts (in one
// string) and times, no copy is made without a service, memos, sentence
// translations and the gaps' word entries take memory only where there is
// one, a cue's cleared mark is a byte, and a cue's text has no spare room.
// What is left at 1 000 000 cues (67.5 MB): the lesson 5.0x (its copy of
// the file 1x, the per-slot vectors of texts, letter states, word entries,
// times and marks 2.5x, the cue texts, letter states and word entries
// themselves 1.5x), the list
// window's row tables 0.24x and its view's per-row sizes 0.25x.  Resident
// memory is above the heap by malloc's own bytes (three blocks a cue).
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
