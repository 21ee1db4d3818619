// Where the sound really stops at each auto-pause, measured from the outside:
// the main window plays the demo lesson through a PulseAudio server, parec
// records the server's sink, and the cut is found in the recording.  The
// demo's cue ends are moved 300 ms earlier than the speech ends, so every
// pause cuts speech; each cut is lined up with demo.wav by matching the
// waveform just before it.  Beside it, the program's own reading of the
// pause (the position it reads once playback stood still).
//
// Each pause is found in the recording as a long silence; the sound before
// it is lined up with the whole source (not with where the pause was
// expected, which a double pause or a skip would throw off) and given to the
// nearest cue end, and the sound after it (the resume) near where it stopped.
//
// Run it through bench/sound_stop.sh, which starts the private sound server
// (and an X server) and passes PULSE_SERVER on:
//   bench/sound_stop.sh                 both media, build/
//   bench/sound_stop.sh build-x         another build folder
//   TL_ROUNDS=N ...                     N plays of each medium (default 5)
//   TL_LOADED=1 ...                     with every core busy
//   TL_SOUND_STOP_KEEP=DIR ...          keep the recordings (DIR/*.raw)
//
// Figures (10 rounds a medium, player and sound server on cores 4-7 of 8,
// load 0.6-4.8 from other work):
//   pause from a one-shot timer on the UI thread: 157 stops, 0 double pauses,
//     ~6 early (down to -52.3 ms), ~14 late (up to +51.7 ms)
//   pause armed in the player, on a thread of its own: wav 78 stops, 0 double,
//     1 early (-24.7), 3 late (+13.6, +21.3, +62.0), median +1.9 ms; mkv 77
//     stops, 0 double, 2 early (-22.3, -3.1), 4 late (+10.7 .. +29.4), median
//     +2.0 ms; every resume within 5 ms.  Loaded (stress-ng on every core),
//     3 rounds each: 0 double, wav 1 early (-62.6), mkv 1 late (+14.5), none
//     later than 20 ms.  The early stops come from the carried position
//     (PositionClock) running ahead of the sound; the pause's thread fired
//     0.3-6 ms after its moment in 22 of 23 traced pauses, 19.5 ms in one.
// The same build on a quiet machine of its own (8 cores, load 0.1-0.6), 10
// rounds a medium: wav 78 stops, mkv 79, 0 double, 0 early, 0 late, stops
// +0.7 .. +5.9 ms (one -2.4), median +1.9 (wav) / +1.7 ms (mkv); every
// resume within 5 ms; the program's reading from 5.7 ms before the sound's
// stop to 2.7 ms after.  Loaded (stress-ng, load 4.6-8.3), 3 rounds each:
// 0 double, 0 early, 0 late, +0.7 .. +6.4 ms.  Four pauses of the 286 (at
// 11.4 s and 30.7 s) could not be lined up with the source (match
// 0.59-0.71); the program read each 0.3-2.6 ms after the end.
//
// Goal: every cue end pauses once, the sound stopping within -3..+10 ms of
// it (no early stop, none later than 20 ms on a loaded machine); playback
// goes on where the sound stopped (no skip or repeat over 10 ms); the
// program's own reading agrees with the sound within 5 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "benchsupport.h"
#include "platform/media/mpvplayer.h"
#include "platform/registry/registry.h"
#include "player/lessonmodel.h"

namespace {

// Waits in the event loop as the program does (no busy polling, which would
// take a core from the player on a busy machine).
bool waitFor(const std::function<bool()>& pred, int timeoutMs) {
  if (pred()) return true;
  QEventLoop loop;
  QTimer poll, limit;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (pred()) loop.quit();
  });
  QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
  poll.start(2);
  limit.setSingleShot(true);
  limit.start(timeoutMs);
  loop.exec();
  return pred();
}

void spin(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

constexpr int kRate = 22050;     // demo.wav's rate; the recording's too
constexpr int kEarlierMs = 300;  // cue ends moved this much before the speech ends
constexpr int kHoldMs = 1500;    // each pause is held this long (longer than any gap)

std::string demo(const char* name) { return std::string(TL_BINARY_DIR) + "/demo/" + name; }

// demo.srt with every cue end moved kEarlierMs earlier; the ends in ms.
std::string earlierEnds(const std::string& srt, const std::string& out, std::vector<double>& ends) {
  std::ifstream in(srt);
  std::stringstream text;
  text << in.rdbuf();
  const std::regex line(R"((\d\d):(\d\d):(\d\d),(\d\d\d) --> (\d\d):(\d\d):(\d\d),(\d\d\d))");
  std::string s = text.str(), result;
  std::smatch m;
  auto ms = [&](int i) {
    return ((std::stol(m[i]) * 60 + std::stol(m[i + 1])) * 60 + std::stol(m[i + 2])) * 1000 +
           std::stol(m[i + 3]);
  };
  while (std::regex_search(s, m, line)) {
    const long start = ms(1), end = ms(5) - kEarlierMs;
    ends.push_back(double(end));
    auto stamp = [](long t) {
      char at[48];
      std::snprintf(at, sizeof at, "%02ld:%02ld:%02ld,%03ld", t / 3600000, t / 60000 % 60, t / 1000 % 60,
                    t % 1000);
      return std::string(at);
    };
    result += m.prefix().str() + stamp(start) + " --> " + stamp(end);
    s = m.suffix().str();
  }
  result += s;
  std::ofstream(out, std::ios::binary) << result;
  return out;
}

std::vector<int16_t> readRaw(const std::string& path, size_t skipBytes = 0) {
  std::ifstream f(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(f)), {});
  std::vector<int16_t> s;
  if (bytes.size() <= skipBytes) return s;
  s.resize((bytes.size() - skipBytes) / 2);
  std::memcpy(s.data(), bytes.data() + skipBytes, s.size() * 2);
  return s;
}

// demo.wav's samples (16-bit mono; the data chunk found by its tag).
std::vector<int16_t> readWav(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::vector<char> b((std::istreambuf_iterator<char>(f)), {});
  for (size_t i = 12; i + 8 <= b.size();) {
    uint32_t len = 0;
    std::memcpy(&len, &b[i + 4], 4);
    if (std::string(&b[i], 4) == "data") {
      std::vector<int16_t> s(std::min<size_t>(len, b.size() - i - 8) / 2);
      std::memcpy(s.data(), &b[i + 8], s.size() * 2);
      return s;
    }
    i += 8 + len + (len & 1);
  }
  return {};
}

// The lag k (source index = recording index + k) within [lo, hi] at which
// rec[from, from+n) matches the source best (normalised correlation).
long bestLag(const std::vector<int16_t>& rec, long from, long n, const std::vector<int16_t>& src, long lo,
             long hi, double* score) {
  long best = lo;
  double bestC = -2;
  double er = 0;
  for (long i = 0; i < n; ++i) er += double(rec[from + i]) * rec[from + i];
  for (long k = lo; k <= hi; ++k) {
    if (from + k < 0 || from + k + n > (long)src.size()) continue;
    double c = 0, es = 0;
    for (long i = 0; i < n; ++i) {
      const double x = src[from + k + i];
      c += x * rec[from + i];
      es += x * x;
    }
    const double norm = std::sqrt(er * es);
    const double v = norm > 0 ? c / norm : 0;
    if (v > bestC) {
      bestC = v;
      best = k;
    }
  }
  if (score) *score = bestC;
  return best;
}

struct Pause {
  double end = 0;      // the cue end, ms
  double reading = 0;  // the program's reading minus the end, ms
};

// Plays the medium with the main window; every pause's cue end and reading.
bool play(const std::string& media, const std::string& srt, const std::vector<double>& ends,
          std::vector<Pause>& pauses, std::string& err) {
  tl::reg::Hive hive((std::filesystem::temp_directory_path() / "tl_bench_soundstop.hive").string());
  tl::MpvPlayer* mpv = nullptr;
  Tf_main w(tl::bench::windowDeps(hive, &mpv));
  w.model()->options().pausemode = true;
  w.model()->options().notclearpause = false;
  w.show();
  w.srtfileopen(srt);
  w.movfileopen(media);
  if (!waitFor([&] { return mpv->openState() == tl::os_mediaopen; }, 10000)) {
    err = "cannot open " + media;
    return false;
  }
  spin(500);
  w.WMP().play();  // the window's first play, as the learner's
  const double last = ends.back();
  while (true) {
    if (!waitFor([&] { return w.WMP().playState() == tl::ps_playing; }, 5000)) break;
    if (!waitFor([&] { return w.WMP().playState() != tl::ps_playing; }, 15000)) break;
    QElapsedTimer held;
    held.start();
    spin(80);  // where playback settled
    double p = 0;
    w.WMP().currentPosition(p);
    const double ms = p * 1000;
    // The cue just left: the last end at or before the position (plus slack).
    double end = -1;
    for (double e : ends)
      if (e <= ms + 100) end = e;
    if (end < 0) break;
    pauses.push_back({end, ms - end});
    spin(std::max(0, kHoldMs - (int)held.elapsed()));
    if (end >= last) break;
    w.playpause();
  }
  if (pauses.empty()) {
    err = "no pause on " + media;
    return false;
  }
  return true;
}

// A stretch of the recording lined up with the whole source: the source's
// sample that the recording's sample `from` plays (-1 when nothing matches
// well).  Coarse first, on the means of eight samples (a low pass, so that a
// peak is not missed between two coarse steps), then sample by sample.
long lineUp(const std::vector<int16_t>& rec, long from, long n, const std::vector<int16_t>& src,
            double* score, long srcLo = 0, long srcHi = -1) {
  if (from < 0 || from + n > (long)rec.size() || n <= 0) return -1;
  constexpr long kStep = 8;
  auto means = [](const int16_t* x, long len) {
    std::vector<float> m;
    for (long i = 0; i + kStep <= len; i += kStep) {
      float sum = 0;
      for (long j = 0; j < kStep; ++j) sum += x[i + j];
      m.push_back(sum / kStep);
    }
    return m;
  };
  const std::vector<float> r = means(rec.data() + from, n), s = means(src.data(), (long)src.size());
  double er = 0;
  for (float x : r) er += double(x) * x;
  const long m = (long)r.size();
  if (er <= 0 || (long)s.size() <= m) return -1;
  // Running energy of the source window.
  double es = 0;
  for (long i = 0; i < m; ++i) es += double(s[i]) * s[i];
  long best = 0;
  double bestC = -2;
  const long pLo = std::max(0L, srcLo / kStep), pHi = srcHi < 0 ? (long)s.size() : srcHi / kStep;
  for (long p = 0; p + m <= (long)s.size() && p <= pHi; ++p) {
    if (p > 0) es += double(s[p + m - 1]) * s[p + m - 1] - double(s[p - 1]) * s[p - 1];
    if (es <= 0 || p < pLo) continue;
    double c = 0;
    for (long i = 0; i < m; ++i) c += double(s[p + i]) * r[i];
    const double v = c / std::sqrt(er * std::max(es, 1.0));
    if (v > bestC) {
      bestC = v;
      best = p;
    }
  }
  // Fine: around the coarse answer.
  const long centre = best * kStep - from;
  const long k = bestLag(rec, from, n, src, centre - 2 * kStep, centre + 2 * kStep, score);
  return from + k;
}

// One pause found in the recording.
struct Cut {
  double stop = NAN;     // where the sound stopped, in the source, ms
  double resume = NAN;   // where it went on after the pause, in the source, ms
  double match = 0;      // how well the sound before the stop lined up (1: exactly)
};

// Each pause of the recording (a run of silence longer than any gap of the
// lesson): where the sound stopped and where it went on, each found by
// lining the sound next to it up with the whole source.  A matching that
// expected piece k to end at cue k would be thrown off by a double pause or
// a skip.
std::vector<Cut> findCuts(const std::vector<int16_t>& rec, const std::vector<int16_t>& src) {
  std::vector<Cut> cuts;
  const long minRun = long(kRate) * (kHoldMs - 300) / 1000;
  long firstSound = -1;
  for (long i = 0; i < (long)rec.size(); ++i)
    if (std::abs(rec[i]) > 2) {
      firstSound = i;
      break;
    }
  if (firstSound < 0) return cuts;
  std::vector<std::pair<long, long>> runs;  // [start, end) of each long silence
  long runStart = -1;
  for (long i = firstSound; i <= (long)rec.size(); ++i) {
    if (i < (long)rec.size() && rec[i] == 0) {
      if (runStart < 0) runStart = i;
    } else {
      if (runStart >= 0 && i - runStart >= minRun) runs.push_back({runStart, i});
      runStart = -1;
    }
  }
  // 400 ms of sound before the cut: enough voiced speech to line up by, as
  // the hiss of a fricative alone does not survive the server's resampling.
  // The same after a resume, or up to the next pause when it comes sooner.
  const long before = kRate * 2 / 5;
  for (size_t i = 0; i < runs.size(); ++i) {
    const auto [a, b] = runs[i];
    const long after = std::min(before, (i + 1 < runs.size() ? runs[i + 1].first : (long)rec.size()) - b);
    Cut c;
    double score = 0;
    // After a short resume (a double pause) only its sound, not the silence
    // before it.
    const long from = std::max(a - before, i > 0 ? runs[i - 1].second : 0L);
    const long n = a - from;
    const long at = n >= kRate / 20 ? lineUp(rec, from, n, src, &score) : -1;
    c.match = score;
    if (at >= 0 && score >= 0.8) c.stop = double(at + n) / kRate * 1000.0;
    if (after >= kRate / 20) {
      double s2 = 0;
      // Near the stop: a skip or a repeat is short, and a few syllables of
      // speech may well match elsewhere in the lesson too.
      const long near = long(c.stop / 1000.0 * kRate);
      const long r = std::isnan(c.stop) ? -1 : lineUp(rec, b, after, src, &s2, near - 2 * kRate, near + 2 * kRate);
      if (r >= 0 && s2 >= 0.8) c.resume = double(r) / kRate * 1000.0;
    }
    cuts.push_back(c);
  }
  return cuts;
}

using tl::bench::Figures;
using tl::bench::figures;
using tl::bench::loadAverage;

// The figures of one round or of all: every stop (a second stop at the same
// cue end is a double pause), early ones (before -3 ms), late ones (after
// +10 ms), the jump at each resume and the program's reading against the sound.
struct Tally {
  std::vector<double> stops, jumps, readGaps;
  std::vector<int> perEnd;
  int doubles = 0, early = 0, late = 0, unmatched = 0;
  // Counts a stop at cue end e; true when that end had one already.
  bool count(size_t e, double stop) {
    if (perEnd.size() <= e) perEnd.resize(e + 1, 0);
    const bool again = perEnd[e]++ > 0;
    if (again) ++doubles;
    if (std::isnan(stop)) {
      ++unmatched;
      return again;
    }
    stops.push_back(stop);
    if (stop < -3) ++early;
    if (stop > 10) ++late;
    return again;
  }
  void add(const Tally& t) {
    stops.insert(stops.end(), t.stops.begin(), t.stops.end());
    jumps.insert(jumps.end(), t.jumps.begin(), t.jumps.end());
    readGaps.insert(readGaps.end(), t.readGaps.begin(), t.readGaps.end());
    doubles += t.doubles;
    early += t.early;
    late += t.late;
    unmatched += t.unmatched;
  }
  void report(const char* media, const char* what) const {
    const Figures s = figures(stops), r = figures(readGaps);
    int bigJumps = 0;
    double worst = 0;
    for (double j : jumps) {
      if (std::abs(j) > 10) ++bigJumps;
      if (std::abs(j) > std::abs(worst)) worst = j;
    }
    std::fprintf(stderr,
                 "%s %s: %zu stops, %d double pauses, %d early (< -3 ms), %d late (> 10 ms), %d not lined up; "
                 "stop min %+.1f / median %+.1f / max %+.1f ms; %zu resumes, %d jump over 10 ms (largest %+.1f ms); "
                 "program's reading - sound min %+.1f / median %+.1f / max %+.1f ms\n",
                 media, what, s.n, doubles, early, late, unmatched, s.min, s.median, s.max, jumps.size(), bigJumps,
                 worst, r.min, r.median, r.max);
  }
};

void BM_SoundStop(benchmark::State& state, const char* media) {
  if (!std::getenv("PULSE_SERVER")) {
    state.SkipWithError("no private sound server: run bench/sound_stop.sh");
    return;
  }
  tl::bench::ensureApplication();
  const std::string file = demo(media);
  const std::vector<int16_t> src = readWav(demo("demo.wav"));
  if (!std::filesystem::exists(file) || src.empty()) {
    state.SkipWithError("no demo lesson (build the demo target)");
    return;
  }
  QTemporaryDir dir;
  std::vector<double> ends;
  const std::string srt = earlierEnds(demo("demo.srt"), dir.path().toStdString() + "/demo.srt", ends);
  if (ends.empty()) {
    state.SkipWithError("demo.srt has no cues");
    return;
  }
  const char* sink = std::getenv("TL_SINK");
  const QString monitor = QString::fromLocal8Bit(sink ? sink : "tl_sink") + ".monitor";
  const char* roundsEnv = std::getenv("TL_ROUNDS");
  const int rounds = roundsEnv && std::atoi(roundsEnv) > 0 ? std::atoi(roundsEnv) : 5;
  Tally all;
  for (auto _ : state) {
   for (int round = 1; round <= rounds; ++round) {
    const QString raw = dir.path() + "/" + media + ".raw";
    QProcess parec;
    parec.setStandardOutputFile(raw);
    // The sink renders in blocks as short as the shortest latency asked of
    // it; a short one here keeps that block from blurring where the cut is.
    parec.start("parec", {"--device=" + monitor, "--format=s16le", "--rate=" + QString::number(kRate),
                          "--channels=1", "--latency-msec=2", "--raw"});
    if (!parec.waitForStarted(3000)) {
      state.SkipWithError("parec could not be started");
      return;
    }
    spin(300);
    std::vector<Pause> pauses;
    std::string err;
    const bool ok = play(file, srt, ends, pauses, err);
    spin(300);
    parec.terminate();
    parec.waitForFinished(3000);
    if (!ok) {
      state.SkipWithError(err.c_str());
      return;
    }
    if (const char* keep = std::getenv("TL_SOUND_STOP_KEEP"))
      std::filesystem::copy_file(raw.toStdString(), std::string(keep) + "/" + media + "-" + std::to_string(round) + ".raw",
                                 std::filesystem::copy_options::overwrite_existing);
    const std::vector<Cut> cuts = findCuts(readRaw(raw.toStdString()), src);
    std::fprintf(stderr, "%s round %d, load %.2f: %zu pauses heard, %zu read by the program\n", media, round,
                 loadAverage(), cuts.size(), pauses.size());
    Tally t;
    for (size_t j = 0; j < cuts.size(); ++j) {
      const Cut& c = cuts[j];
      const double reading = j < pauses.size() ? pauses[j].end + pauses[j].reading : NAN;
      const double at = !std::isnan(c.stop) ? c.stop : reading;
      size_t e = 0;
      for (size_t i = 1; i < ends.size(); ++i)
        if (std::abs(ends[i] - at) < std::abs(ends[e] - at)) e = i;
      const bool again = t.count(e, c.stop - ends[e]);
      const double jump = c.resume - c.stop;
      std::fprintf(stderr,
                   "%s cue end %8.1f ms: sound stops %+7.1f ms%s, program reads %+7.1f ms (%+6.1f from the "
                   "sound), resume jump %+7.1f ms (match %.2f)\n",
                   media, ends[e], c.stop - ends[e], again ? " DOUBLE" : "", reading - ends[e],
                   reading - c.stop, jump, c.match);
      if (!std::isnan(jump)) t.jumps.push_back(jump);
      if (!std::isnan(reading) && !std::isnan(c.stop)) t.readGaps.push_back(reading - c.stop);
    }
    t.report(media, ("round " + std::to_string(round)).c_str());
    all.add(t);
   }
    all.report(media, "all rounds");
    const Figures c = figures(all.stops);
    state.counters["pauses"] = double(all.stops.size());
    state.counters["double"] = double(all.doubles);
    state.counters["early"] = double(all.early);
    state.counters["late"] = double(all.late);
    state.counters["stop_min_ms"] = c.min;
    state.counters["stop_median_ms"] = c.median;
    state.counters["stop_max_ms"] = c.max;
  }
}
BENCHMARK_CAPTURE(BM_SoundStop, wav, "demo.wav")->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_SoundStop, mkv, "demo.mkv")->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
