// The playing position between two reports of the player's clock.
//
// On a medium without a picture, mpv moves its position in steps, once for
// each refill of the sound output's buffer: every 50 to 120 ms, and between
// two steps the value stands still.  A pause asked for at a cue's end would
// then land up to one step late, in the next sentence.  PositionClock carries
// the position on by the wall clock from the steps seen, at the playback
// rate, and never further than a step could be (kCarry) ahead of the value
// read: when playback stalls (a stream buffering), the estimate stops there
// and starts again from the next readings.
//
// Each step gives an offset, position - rate * wall time.  A step read at
// once gives the true offset; one read late a smaller one.  But a step can
// also come ahead of the sound: right after a resume mpv reports the first
// step of a sound-only medium 20-30 ms early (the sound server's latency is
// not known yet), and shows a picture's next frame at once, up to a frame
// early.  Such a step stands alone; the next ones are right again.  So each
// step counts only as far as the step before it agrees (the smaller of the
// two offsets), and the clock takes the best of those over the last
// kWindow seconds: a step ahead of the sound never moves it, a late reading
// does not hold it back, and the clock follows the sound server's estimate
// of its latency as that settles over the first seconds.
//
// The reading at the start itself does not count: the sound may start well
// after the play command (a sound server can take a second to open), so the
// clock waits for steps.
#pragma once

#include <array>

namespace tl {

class PositionClock {
 public:
  static constexpr double kCarry = 0.2;   // seconds
  static constexpr double kWindow = 2.0;  // seconds of steps the clock is taken from

  // raw: the player's position; wall: a steady clock in seconds; running:
  // playing (not paused, not seeking, not at the end).  Gives the position.
  double read(double raw, double wall, double rate, bool running);

  // Playback (re)starts from wherever the next reading is: after a seek, a
  // pause, a rate change or a new medium.
  void restart() { state_ = State::Idle; }

  // Two steps have been seen since playback (re)started: later readings
  // only refine the clock.
  bool carrying() const { return state_ == State::Carrying; }

 private:
  enum class State { Idle, Waiting, Stepping, Carrying };
  void wait(double raw);
  State state_ = State::Idle;
  double first_ = 0;  // the value read when playback started
  double rate_ = 1;
  double lastRaw_ = 0;
  double prevRaw_ = 0;     // the value of the step before the last one
  double lastOffset_ = 0;  // the offset of the last step
  struct Pair {
    double wall;
    double offset;  // the smaller offset of a step and the one before
  };
  std::array<Pair, 64> pairs_{};
  int pairCount_ = 0, pairNext_ = 0;
};

}  // namespace tl
