// The one host of the secondary windows over the main window.
#include <memory>

#include "core/change.h"
#include "platform/media/mediaplayer.h"
#include "player/lessonmodel.h"
#include "player/main/main.h"
#include "player/mainhost.h"
#include "player/playback/playback.h"
#include "player/wave/wavepanel.h"

// Adapts Tf_main to WaveHost: each override forwards to the main window held by reference, and the
// calls that can fail in the player run inside guarded, so the caller gets a plain result instead
// of an exception.
class MainWindowHost : public WaveHost {
 public:
  explicit MainWindowHost(Tf_main& m) : m_(m) {}
  LessonModel& model() override { return *m_.model(); }
  const tl::Options& options() override { return m_.model()->options(); }
  std::string exedir() override { return m_.exedir(); }
  QWidget* window() override { return &m_; }
  // A player failure is reported here; the jump counts as made, so the
  // caller adds no message of its own.
  bool posplay(int32_t slot, tl::ttime t) override {
    // Starts true: if guarded cuts the lambda short, ok keeps this value.
    bool ok = true;
    m_.guarded([&] { ok = m_.posplay(slot, t); });
    return ok;
  }
  // Tf_main::adjshift takes the delta first and the starting cue second, the reverse of this
  // interface.
  void adjshiftFrom(int32_t from, tl::ttime delta) override { m_.adjshift(delta, from); }
  void adjratio(tl::ttime t) override {
    m_.guarded([&] { m_.adjratio(t); });
  }
  bool positionSeconds(double& seconds) override {
    // Stays false unless the position was read; seconds is then left as the caller passed it.
    bool ok = false;
    m_.guarded([&] {
      seconds = m_.positionSeconds();
      ok = true;
    });
    return ok;
  }
  bool mediumOpen() override { return m_.mediumOpen(); }
  void afterflgchg() override { m_.afterflgchg(); }
  void scenesChanged() override {
    // Announces the change to the model's subscribers, then repaints every panel and the overlay.
    m_.model()->announce(tl::Change::Scenes);
    m_.a_F5Execute();
  }
  bool saveWork(bool withSrt) override { return m_.saveWork(withSrt); }
  bool saveProgress() override { return m_.saveProgress(); }
  void logout(const std::string& utf8) override { m_.logout(utf8); }
  void message(const QString& text, const QString& caption, QWidget* asking) override {
    m_.message(text, caption, asking);
  }
  int question(const QString& text, const QString& caption, int buttons, QWidget* asking) override {
    return m_.question(text, caption, buttons, asking);
  }
  bool mainTimerEnabled() override { return m_.mainTimerEnabled(); }
  void setMainTimerEnabled(bool on) override { m_.setMainTimerEnabled(on); }
  void toggleFullScreen() override {
    // Does nothing without an open medium; otherwise reads the player's full-screen state and sets
    // its opposite.
    if (m_.mediumOpen()) m_.guarded([this] { m_.WMP().setFullScreen(!m_.WMP().fullScreen()); });
  }

  void applySettings(const tl::Settings& s) override { m_.applySettings(s); }
  void collectSettings(tl::Settings& s) override { m_.collectSettings(s); }
  void refresh() override { m_.a_F5Execute(); }
  bool overlayFontSizes(int32_t& g, int32_t& gs) override { return m_.overlayFontSizes(g, gs); }
  void setWaveDevice(int device) override { m_.setWaveDevice(device); }
  void studyTime(int64_t& base, uint32_t& start, uint32_t& now) override { m_.studyTime(base, start, now); }
  void openMovie(const std::string& url) override {
    m_.guarded([&] { m_.movfileopen(url); });
  }

  // ---- the waveform's own ----------------------------------------------------
  bool eosVisible() override { return m_.playback_->seMarkVisible(); }
  // Unlike positionSeconds, not guarded: the player's own return value is the only sign of
  // failure.
  bool position(double& seconds) override { return m_.WMP().currentPosition(seconds); }
  bool mediumEnded() override { return m_.WMP().playState() == tl::ps_ended; }
  void adjshift(tl::ttime delta) override { m_.adjshift(delta); }

 private:
  // A reference: the host must not outlive the window it was made for.
  Tf_main& m_;
};

std::shared_ptr<MainHost> Tf_main::host() const { return host_; }

// Each call makes a new host; the shared pointer owns it, but the window it refers to does not
// belong to it.
std::shared_ptr<WaveHost> makeMainHost(Tf_main& main) { return std::make_shared<MainWindowHost>(main); }
