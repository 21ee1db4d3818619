#include "core/maintimer.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "core/timetext.h"

namespace tl {

const char* MainTimer::kFailureMessage =
    "エラーが起きました　字幕表示処理が停止されます お手数ですがTallisenを再起動してください";

ttime secondsToTime(double seconds) {
  // nearbyint rounds to nearest with ties to even in the default rounding mode.
  return (ttime)std::nearbyint(seconds * 10000.0);
}

int32_t slotAt(const Lesson& L, ttime nowpos, int32_t unchanged) {
  const int64_t n = (int64_t)L.subtime.size();
  if (n == 0) return unchanged;
  if (nowpos > L.subtime[n - 1]) return (int32_t)(n - 1);
  if (nowpos <= L.subtime[0]) return unchanged;
  // Bisection over 0..n: slot mid - 1 is the answer when subtime[mid - 1] <
  // nowpos <= subtime[mid].  With overlapping cues the times are not sorted,
  // so where the halving goes decides the slot found (or that none is): the
  // halving is kept exactly.  Entries outside the table read as -inf / +inf.
  auto at = [&](int64_t i) {
    if (i < 0) return INT64_MIN;
    if (i >= n) return INT64_MAX;
    return (int64_t)L.subtime[i];
  };
  int64_t low = 0, high = n;
  while (high >= low) {
    const int64_t mid = (low + high) / 2;
    if (at(mid - 1) < nowpos && nowpos <= at(mid)) return (int32_t)(mid - 1);
    if (nowpos >= at(mid))
      low = mid + 1;
    else
      high = mid - 1;
  }
  return unchanged;
}

void binarysearch(Lesson& L, ttime nowpos) { L.possub = slotAt(L, nowpos, L.possub); }

std::string achievementText(int32_t flgrest, int32_t flgtotal) {
  int64_t pct = 100;
  if (flgtotal > 0) pct = 100 - (int64_t)flgrest * 100 / flgtotal;
  return "達成:" + std::to_string(pct) + "%:" + std::to_string((int64_t)flgtotal - flgrest) + "/" +
         std::to_string(flgtotal);
}

std::string hintText(int32_t hintpoint, int32_t hintcost) {
  return "ﾋﾝﾄ:" + std::to_string(hintpoint) + "/" + std::to_string(hintcost);
}

void MainTimer::tick(const TimerInputs& in) {
  if (tmrstop) return;
  if (!in.movopened && !in.dvdmode) return;
  try {
    tickBody(in);
  } catch (const std::exception& e) {
    tmrstop = true;
    V.tickFailed(kFailureMessage);
  } catch (...) {
    tmrstop = true;
    V.tickFailed(kFailureMessage);
  }
}

namespace {
constexpr ttime kEndEarly = 10;   // 1 ms: a shot firing this early counts as at the end
constexpr ttime kFarPast = 1000;  // 100 ms: a shot firing this late was overtaken by a jump
}  // namespace

bool MainTimer::pausesLeaving(int32_t from, int32_t to) const {
  if (!O.pausemode || L.justseeked || to == from || to < L.startsub) return false;
  if (from < 0 || to < 0 || from >= L.subcount || to >= L.subcount) return false;
  if (L.subclear[from] == 1 && O.notclearpause) return false;
  return L.subtext[to].empty() || to - from == 2;
}

void MainTimer::holdAtEnd(int32_t left) {
  if (left + 1 < (int32_t)L.subtime.size()) heldPast_ = L.subtime[left + 1] + 1;
}

void MainTimer::tickBody(const TimerInputs& in) {
  double sec = 0;
  if (!V.playerPosition(sec)) return;  // no position this tick
  L.nowpos = secondsToTime(sec);
  const bool playing = reachedPlaying_ || V.playerState() == 3;
  // After a pause at a cue's end the position counts as past that end until
  // the player's own position passes it while playing, however early the
  // sound stopped: the cue pauses once.  (Just paused, the player's reading
  // may still pass the end and then settle back before it.)  A jump
  // (posplay) ends the hold.
  if (heldPast_ >= 0) {
    if (L.justseeked || (playing && L.nowpos >= heldPast_))
      heldPast_ = -1;
    else
      L.nowpos = std::max(L.nowpos, heldPast_);
  }

  if (playing && !in.seekdrag) {
    V.setStatusText(4, sec2str_4(L.nowpos));
    double d = V.playerDuration();
    if (!(d > 0)) d = 9000;
    V.mediumPositionReported(L.nowpos, d);
  }
  V.tickPassed();

  if (!L.srtloaded || L.subcount <= 0) return;
  if ((int64_t)L.subtext.size() < L.subcount || (int64_t)L.subclear.size() < L.subcount) return;
  if ((uint32_t)(V.tickCount() - L.replaytick) < 1000u) return;

  V.setStatusText(1, "ﾘﾋﾟｰﾄ:" + std::to_string(L.repcount));
  V.setStatusText(2, hintText(L.hintpoint, L.hintcost));
  V.setStatusText(6, achievementText(L.flgrest, L.flgtotal));

  if (!playing && !L.forcetick) {
    L.forcetick = false;
    return;
  }
  V.lessonPositionReported(L.nowpos, !in.seekdrag);
  if (L.sublocked || in.ppbtnheld) return;

  L.prevpossub = L.possub;
  binarysearch(L, L.nowpos);
  if (L.possub < 0) L.possub = 0;
  if (L.possub > L.subcount - 1) L.possub = L.subcount - 1;
  if (L.prevpossub < 0 || L.prevpossub > L.subcount - 1) L.prevpossub = L.possub;
  L.incue = (L.possub & 1) == 1;
  const bool emptyText = L.subtext[L.possub].empty();

  // Only a playing player is paused here: a tick forced while paused goes
  // on so that the displayed cue follows.
  if (playing && pausesLeaving(L.prevpossub, L.possub)) {
    holdAtEnd(L.prevpossub);
    V.pauseAtCueEnd();
    return;
  }
  if (L.possub < L.startsub) return;

  int32_t shown = L.possub;
  if (emptyText && !(L.forcetick && L.possub < L.subcount - 2)) {
    if (L.possub > 0 && !seMarkVisible) {
      seMarkVisible = true;
      V.gapReached();
    }
    return;
  }
  // Forced tick in a gap with a cue after it: that cue becomes the displayed
  // one.  possub itself stays on the gap, so that the next tick does not take
  // the gap for a newly entered one and pause at once.
  if (emptyText) shown = L.possub + 1;

  // Compared with the slot found, not the one shown: a forced tick in the
  // gap before the displayed cue starts that cue over too.
  if (L.cursub != L.possub) {
    L.repcount = 1;
    seMarkVisible = false;
    L.cursub = shown;
    L.newcue = true;
    V.newCueDisplayed();
  }
  L.justseeked = false;
  L.forcetick = false;
}

EndShot MainTimer::endShot(const TimerInputs& in, bool playing, double positionSeconds, double rate,
                          int intervalMs) const {
  EndShot none;
  if (tmrstop || (!in.movopened && !in.dvdmode) || !playing || in.seekdrag || in.ppbtnheld) return none;
  if (!O.pausemode || !L.srtloaded || L.sublocked || L.justseeked || heldPast_ >= 0) return none;
  if (!(rate > 0) || intervalMs <= 0 || !std::isfinite(positionSeconds)) return none;
  if ((int64_t)L.subtime.size() < L.subcount || (int64_t)L.subtext.size() < L.subcount ||
      (int64_t)L.subclear.size() < L.subcount)
    return none;
  if ((uint32_t)(V.tickCount() - L.replaytick) < 1000u) return none;
  // The tick pauses when the position leaves the displayed cue c for the
  // slot just past its end, by the same rule.
  const int32_t c = L.cursub;
  if (c < 0 || c + 1 >= L.subcount || L.possub != c) return none;
  if (!pausesLeaving(c, slotAt(L, L.subtime[c + 1] + 1, c))) return none;
  const ttime end = L.subtime[c + 1];
  const ttime pos = secondsToTime(positionSeconds);
  const ttime rest = end - pos;
  if (rest <= kEndEarly) {
    if (rest < -kFarPast) return none;  // far past: not this cue's end any more
    return {EndShot::Pause, 0, end};
  }
  const double ms = (double)rest / 10.0 / rate;
  if (ms > (double)intervalMs) return none;
  return {EndShot::Arm, std::max(1, (int)std::ceil(ms)), end};
}

void MainTimer::pauseAtEnd(const TimerInputs& in, ttime end, bool playerStopped) {
  heldPast_ = end + 1;
  reachedPlaying_ = playerStopped;
  tick(in);
  reachedPlaying_ = false;
}

void MainTimer::restart() { heldPast_ = -1; }

}  // namespace tl
