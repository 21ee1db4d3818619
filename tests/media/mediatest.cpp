/*
 * Event-loop helpers and the shared clip for the media tests. waitFor and spin both pump the Qt
 * event loop in slices of at most 5 ms. encodeTestClip runs libmpv in encoding mode over a lavfi
 * test source and waits for the end of the file. clipPath encodes the clip once into a static
 * temporary folder that lasts until the program exits. PlayerTimerView::pauseAtCueEnd pauses the
 * real player and keeps the position it reports.
 */
#include "mediatest.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <clocale>
#include <cstdio>
#include <mpv/client.h>
#include <stdexcept>

namespace tl::test {

bool waitFor(const std::function<bool()>& pred, int timeoutMs) {
  QElapsedTimer t;
  t.start();
  // pred is tried before the timeout is checked, so a condition that already holds returns true
  // even when timeoutMs is 0.
  while (!pred()) {
    if (t.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

void spin(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

int encodeTestClip(const std::string& path,
                   const std::vector<std::pair<const char*, const char*>>& encoderOptions, int seconds) {
  // libmpv needs the C numeric locale, and mpv_create fails without it.
  std::setlocale(LC_NUMERIC, "C");
  mpv_handle* m = mpv_create();
  if (!m) return -1;
  mpv_set_option_string(m, "o", path.c_str());
  for (auto [k, v] : encoderOptions) mpv_set_option_string(m, k, v);
  for (const char* k : {"terminal", "config", "ytdl"}) mpv_set_option_string(m, k, "no");
  mpv_initialize(m);
  const std::string d = std::to_string(seconds);
  // Two lavfi outputs, out0 for video and out1 for audio, with the same duration; seconds=5 gives
  // "duration=5" in both.
  const std::string source = "av://lavfi:testsrc=size=320x240:rate=25:duration=" + d +
                             "[out0];sine=frequency=440:duration=" + d + "[out1]";
  const char* cmd[] = {"loadfile", source.c_str(), nullptr};
  mpv_command(m, cmd);
  int error = -1;
  for (;;) {
    // Each wait lasts at most 20 s. A timeout returns MPV_EVENT_NONE, which ends the loop with
    // error still -1.
    mpv_event* e = mpv_wait_event(m, 20);
    if (e->event_id == MPV_EVENT_NONE) break;
    if (e->event_id == MPV_EVENT_END_FILE) {
      auto* ef = static_cast<mpv_event_end_file*>(e->data);
      // Reaching the end of the file counts as success (0); any other end reason returns mpv's
      // error code.
      error = ef->reason == MPV_END_FILE_REASON_EOF ? 0 : ef->error;
      break;
    }
  }
  mpv_terminate_destroy(m);  // finishes the file
  return error;
}

namespace {
std::string makeClip(const std::string& path) {
  if (encodeTestClip(path, {{"ovc", "mpeg4"}, {"ovcopts", "qscale=3"}, {"oac", "aac"}}, 5) != 0)
    throw std::runtime_error("clip could not be encoded");
  return path;
}
}  // namespace

const std::string& clipPath() {
  static QTemporaryDir dir(QDir::tempPath() + "/tl-media-XXXXXX");
  // A static local is set only once; if makeClip throws, it stays unset and the next call tries
  // again.
  static const std::string path = makeClip(dir.filePath("clip.mkv").toStdString());
  return path;
}

void PlayerTimerView::pauseAtCueEnd() {
  player.pause();
  double p = 0;
  // If the position cannot be read, p stays 0 and 0 is still recorded.
  player.currentPosition(p);
  pausedAt.push_back(p);
}

}  // namespace tl::test
