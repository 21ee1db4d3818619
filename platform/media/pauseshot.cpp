/*
 * Runs pause_ on a worker thread that the constructor starts and the destructor joins. arm() and
 * disarm() change the armed flag, the moment and the generation under m_ and wake the worker
 * through cv_. The worker sleeps until kAwake before the moment, spins the rest without the lock,
 * and then rechecks the state under the lock. done_ runs with the lock released, so it may call
 * arm() again.
 */
#include "platform/media/pauseshot.h"

namespace tl {

PauseShot::PauseShot(std::function<void()> pause,
                     std::function<void(uint64_t, Clock::duration)> done)
    : pause_(std::move(pause)), done_(std::move(done)), thread_([this] { run(); }) {}

PauseShot::~PauseShot() {
  {
    std::lock_guard<std::mutex> lk(m_);
    quit_ = true;
    armed_ = false;
  }
  cv_.notify_all();
  thread_.join();
}

uint64_t PauseShot::arm(Clock::time_point at) {
  uint64_t g;
  {
    std::lock_guard<std::mutex> lk(m_);
    armed_ = true;
    at_ = at;
    g = ++generation_;
  }
  cv_.notify_all();
  return g;
}

void PauseShot::disarm() {
  {
    std::lock_guard<std::mutex> lk(m_);
    if (!armed_) return;
    armed_ = false;
    ++generation_;
  }
  cv_.notify_all();
}

bool PauseShot::armed() const {
  std::lock_guard<std::mutex> lk(m_);
  return armed_;
}

void PauseShot::run() {
  std::unique_lock<std::mutex> lk(m_);
  while (!quit_) {
    if (!armed_) {
      cv_.wait(lk);
      continue;
    }
    const Clock::time_point at = at_;
    const uint64_t g = generation_;
    if (Clock::now() < at - kAwake) {
      cv_.wait_until(lk, at - kAwake);
      continue;  // re-armed, disarmed or woken early: look again
    }
    // The last milliseconds awake, without the lock: a disarm or a new
    // moment meanwhile is seen below.
    lk.unlock();
    while (Clock::now() < at) std::this_thread::yield();
    lk.lock();
    // A generation other than g means arm() or disarm() ran during the spin, so looping back
    // rereads the new moment or goes back to sleep.
    if (quit_ || !armed_ || generation_ != g) continue;
    pause_();
    armed_ = false;
    const auto late = Clock::now() - at;
    lk.unlock();
    done_(g, late);
    lk.lock();
  }
}

}  // namespace tl
