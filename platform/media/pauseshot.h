// A pause carried out at a moment of the steady clock on a thread of its own,
// so that a busy or descheduled user-interface thread cannot delay it.
//
// The owner arms it with the moment and the pause itself (a call that is
// safe from any thread, such as libmpv's mpv_set_property); it sleeps until
// just before the moment, waits out the rest awake, and makes the call under
// its lock, so that a disarm() returning means that no pause comes after it.
// Arming again replaces the moment.  After the pause `done` is called on the
// same thread (the owner posts it on to its own thread).
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace tl {

class PauseShot {
 public:
  using Clock = std::chrono::steady_clock;
  // How long before the moment the thread stops sleeping and waits awake.
  static constexpr auto kAwake = std::chrono::milliseconds(3);

  // pause: carries the pause out; done(generation, late): it was, `late`
  // after the moment.  Both run on the shot's thread.
  PauseShot(std::function<void()> pause, std::function<void(uint64_t, Clock::duration)> done);
  ~PauseShot();
  PauseShot(const PauseShot&) = delete;
  PauseShot& operator=(const PauseShot&) = delete;

  // Arms (or moves) the pause to `at`; gives the generation that done()
  // reports for it.
  uint64_t arm(Clock::time_point at);
  // No armed pause comes after this returns.
  void disarm();
  bool armed() const;

 private:
  void run();
  std::function<void()> pause_;
  std::function<void(uint64_t, Clock::duration)> done_;
  mutable std::mutex m_;
  std::condition_variable cv_;
  bool armed_ = false, quit_ = false;
  uint64_t generation_ = 0;
  Clock::time_point at_{};
  std::thread thread_;
};

}  // namespace tl
