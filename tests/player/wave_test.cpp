// The waveform panel fed through the recorder by the fake wave input, with
// a scripted host in place of the main window.
#include "player/wave/wavepanel.h"
#include "player/wave/wavemenu.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QSlider>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "audio/AudioIO.h"
#include "core/srtread.h"
#include "platform/drives/drives.h"
#include "platform/media/fakeplayer.h"
#include "platform/shell/shell.h"
#include "platform/wavein/fakewavein.h"
#include "support/quiethost.h"

namespace {

// Scripted host for the panel. It records every posplay time and every adjshift amount, and counts
// the Timing announcements of the model m it inherits. position reports pos in seconds, or throws
// while throwOnPosition is set, so a test can drive the panel's handler into its error path.
struct FakeHost : tl::test::QuietHost {
  // Bound once at construction to the lesson inside the inherited model, so loads into l are what
  // the panel sees through the host.
  tl::Lesson& l = m.lesson();
  double pos = 0;
  bool throwOnPosition = false;
  std::vector<tl::ttime> played, shifts;
  int timesSetCount = 0;  // Timing announcements
  FakeHost() {
    // The bool converts to 0 or 1, so only Timing changes raise the count.
    QObject::connect(&m, &LessonModel::changed, [this](tl::Change c, int) { timesSetCount += c == tl::Change::Timing; });
  }
  bool position(double& s) override {
    if (throwOnPosition) throw std::runtime_error("position lost");
    s = pos;
    return true;
  }
  bool posplay(int32_t, tl::ttime t) override {
    played.push_back(t);
    return true;
  }
  void adjshift(tl::ttime d) override { shifts.push_back(d); }
  // The displayed cue follows the position as the main timer would.
  void follow() {
    // Seconds become ticks at 10000 per second: pos 1.0 gives 10000, which is the start of a cue
    // at 00:00:01,000.
    const tl::ttime t = std::llround(pos * 10000);
    // Cue i spans subtime[i] to subtime[i + 1], so i walks the odd slots. cursub is left as it was
    // when no cue holds t.
    for (int i = 1; i + 1 < l.subcount; i += 2)
      if (l.subtime[i] <= t && t < l.subtime[i + 1]) l.cursub = i;
  }
};

void mouse(QWidget* w, QEvent::Type t, Qt::MouseButton b, Qt::KeyboardModifiers mods, QPoint pt) {
  // A release reports no buttons held, while a press or move holds the button itself, as a real
  // mouse would.
  const Qt::MouseButtons held = t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(b);
  QMouseEvent e(t, QPointF(pt), w->mapToGlobal(QPointF(pt)), b, held, mods);
  QApplication::sendEvent(w, &e);
}
void click(QWidget* w, Qt::MouseButton b, Qt::KeyboardModifiers mods, QPoint pt) {
  mouse(w, QEvent::MouseButtonPress, b, mods, pt);
  mouse(w, QEvent::MouseButtonRelease, b, mods, pt);
}

// Wires the fake wave input into a recorder whose filled buffers go straight to the panel. host
// must come before panel, which keeps a pointer to it.
struct Rig {
  FakeHost host;
  Panel5 panel{&host};
  tl::wavein::FakeWaveIn* dev = nullptr;
  std::unique_ptr<tl::TAudioIn> rec;
  // Shapes the fake's samples: loud inside cues, quiet between.
  bool shaped = false;
  Rig() {
    auto d = std::make_unique<tl::wavein::FakeWaveIn>();
    // The raw pointer is taken before the device is moved into the recorder. It stays valid as
    // long as rec lives.
    dev = d.get();
    rec = std::make_unique<tl::TAudioIn>(nullptr, std::move(d));
    rec->setBufferSize(512);
    rec->setWaveDevice(0);
    // Column width is derived from the 512-sample buffer and the frame rate, so each filled buffer
    // adds one column.
    panel.setColumnSeconds(tl::columnSeconds(rec->BufferSize(), rec->FrameRate()));
    rec->OnBufferFilled = [this](char* b, int& size) {
      // size counts bytes, and the samples are 16-bit, hence size / 2.
      if (shaped) shape(reinterpret_cast<int16_t*>(b), size / 2);
      return panel.AudioIn1BufferFilled(b, size);
    };
    panel.resize(700, 120);
  }
  void shape(int16_t* s, int n) {
    const double t = host.pos;
    bool inCue = false;
    for (int i = 1; i + 1 < host.l.subcount; i += 2)
      inCue |= host.l.subtime[i] <= t * 10000 && t * 10000 < host.l.subtime[i + 1];
    // Inside a cue the envelope swings between 0.35 and 0.9. Between cues it stays at 0.04, so cue
    // columns come out tall and gaps flat.
    const double env = inCue ? 0.35 + 0.55 * std::fabs(std::sin(t * 7.0) * std::sin(t * 2.3)) : 0.04;
    // s[k] % 1000 lies in -999..999, so after scaling the value stays within the clamp. The clamp
    // only guards the int16_t cast.
    for (int k = 0; k < n; ++k) s[k] = int16_t(std::clamp<double>((s[k] % 1000) / 1000.0 * env * 32767, -32767, 32767));
  }
  // One buffer at the next column's position.
  void step(bool advance = true) {
    // Moving pos by one column's seconds makes each buffer land at the next column. processEvents
    // then delivers whatever the panel posted.
    if (advance) host.pos += panel.wave.wavcolsec;
    host.follow();
    dev->fill();
    QCoreApplication::processEvents();
  }
};

TEST(WavePanel, RecorderFeedsColumnsAndTheBarFollowsOnce) {
  Rig r;
  r.host.pos = 1.0;
  r.panel.N48Click(*r.rec);
  ASSERT_TRUE(r.rec->DeviceOpen());
  for (int i = 0; i < 10; ++i) r.step();
  // Ten buffers give ten columns, and the size slider tracks the running maximum.
  EXPECT_EQ(r.panel.wave.wavcount, 10);
  EXPECT_FALSE(r.panel.wave.wavauto);
  EXPECT_EQ(r.panel.tb_wavsize->value(), r.panel.wave.wavmax);
  // A second start while recording: the component's text, the view kept.
  r.panel.N48Click(*r.rec);
  ASSERT_EQ(r.host.messages.size(), 1u);
  EXPECT_EQ(r.host.messages[0], "エラーですよWave Input device is already open");
  EXPECT_EQ(r.panel.wave.wavcount, 10);
  r.rec->Stop();
}

TEST(WavePanel, UncheckedViewClosesTheDeviceAfterFourBuffers) {
  Rig r;
  r.host.pos = 1.0;
  r.panel.N48Click(*r.rec);
  // With the view unchecked, four more buffers are enough for the panel to close the device.
  r.host.o.playwav = false;
  for (int i = 0; i < 4; ++i) r.step();
  EXPECT_FALSE(r.rec->DeviceOpen());
  r.host.o.playwav = true;
  EXPECT_FALSE(r.dev->fill());  // stays closed until a start
  EXPECT_EQ(r.panel.wave.wavcount, 0);
}

TEST(WavePanel, AFailingHandlerLogsOncePerRecording) {
  Rig r;
  r.host.pos = 1.0;
  r.panel.N48Click(*r.rec);
  r.host.throwOnPosition = true;
  // Six throwing buffers log only one line. The second line appears only after a stop and a fresh
  // start.
  for (int i = 0; i < 6; ++i) r.step();
  EXPECT_TRUE(r.rec->DeviceOpen());  // buffers keep coming
  EXPECT_EQ(r.host.logs, (std::vector<std::string>{"[Err] position lost"}));
  EXPECT_TRUE(r.host.messages.empty());
  r.rec->Stop();
  r.panel.N48Click(*r.rec);
  r.step();
  EXPECT_EQ(r.host.logs.size(), 2u);
  r.rec->Stop();
}

TEST(WavePanel, MouseClickPlaysDragShiftsCtrlSets) {
  Rig r;
  tl::loadSrtBytes("1\r\n00:00:01,000 --> 00:00:02,000\r\nOne\r\n\r\n"
                   "2\r\n00:00:03,000 --> 00:00:04,000\r\nTwo\r\n\r\n",
                   "/x/t.srt", 28591, "/d/", r.host.l);
  r.panel.show();
  r.panel.wavreset();
  r.panel.wave.wavtime = 30000;
  QWidget* box = r.panel.p_wav1;
  // Three quarters across the box is the column for wavtime, so a plain click there plays 30000.
  const int now = box->width() - box->width() / 4;
  click(box, Qt::LeftButton, {}, QPoint(now, 10));
  ASSERT_EQ(r.host.played, (std::vector<tl::ttime>{30000}));

  mouse(box, QEvent::MouseButtonPress, Qt::LeftButton, {}, QPoint(100, 10));
  QMouseEvent move(QEvent::MouseMove, QPointF(110, 10), box->mapToGlobal(QPointF(110, 10)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(box, &move);
  mouse(box, QEvent::MouseButtonRelease, Qt::LeftButton, {}, QPoint(110, 10));
  // A 10-pixel drag shifts by 1161, about 116 ticks per pixel. That also explains the 86 pixels
  // below: 86 × 116 ≈ 10000 ticks back from 30000.
  EXPECT_EQ(r.host.shifts, (std::vector<tl::ttime>{1161}));
  EXPECT_EQ(r.host.played.size(), 1u);  // a drag is no click

  r.host.l.cursub = 1;
  click(box, Qt::RightButton, Qt::ControlModifier, QPoint(now - 86, 10));  // about 2.0 s
  EXPECT_EQ(r.host.timesSetCount, 1);
  // Ctrl+right-click on cue 1 sets the lesson time at slot 2 to the clicked point, equal to slot
  // 3. This announces Timing once and marks the subtitles dirty.
  EXPECT_EQ(r.host.l.subtime[2], r.host.l.subtime[3]);
  EXPECT_TRUE(r.host.l.srtdirty);
}

TEST(WavePanel, DemoLessonPictureWithMarkers) {
  const std::string srt = std::string(TL_BINARY_DIR) + "/demo/demo.srt";
  if (!std::filesystem::exists(srt)) GTEST_SKIP() << "no demo lesson";
  Rig r;
  ASSERT_TRUE(tl::loadSrt(srt, 28591, "/tmp/", r.host.l).ok);
  // Slots 1, 3 and 5 are the first three cues.
  for (int i = 1; i < 7; i += 2) r.host.l.subclear[i] = 1;  // cleared cues show their text
  r.shaped = true;
  r.panel.resize(1000, 130);
  r.panel.show();
  r.host.pos = 0.2;
  r.panel.N48Click(*r.rec);
  r.panel.wavreset();
  while (r.host.pos < 9.6) r.step();
  r.rec->Stop();
  const QImage img = r.panel.grab().toImage();
  int yellow = 0, green = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QRgb c = img.pixel(x, y);
      // Only exact pure yellow and pure green pixels count, so blended edges are ignored.
      if (c == qRgb(255, 255, 0)) ++yellow;
      if (c == qRgb(0, 255, 0)) ++green;
    }
  EXPECT_GT(yellow, 100);  // start markers
  EXPECT_GT(green, 1000);  // columns
  if (const char* out = std::getenv("TALLISEN_WAVE_SCREENSHOT")) img.save(QString::fromUtf8(out));
}

// The timer asks for a repaint every tick: a picture that stands still
// (paused, the same position) is not painted again; one that moves is.
TEST(WavePanel, TheTimersRepaintPaintsOnlyAPictureThatChanged) {
  Rig r;
  // Counts Paint events on the wave box. It returns false, so painting still happens.
  struct PaintCount : QObject {
    int n = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      n += e->type() == QEvent::Paint;
      return false;
    }
  } paints;
  tl::loadSrtBytes("1\r\n00:00:01,000 --> 00:00:02,000\r\nOne\r\n\r\n", "/x/t.srt", 28591, "/d/", r.host.l);
  r.panel.show();
  r.panel.p_wav1->installEventFilter(&paints);
  // Stands in for one timer tick: a repaint request followed by event processing to deliver it.
  auto tick = [&] {
    r.panel.repaintWave();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
  };
  r.host.pos = 1.0;
  r.panel.N48Click(*r.rec);
  for (int i = 0; i < 3; ++i) r.step();
  tick();
  const int playing = paints.n;
  ASSERT_GE(playing, 1);
  r.step();
  tick();
  EXPECT_EQ(paints.n, playing + 1);  // a new column
  r.host.l.playpaused = true;
  for (int i = 0; i < 3; ++i) {
    // Without advance, pos is unchanged and the panel has nothing new to draw.
    r.step(false);
    tick();
  }
  EXPECT_EQ(paints.n, playing + 1);  // paused: nothing new to paint
  r.host.pos -= 0.5;                 // a seek while paused moves the replay line
  r.step(false);
  tick();
  EXPECT_EQ(paints.n, playing + 2);
  r.rec->Stop();
}

TEST(WaveMenu, StereoMixAndCd) {
  tl::FakeShell shell;
  std::vector<QString> msgs;
  auto msg = [&](const QString& t) { msgs.push_back(t); };
  // The mixer is started through the shell with "-t 2". When the shell fails, the message gives
  // the pactl command to run instead.
  EXPECT_TRUE(N45Click(shell, msg));
  ASSERT_EQ(shell.started.size(), 1u);
  EXPECT_EQ(shell.started[0].path, "pavucontrol");
  EXPECT_EQ(shell.started[0].args, (std::vector<std::string>{"-t", "2"}));
  shell.result = false;
  EXPECT_FALSE(N45Click(shell, msg));
  ASSERT_EQ(msgs.size(), 1u);
  EXPECT_TRUE(msgs[0].contains("pactl set-default-source <sink>.monitor"));

  tl::FakePlayer player;
  tl::FakeDrives drives;
  // No drive produces one message, and a drive without a disc another. A disc with tracks succeeds
  // with no further message, so the count stays at 3.
  EXPECT_FALSE(CD1Click(player, &drives, msg));
  EXPECT_EQ(msgs.back(), "CDドライブがありません");
  drives.drives.push_back({"/dev/sr0", "sr0"});
  player.failNext("cdTracks");  // no disc in the drive
  EXPECT_FALSE(CD1Click(player, &drives, msg));
  EXPECT_EQ(msgs.back(), "CDが入っていません");
  player.setCdTracks({"cdda://1", "cdda://2"});
  EXPECT_TRUE(CD1Click(player, &drives, msg));
  EXPECT_EQ(msgs.size(), 3u);
}

}  // namespace
