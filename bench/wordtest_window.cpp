// The word test window on a big word.csv (10 and 50 MB): how long the
// window stops answering while a review starts (今までやった作品全て) and
// while 保存終了 saves it after a tenth of the list has been answered.
//
// ui_gap_ms is the longest time between two runs of a 5 ms timer on the UI
// thread from the click until the work has come back (the window must
// answer within 200 ms); total_ms is the click until the result is shown.
// Measured: 10 MB start 7.6 ms longest gap (83 ms in all), save 5.2 ms
// (60 ms); 50 MB start 21.7 ms (554 ms), save 33.4 ms (453 ms).  Before
// (ae8dcce) the click held the window for all of it: bench_wordfile's
// BM_ReviewStart and BM_ReviewSave of then (up to 82 s for a 50 MB save).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <memory>
#include <unistd.h>

#include "benchsupport.h"
#include "core/wordrecord.h"
#include "platform/paths/files.h"
#include "wordfiles.h"
#include "platform/paths/paths.h"
#include "player/words/wordtest.h"
#include "support/quiethost.h"

namespace {

namespace fs = std::filesystem;
using namespace tl::word;

// Runs click and waits until the window is no longer busy; the longest gap
// between the ticks of a 5 ms timer meanwhile, and the whole time.
std::pair<double, double> measure(Tf_wordtest& t, const std::function<void()>& click) {
  QElapsedTimer clock, gap;
  double longest = 0;
  QTimer tick;
  tick.setInterval(5);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    longest = std::max(longest, gap.nsecsElapsed() / 1e6);
    gap.restart();
  });
  tick.start();
  clock.start();
  gap.start();
  click();
  longest = std::max(longest, gap.nsecsElapsed() / 1e6);
  while (t.busy()) QApplication::processEvents(QEventLoop::AllEvents, 5);
  longest = std::max(longest, gap.nsecsElapsed() / 1e6);
  return {longest, clock.nsecsElapsed() / 1e6};
}

void BM_WordTestWindow(benchmark::State& state) {
  tl::bench::ensureApplication();
  const size_t mb = (size_t)state.range(0);
  const fs::path dir = fs::temp_directory_path() / ("bench_wordtest_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  tl::paths::setExedirForTests(dir.string() + "/");
  const std::string bytes = tl::bench::makeWordFile(mb, 2020);
  auto host = std::make_shared<tl::test::QuietHost>();
  double startGap = 0, startTotal = 0, saveGap = 0, saveTotal = 0;
  for (auto _ : state) {
    tl::paths::atomicWriteFile((dir / "word.csv").string(), bytes);
    Tf_wordtest t;
    t.setHost(host);
    t.show();
    auto s = measure(t, [&] { t.Button6Click(); });
    startGap = std::max(startGap, s.first);
    startTotal = std::max(startTotal, s.second);
    for (int k = 0; !t.review().atEnd() && t.review().index() < t.review().count() / 10; ++k)
      k % 2 ? t.Button9Click() : t.Button1Click();
    auto v = measure(t, [&] { t.Button8Click(); });
    saveGap = std::max(saveGap, v.first);
    saveTotal = std::max(saveTotal, v.second);
  }
  state.counters["start_ui_gap_ms"] = startGap;
  state.counters["start_total_ms"] = startTotal;
  state.counters["save_ui_gap_ms"] = saveGap;
  state.counters["save_total_ms"] = saveTotal;
  tl::paths::setExedirForTests("");
  fs::remove_all(dir);
}
BENCHMARK(BM_WordTestWindow)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
