/*
 * Scripted player: each MediaPlayer call that changes something is logged by enter, which also
 * throws MediaError when failNext named that call. Its state is a set of flags that state() turns
 * into a play state. The scripting calls completeOpen, failOpen, settle and advance move these
 * flags the way a real backend would. onOpenStateChange and onStatusChange fire only when the open
 * state or status text really changes.
 */
#include "platform/media/fakeplayer.h"

#include "platform/media/mediaurl.h"
#include "platform/media/videowidget.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace tl {

namespace {
// The classic locale keeps '.' as the decimal point whatever the global locale, so 12.5 logs as
// "setCurrentPosition 12.5".
std::string num(double v) {
  std::ostringstream s;
  s.imbue(std::locale::classic());
  s << v;
  return s.str();
}
}  // namespace

FakePlayer::FakePlayer() = default;

FakePlayer::~FakePlayer() {
  // Only an unparented widget is deleted here; a parented one belongs to its parent, and QPointer
  // turns null once the widget is gone.
  if (view_ && !view_->parent()) delete view_.data();
}

void FakePlayer::check(const std::string& op) const {
  // erase returns the number removed, so each failNext fails exactly one later call of that name.
  // failNext_ is mutable so that const getters can use it up.
  if (failNext_.erase(op)) throw MediaError(op + " failed");
}

void FakePlayer::enter(const std::string& op, const std::string& args) {
  // The call is logged before the possible throw, so a failed call still shows in the log.
  log_.push_back(args.empty() ? op : op + " " + args);
  check(op);
}

void FakePlayer::setOpenState(int s) {
  if (s == openState_) return;
  openState_ = s;
  if (onOpenStateChange) onOpenStateChange(s);
}

void FakePlayer::statusMaybeChanged() {
  std::string st = status();
  // Status is compared as text, so a change of error text with the same play state also counts as
  // a change.
  if (st == lastStatus_) return;
  lastStatus_ = std::move(st);
  if (onStatusChange) onStatusChange();
}

// ---- scripting --------------------------------------------------------------

void FakePlayer::completeOpen(int width, int height, double duration) {
  // Ignored unless setURL or playList started an open, so a second completeOpen does nothing.
  if (!opening_) return;
  opening_ = false;
  loaded_ = true;
  width_ = width;
  height_ = height;
  duration_ = duration;
  position_ = 0;
  if (view_) view_->setVideoSize(width > 0 && height > 0 ? QSize(width, height) : QSize());
  // A seek asked while opening, including the 0 queued by stop, becomes the start position without
  // being clamped to the duration.
  if (pendingSeek_) position_ = *pendingSeek_;
  pendingSeek_.reset();
  // A play asked while opening goes straight to playing, even with slow play on.
  if (playAsked_) {
    playing_ = true;
    played_ = true;
  }
  setOpenState(os_mediaopen);
  statusMaybeChanged();
}

void FakePlayer::failOpen(const std::string& reason) {
  if (!opening_) return;
  opening_ = false;
  loaded_ = false;
  playAsked_ = false;
  pendingSeek_.reset();
  lastError_ = reason;
  setOpenState(os_closed);
  statusMaybeChanged();
}

void FakePlayer::settle() {
  if (!transitioning_) return;
  transitioning_ = false;
  playing_ = true;
  statusMaybeChanged();
}

void FakePlayer::advance(double seconds) {
  // Nothing moves while unloaded, paused or transitioning. Movement scales with rate: advance(2)
  // at rate 1.5 adds 3 seconds.
  if (!loaded_ || !playing_ || transitioning_) return;
  position_ += seconds * rate_;
  // The armed pause is checked before the end: armed at 10 with position 9, advance(2) stops at
  // 10, paused, instead of 11.
  if (armedAt_ && position_ >= *armedAt_) {
    // The armed pause: exactly at its position, reported at once.
    position_ = *armedAt_;
    armedAt_.reset();
    playing_ = false;
    log_.push_back("armedPause " + num(position_));
    statusMaybeChanged();
    if (onArmedPause) onArmedPause(position_);
    return;
  }
  // A duration of 0 means an unknown length, so playback never ends by itself.
  if (duration_ > 0 && position_ >= duration_) {
    position_ = duration_;
    playing_ = false;
    ended_ = true;
  }
  statusMaybeChanged();
}

bool FakePlayer::armPause(double seconds) {
  // The position is not checked against the current one, so a target already passed still arms and
  // fires on the next advance.
  if (!armsPauses_ || !loaded_ || !playing_ || transitioning_ || !std::isfinite(seconds)) return false;
  armedAt_ = seconds;
  return true;
}

void FakePlayer::disarmPause() { armedAt_.reset(); }

// ---- MediaPlayer --------------------------------------------------------------

void FakePlayer::setURL(const std::string& url) {
  enter("setURL", url);
  armedAt_.reset();
  // Throws before url or state change, so the medium already open stays loaded.
  if (!openError_.empty()) throw MediaError(openError_);
  url_ = url;
  // An empty URL closes rather than opens.
  opening_ = !url.empty();
  loaded_ = played_ = stopped_ = playing_ = transitioning_ = ended_ = playAsked_ = false;
  position_ = duration_ = 0;
  width_ = height_ = 0;
  pendingSeek_.reset();
  lastError_.clear();
  if (view_) view_->setVideoSize(QSize());
  setOpenState(opening_ ? os_openingunknown : os_closed);
  statusMaybeChanged();
}

int FakePlayer::playState() const {
  check("playState");
  return state();
}

int FakePlayer::state() const {
  // The order of checks decides the state: opening wins over everything, and ended wins over
  // playing. Loaded, played, neither playing nor stopped gives ps_paused.
  if (opening_) return ps_transitioning;
  if (!loaded_) return ps_undefined;
  if (transitioning_) return ps_transitioning;
  if (ended_) return ps_ended;
  if (playing_) return ps_playing;
  if (stopped_) return ps_stopped;
  return played_ ? ps_paused : ps_ready;
}

std::string FakePlayer::status() const { return media::statusText(state(), lastError_); }

void FakePlayer::close() {
  enter("close");
  armedAt_.reset();
  url_.clear();
  opening_ = loaded_ = played_ = stopped_ = playing_ = transitioning_ = ended_ = false;
  position_ = duration_ = 0;
  width_ = height_ = 0;
  if (view_) view_->setVideoSize(QSize());
  setOpenState(os_closed);
  statusMaybeChanged();
}

void FakePlayer::play() {
  enter("play");
  armedAt_.reset();
  // While opening, play is only remembered. After the end it restarts from 0. With nothing loaded
  // only the log changes.
  if (opening_) {
    playAsked_ = true;
  } else if (loaded_) {
    if (ended_) position_ = 0;
    ended_ = stopped_ = false;
    played_ = true;
    if (slowPlay_)
      transitioning_ = true;
    else
      playing_ = true;
  }
  statusMaybeChanged();
}

void FakePlayer::pause() {
  enter("pause");
  armedAt_.reset();
  playAsked_ = false;
  playing_ = transitioning_ = false;
  statusMaybeChanged();
}

void FakePlayer::stop() {
  enter("stop");
  armedAt_.reset();
  playAsked_ = false;
  // Queues a seek to 0, so an open still under way starts at the beginning.
  if (opening_) pendingSeek_ = 0.0;
  if (loaded_) {
    playing_ = transitioning_ = ended_ = false;
    stopped_ = true;
    position_ = 0;
  }
  statusMaybeChanged();
}

bool FakePlayer::currentPosition(double& seconds) const {
  check("currentPosition");
  // Gives false rather than throwing when nothing is loaded or positions are switched off.
  if (!loaded_ || !positionAvailable_) return false;
  seconds = position_;
  return true;
}

void FakePlayer::setCurrentPosition(double seconds) {
  enter("setCurrentPosition", num(seconds));
  armedAt_.reset();
  if (!std::isfinite(seconds)) throw MediaError("invalid position");
  // Negatives become 0, and the position is clamped to a known duration: a seek to 75 in a 60 s
  // medium lands at 60 and stays ended.
  seconds = std::max(0.0, seconds);
  if (opening_) {
    pendingSeek_ = seconds;
    return;
  }
  if (!loaded_) return;
  position_ = duration_ > 0 ? std::min(seconds, duration_) : seconds;
  if (ended_ && position_ < duration_) ended_ = false;
  statusMaybeChanged();
}

void FakePlayer::next() {
  enter("next");
  // The chapter stays in 0..chapters-1; with no chapters set, next does nothing.
  if (chapter_ + 1 < chapters_) ++chapter_;
}

void FakePlayer::previous() {
  enter("previous");
  if (chapter_ > 0) --chapter_;
}

double FakePlayer::rate() const {
  check("rate");
  return rate_;
}

void FakePlayer::setRate(double r) {
  enter("setRate", num(r));
  armedAt_.reset();
  // NaN fails r > 0, so it throws too.
  if (!(r > 0) || !std::isfinite(r)) throw MediaError("invalid rate");
  rate_ = r;
}

int FakePlayer::volume() const {
  check("volume");
  return volume_;
}

void FakePlayer::setVolume(int v) {
  enter("setVolume", std::to_string(v));
  // The log keeps the asked value: setVolume(150) logs "setVolume 150" and stores 100.
  volume_ = std::clamp(v, 0, 100);
}

void FakePlayer::setFullScreen(bool on) {
  enter("setFullScreen", on ? "1" : "0");
  fullScreen_ = on;
}

std::string FakePlayer::durationString() const { return media::durationText(duration_); }

std::vector<std::string> FakePlayer::cdTracks(const std::string& drive) {
  enter("cdTracks", drive);
  return cdTracks_.empty() ? std::vector<std::string>{"cdda://"} : cdTracks_;
}

void FakePlayer::playList(const std::vector<std::string>& urls) {
  std::string joined;
  for (const auto& u : urls) joined += (joined.empty() ? "" : " ") + u;
  enter("playList", joined);
  // An empty list changes nothing. Otherwise only the first URL opens, and it plays once
  // completeOpen ends the open.
  if (urls.empty()) return;
  url_ = urls.front();
  opening_ = true;
  loaded_ = played_ = stopped_ = playing_ = transitioning_ = ended_ = false;
  playAsked_ = true;
  setOpenState(os_openingunknown);
  statusMaybeChanged();
}

void FakePlayer::dvdTopMenu() {
  enter("dvdTopMenu");
  // Always throws, after logging.
  throw MediaError("DVD menus are not available");
}

void FakePlayer::dvdTitleMenu() {
  enter("dvdTitleMenu");
  throw MediaError("DVD menus are not available");
}

QWidget* FakePlayer::videoWidget() {
  if (!view_) {
    view_ = new VideoWidget;
    // A widget made after the open gets the picture size at once; before that, completeOpen sizes
    // it.
    if (loaded_ && width_ > 0 && height_ > 0) view_->setVideoSize(QSize(width_, height_));
  }
  return view_;
}

}  // namespace tl
