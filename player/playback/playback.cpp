#include "player/playback/playback.h"

#include <QElapsedTimer>
#include <QTimer>
#include <chrono>
#include <cmath>
#include <thread>

#include "core/settings.h"
#include "core/timetext.h"
#include "platform/media/mediaplayer.h"
#include "platform/media/openfailure.h"
#include "player/lessonmodel.h"

namespace {
constexpr int kPlayWaitMs = 300;  // bound of the wait for the playing state
constexpr int kPlayWaitPollMs = 5;
constexpr int kShotLeadMs = 12;  // the precise pause waits this long at most
qint64 monotonicNow() {
  static QElapsedTimer t = [] {
    QElapsedTimer e;
    e.start();
    return e;
  }();
  return t.elapsed();
}
}  // namespace

PlaybackController::PlaybackController(LessonModel& model, tl::MediaPlayer& player,
                                       std::function<uint32_t()> tickCount, QObject* parent)
    : QObject(parent),
      model_(model),
      L(model.lesson()),
      player_(player),
      tickCount_(std::move(tickCount)),
      maintimer_(L, model.options(), static_cast<tl::TimerView&>(*this)) {
  Timer1 = new QTimer(this);
  Timer1->setInterval(50);
  connect(Timer1, &QTimer::timeout, this, &PlaybackController::tick);
  player_.onArmedPause = [this](double) { armedPauseDone(); };
}

PlaybackController::~PlaybackController() {
  player_.onArmedPause = nullptr;
  if (armedEnd_) player_.disarmPause();
}

bool PlaybackController::playerPosition(double& seconds) { return player_.currentPosition(seconds); }
int PlaybackController::playerState() { return player_.playState(); }
double PlaybackController::playerDuration() { return player_.duration(); }
uint32_t PlaybackController::tickCount() { return tickCount_(); }

// ---- the main timer -----------------------------------------------------------

void PlaybackController::tick() {
  // Recording starts once the player gives a real position, so that the
  // first buffers are not refused for the position 0 of a medium still opening.
  if (recordPending_) {
    double p = 0;
    if (player_.currentPosition(p) && p > 0) {
      recordPending_ = false;
      emit recordingDue();
    }
  }
  maintimer_.tick(inputs());
  followCueEnd();
  emit tickDone();
  restIfIdle();
}

// A paused player needs no poll: the timer rests until playback starts or a
// tick is asked for.  A medium still opening, buffering or seeking, a
// pending recording start, a forced tick or a replay's quiet second keeps it.
void PlaybackController::restIfIdle() {
  if (!Timer1->isActive()) return;
  if (recordPending_ || L.forcetick || (playWait_ && playWait_->isActive())) return;
  const int s = player_.playState();
  if (s != tl::ps_paused && s != tl::ps_stopped && s != tl::ps_ended) return;
  if ((uint32_t)(tickCount() - L.replaytick) < 1000u) return;
  Timer1->stop();
}

void PlaybackController::wake() {
  const int interval = model_.options().tinterval;
  if (timerWanted_ && tl::timerTicks(interval) && !Timer1->isActive()) Timer1->start(interval);
}

void PlaybackController::tickIfResting() {
  if (Timer1->isActive() || !timerWanted_ || restTick_) return;
  restTick_ = true;
  tick();
  restTick_ = false;
}

void PlaybackController::forcedTick() {
  L.forcetick = true;
  tick();
  if (L.forcetick) wake();  // the tick could not take it yet
}

void PlaybackController::startPolling() {
  const int interval = model_.options().tinterval;
  timerWanted_ = true;
  Timer1->setInterval(std::max(1, interval));
  if (interval > 0) Timer1->start();
}

void PlaybackController::stopPolling() {
  timerWanted_ = false;
  Timer1->stop();
}

bool PlaybackController::timerEnabled() const { return Timer1->isActive(); }

void PlaybackController::setTimerEnabled(bool on) {
  if (on && model_.options().tinterval > 0)
    Timer1->start();
  else if (!on)
    Timer1->stop();
}

void PlaybackController::intervalChanged() {
  const int interval = model_.options().tinterval;
  if (tl::timerRunsAfterSettings(interval, timerWanted_))
    Timer1->start(interval);
  else
    Timer1->stop();
}

tl::TimerInputs PlaybackController::inputs() const {
  tl::TimerInputs in;
  in.movopened = movopened_;
  in.dvdmode = dvdmode_;
  in.seekdrag = seekdrag_;
  in.ppbtnheld = model_.dictation().ppbtnheld;
  return in;
}

// The poll comes every interval; when the displayed cue ends before the next
// one, the player is asked to pause there by itself (armed anew at every poll
// from a newer position), so that a busy user-interface thread cannot delay
// the pause; the timer learns of it afterwards (armedPauseDone).  A player
// that cannot arm a pause gets a precise one-shot timer here instead; when it
// fires the position is read again: a seek or a rate change in between gives
// a new answer.
void PlaybackController::followCueEnd() {
  if (!Timer1->isActive()) {
    if (endShot_) endShot_->stop();
    disarmEnd();
    return;
  }
  double pos = 0;
  if (!player_.currentPosition(pos)) return;
  const tl::TimerInputs in = inputs();
  const tl::EndShot s = maintimer_.endShot(in, player_.playState() == tl::ps_playing, pos, player_.rate(),
                                           Timer1->interval());
  if (s.kind != tl::EndShot::Arm) disarmEnd();
  if (s.kind == tl::EndShot::Arm && player_.armPause((double)s.end / 10000.0)) {
    armedEnd_ = s.end;
    if (endShot_) endShot_->stop();
    return;
  }
  if (s.kind == tl::EndShot::Pause) {
    if (endShot_) endShot_->stop();
    maintimer_.pauseAtEnd(in, s.end);
  } else if (s.kind == tl::EndShot::Arm && s.delayMs <= kShotLeadMs) {
    // The end is a few milliseconds away: it is waited for here, so that no
    // frame or repaint that comes due meanwhile delays the pause.
    const double rest = ((double)s.end / 10000.0 - pos) / player_.rate();
    if (rest > 0) std::this_thread::sleep_for(std::chrono::microseconds((int64_t)(rest * 1e6)));
    if (endShot_) endShot_->stop();
    maintimer_.pauseAtEnd(in, s.end);
  } else if (s.kind == tl::EndShot::Arm) {
    if (!endShot_) {
      endShot_ = new QTimer(this);
      endShot_->setSingleShot(true);
      endShot_->setTimerType(Qt::PreciseTimer);
      connect(endShot_, &QTimer::timeout, this, [this] { followCueEnd(); });
    }
    // Woken a little before the end, to wait for it without a queued event
    // in between.
    endShot_->start(s.delayMs - kShotLeadMs);
  } else if (endShot_) {
    endShot_->stop();
  }
}

// A player that already paused at the end keeps its report coming: the end
// stays known until then.
void PlaybackController::disarmEnd() {
  if (!armedEnd_) return;
  player_.disarmPause();
  if (player_.playState() == tl::ps_playing) armedEnd_.reset();
}

// The player paused at the armed end: the timer takes it as reached while
// playing and pauses there by its rule (the hold, the toggle's state).  Where
// the rule no longer pauses there (changed since the last poll), playback
// goes on.
void PlaybackController::armedPauseDone() {
  if (!armedEnd_) return;
  const tl::ttime end = *armedEnd_;
  armedEnd_.reset();
  timerPaused_ = false;
  maintimer_.pauseAtEnd(inputs(), end, true);
  if (!timerPaused_ && player_.playState() == tl::ps_paused) player_.play();
  emit tickDone();
  restIfIdle();
}

// ---- playing ----------------------------------------------------------------------

bool PlaybackController::posplay(int32_t slot, tl::ttime t) {
  return tl::posplay(L, static_cast<tl::NavView&>(*this), slot, t);
}

void PlaybackController::beforesub() { tl::beforesub(L, model_.options(), static_cast<tl::NavView&>(*this)); }
void PlaybackController::nextsub() { tl::nextsub(L, model_.options(), static_cast<tl::NavView&>(*this)); }

void PlaybackController::seekAndPlay(tl::ttime t) {
  player_.setCurrentPosition((double)t / 10000.0);
  player_.play();
  wake();
  maintimer_.seMarkVisible = false;
  emit jumped();
}

// The pause of the toggle and of the timer at a cue's end.
void PlaybackController::pauseAtCueEnd() {
  timerPaused_ = true;
  if (playWait_) playWait_->stop();
  L.playpaused = true;
  player_.pause();
  if (L.validSlot(L.cursub)) L.adjfrom = L.cursub;
  emit toggled(false);
}

void PlaybackController::playpause() {
  if (playWait_) playWait_->stop();  // a new toggle ends an earlier wait
  if (player_.playState() == tl::ps_playing) {
    pauseAtCueEnd();
    return;
  }
  player_.play();
  wake();
  // The pause ends once the player reports playing or the bound passes (a
  // medium that cannot play does not keep it); nothing waits meanwhile:
  // the rest runs as a continuation on the UI thread.
  if (player_.playState() == tl::ps_playing) {
    L.playpaused = false;
  } else {
    if (!playWait_) {
      playWait_ = new QTimer(this);
      playWait_->setInterval(kPlayWaitPollMs);
      connect(playWait_, &QTimer::timeout, this, [this] {
        if (player_.playState() == tl::ps_playing || monotonicNow() - playWaitStart_ >= kPlayWaitMs) {
          playWait_->stop();
          L.playpaused = false;
        }
      });
    }
    playWaitStart_ = monotonicNow();
    playWait_->start();
  }
  emit toggled(true);
}

void PlaybackController::firstPlay() {
  stopPolling();
  if (playWait_) playWait_->stop();
  L.playpaused = false;  // a pause of the medium before does not hold the view
  // The medium opens paused: it waits for the answer, so that no sentence
  // passes unpaused meanwhile.
  const bool resume = L.resumesub != 0 && L.validSlot(L.resumesub) && askResume && askResume();
  if (!mediumOpen()) return;  // the open failed while the question was open
  if (resume) {
    posplay(L.resumesub, L.subtime[L.resumesub]);
  } else {
    player_.play();
  }
  emit firstPlayed();
  armRecording();
  startPolling();
}

// ---- the medium -------------------------------------------------------------------

void PlaybackController::clearMedium() {
  stopPolling();
  if (playWait_) playWait_->stop();
  recordPending_ = false;
  L.cursub = 0;
  L.possub = 0;
  L.startsub = 0;
  L.prevpossub = 0;
  L.nowpos = 0;
  L.justseeked = false;
  L.newcue = false;
  L.replaytick = 0;
  L.curscene = -1;
  maintimer_.seMarkVisible = false;
  maintimer_.restart();
}

void PlaybackController::openMedium(const std::string& url) {
  player_.setURL(url);
  setMedium(true, url.find("wmpdvd://") != std::string::npos);
  firstPlay();
}

bool PlaybackController::openStateChanged(int state) {
  // While a medium opens (an address may take a minute to answer or fail)
  // the status bar says so; the learner may open another one meanwhile.
  if (state == tl::os_openingunknown) {
    openingShown_ = true;
    emit statusText(0, player_.status());
  } else if (openingShown_) {
    openingShown_ = false;
    emit statusText(0, std::string());
  }
  if (state == tl::os_closed && mediumOpen()) {
    // A medium that could not be opened (a drive's disc counts too).
    const std::string why = player_.lastError();
    if (why.empty()) return false;
    stopPolling();
    recordPending_ = false;
    movopened_ = false;
    dvdmode_ = false;
    emit openFailed(QString::fromStdString(tl::media::openFailureText(why)) + QStringLiteral("\n") +
                    QString::fromStdString(player_.URL()));
    return false;
  }
  return state == tl::os_mediaopen;
}

// ---- the seek bars ------------------------------------------------------------------

int PlaybackController::movieBarValue(int maximum, tl::ttime nowpos, double durationSeconds) {
  return (int)std::trunc((double)maximum * (double)nowpos / durationSeconds / 10000.0);
}

tl::ttime PlaybackController::movieBarTime(double ratio) const {
  double d = player_.duration();
  if (!(d > 0)) d = 9000;
  return (tl::ttime)std::nearbyint(d * ratio * 10000.0);
}

void PlaybackController::movieBarPressed() {
  if (mediumOpen()) seekdrag_ = true;
}

void PlaybackController::movieBarMoved(double ratio) {
  if (!seekdrag_ || !mediumOpen()) return;
  movieSeekTarget_ = movieBarTime(ratio);
  emit statusText(4, tl::sec2str_0(movieSeekTarget_));
}

bool PlaybackController::movieBarReleased(double ratio, tl::ttime& t) {
  if (!seekdrag_) return false;
  seekdrag_ = false;
  if (!mediumOpen()) return false;
  // A click without a drag seeks to where the bar now stands.
  t = movieSeekTarget_ = movieBarTime(ratio);
  return true;
}

void PlaybackController::pointBarMoved(int seconds) {
  if (L.srtloaded && seekdrag_) emit statusText(4, tl::sec2str_0((tl::ttime)seconds * 10000));
}

bool PlaybackController::pointBarReleased(int seconds, tl::ttime& t) {
  if (!seekdrag_) return false;
  seekdrag_ = false;
  if (!L.srtloaded || !mediumOpen()) return false;
  t = (tl::ttime)seconds * 10000;
  return true;
}

void PlaybackController::seekTo(tl::ttime t) {
  posplay(0, t);
  if (L.cursub > 0) forcedTick();
}
