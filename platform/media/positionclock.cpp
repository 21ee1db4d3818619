#include "platform/media/positionclock.h"

#include <algorithm>
#include <cmath>

namespace tl {

void PositionClock::wait(double raw) {
  state_ = State::Waiting;
  first_ = raw;
  lastRaw_ = raw;
  pairCount_ = 0;
  pairNext_ = 0;
}

double PositionClock::read(double raw, double wall, double rate, bool running) {
  if (!running || !(rate > 0) || !std::isfinite(raw) || !std::isfinite(wall)) {
    state_ = State::Idle;
    return raw;
  }
  if (state_ == State::Idle || rate != rate_) {
    rate_ = rate;
    wait(raw);
    return raw;
  }
  if (raw < lastRaw_) {
    // The position went back (the player jumped on its own): wait for steps.
    wait(raw);
    return raw;
  }
  if (raw != lastRaw_) {
    const double offset = raw - rate * wall;
    if (state_ == State::Waiting) {
      state_ = State::Stepping;
    } else {
      pairs_[(size_t)pairNext_] = {wall, std::min(offset, lastOffset_)};
      pairNext_ = (pairNext_ + 1) % (int)pairs_.size();
      pairCount_ = std::min(pairCount_ + 1, (int)pairs_.size());
      state_ = State::Carrying;
    }
    prevRaw_ = lastRaw_;
    lastRaw_ = raw;
    lastOffset_ = offset;
  }
  if (state_ != State::Carrying) return raw;
  // The best offset over the window; the newest when the window is empty.
  const int newest = (pairNext_ + (int)pairs_.size() - 1) % (int)pairs_.size();
  double best = pairs_[(size_t)newest].offset;
  for (int i = 0; i < pairCount_; ++i)
    if (wall - pairs_[(size_t)i].wall <= kWindow) best = std::max(best, pairs_[(size_t)i].offset);
  const double estimate = best + rate * wall;
  if (estimate > raw + kCarry * rate) {
    // The value stood still for longer than any step (a stall): wait for
    // the next steps.
    wait(raw);
    return raw;
  }
  // Never behind the step before the last one, which a later step confirmed.
  return std::max(prevRaw_, estimate);
}

}  // namespace tl
