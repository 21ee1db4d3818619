/*
 * Device-independent half of wave input: it checks formats and arguments, keeps the queue of
 * headers from addBuffer under one mutex, and hands completions to the receiver's thread through
 * Qt queued calls. The do* hooks do the device work, while the capture thread fills frontHeader
 * and calls completeFront. Completed headers gather in a shared mailbox so that several reach
 * onData in one posted call. Every call but open needs an open device, and close refuses while
 * headers are queued.
 */
#include "platform/wavein/basicwavein.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>

namespace tl::wavein {

namespace {

// Only plain PCM with one or two channels of 8 or 16 bits passes, and the derived fields must
// agree: 16-bit stereo at 44100 Hz needs blockAlign 4 and avgBytesPerSec 176400.
bool validFormat(const WaveFormat& f) {
  if (f.formatTag != 1 || f.cbSize != 0) return false;
  if (f.channels != 1 && f.channels != 2) return false;
  if (f.bitsPerSample != 8 && f.bitsPerSample != 16) return false;
  if (f.samplesPerSec == 0) return false;
  if (f.blockAlign != f.channels * (f.bitsPerSample / 8)) return false;
  return f.avgBytesPerSec == f.blockAlign * f.samplesPerSec;
}

}  // namespace

BasicWaveIn::~BasicWaveIn() = default;

void BasicWaveIn::post(std::function<void()> fn) {
  // A QPointer guards against a receiver that went away; Qt also drops the
  // posted call together with the receiver's other pending events.
  if (!receiver_ || !fn) return;
  QPointer<QObject> guard(receiver_);
  QMetaObject::invokeMethod(
      receiver_, [guard, fn = std::move(fn)] { if (guard) fn(); }, Qt::QueuedConnection);
}

Result BasicWaveIn::open(uint32_t device, const WaveFormat& format, QObject* receiver,
                         Events events) {
  {
    std::lock_guard lk(m_);
    if (open_) return err_allocated;
  }
  // These checks come before doOpen, so a rejected call never touches a device.
  if (device != wave_mapper && device >= max_devices) return err_baddeviceid;
  if (!validFormat(format)) return err_badformat;
  Result r = doOpen(device, format);
  if (r != ok) return r;
  {
    std::lock_guard lk(m_);
    open_ = true;
    started_ = false;
    stop_ = false;
    format_ = format;
    receiver_ = receiver;
    events_ = std::move(events);
    // Each open gets a fresh mailbox, and calls posted earlier keep their own mailbox alive
    // through the shared_ptr.
    mailbox_ = std::make_shared<Mailbox>();
    mailbox_->onData = events_.onData;
  }
  post(events_.onOpen);
  return ok;
}

Result BasicWaveIn::prepare(WaveHeader* h) {
  std::lock_guard lk(m_);
  if (!open_) return err_invalhandle;
  if (!h || !h->data || h->bufferLength == 0) return err_invalparam;
  h->flags |= hdr_prepared;
  return ok;
}

Result BasicWaveIn::unprepare(WaveHeader* h) {
  std::lock_guard lk(m_);
  if (!open_) return err_invalhandle;
  if (!h) return err_invalparam;
  if (h->flags & hdr_inqueue) return err_stillplaying;
  h->flags &= ~hdr_prepared;
  return ok;
}

Result BasicWaveIn::addBuffer(WaveHeader* h) {
  std::lock_guard lk(m_);
  if (!open_) return err_invalhandle;
  if (!h || !h->data || h->bufferLength == 0) return err_invalparam;
  if (!(h->flags & hdr_prepared)) return err_unprepared;
  if (h->flags & hdr_inqueue) return err_stillplaying;
  // Clearing done and zeroing bytesRecorded lets a completed header be queued again.
  h->flags = (h->flags & ~hdr_done) | hdr_inqueue;
  h->bytesRecorded = 0;
  queue_.push_back(h);
  cv_.notify_all();
  return ok;
}

Result BasicWaveIn::start() {
  {
    std::lock_guard lk(m_);
    if (!open_) return err_invalhandle;
    if (started_) return ok;
    // stop_ is cleared before doStart so that the new capture thread does not see an earlier stop
    // request.
    stop_ = false;
  }
  Result r = doStart();
  if (r != ok) return r;
  std::lock_guard lk(m_);
  started_ = true;
  return ok;
}

Result BasicWaveIn::reset() {
  {
    std::lock_guard lk(m_);
    if (!open_) return err_invalhandle;
    // stop_ and the notify come first so that a thread waiting in frontHeader(true) wakes and
    // returns null before doStop ends it.
    stop_ = true;
    cv_.notify_all();
  }
  doStop();
  std::deque<WaveHeader*> back;
  {
    std::lock_guard lk(m_);
    started_ = false;
    // Queued headers, even partly filled ones, come back marked done with bytesRecorded as it
    // stands, each in its own posted onData call.
    back.swap(queue_);
  }
  for (WaveHeader* h : back) {
    h->flags = (h->flags & ~hdr_inqueue) | hdr_done;
    auto onData = events_.onData;
    if (onData) post([onData, h] { onData(h); });
  }
  return ok;
}

Result BasicWaveIn::close() {
  {
    std::lock_guard lk(m_);
    if (!open_) return err_invalhandle;
    if (!queue_.empty()) return err_stillplaying;
    stop_ = true;
    cv_.notify_all();
  }
  doStop();
  doClose();
  // onClose is copied before events_ is cleared, and receiver_ is reset only afterwards, so the
  // post still reaches the receiver.
  auto onClose = events_.onClose;
  post(onClose);
  std::lock_guard lk(m_);
  open_ = false;
  started_ = false;
  receiver_ = nullptr;
  events_ = {};
  mailbox_.reset();
  return ok;
}

bool BasicWaveIn::isOpen() const {
  std::lock_guard lk(m_);
  return open_;
}

bool BasicWaveIn::isStarted() const {
  std::lock_guard lk(m_);
  return started_;
}

size_t BasicWaveIn::queuedCount() const {
  std::lock_guard lk(m_);
  return queue_.size();
}

bool BasicWaveIn::stopRequested() const {
  std::lock_guard lk(m_);
  return stop_;
}

WaveHeader* BasicWaveIn::frontHeader(bool wait) {
  std::unique_lock lk(m_);
  // With wait set, a stop request yields null even when headers remain queued.
  if (wait) cv_.wait(lk, [this] { return stop_ || !queue_.empty(); });
  if (stop_ && wait) return nullptr;
  return queue_.empty() ? nullptr : queue_.front();
}

void BasicWaveIn::completeFront(bool postNow) {
  std::shared_ptr<Mailbox> box;
  {
    std::lock_guard lk(m_);
    if (queue_.empty()) return;
    WaveHeader* h = queue_.front();
    queue_.pop_front();
    h->flags = (h->flags & ~hdr_inqueue) | hdr_done;
    box = mailbox_;
    if (!box || !box->onData) return;
    std::lock_guard bl(box->m);
    box->done.push_back(h);
    // held marks headers that wait for postCompleted, and posted means a mailbox call is already
    // queued that will take everything in done.
    if (!postNow) {
      box->held = true;
      return;
    }
    box->held = false;
    if (box->posted) return;  // the call already on its way takes this one too
    box->posted = true;
  }
  postMailbox(box);
}

void BasicWaveIn::postCompleted() {
  std::shared_ptr<Mailbox> box;
  {
    std::lock_guard lk(m_);
    box = mailbox_;
    if (!box) return;
    std::lock_guard bl(box->m);
    // Only headers held back by completeFront(false) are posted here.
    if (!box->held) return;
    box->held = false;
    if (box->posted || box->done.empty()) return;
    box->posted = true;
  }
  postMailbox(box);
}

// One wake-up of the receiver's thread for every header done meanwhile.
void BasicWaveIn::postMailbox(const std::shared_ptr<Mailbox>& box) {
  post([box] {
    std::deque<WaveHeader*> done;
    {
      std::lock_guard bl(box->m);
      done.swap(box->done);
      // posted is cleared together with the swap, so a header completed after this starts a new
      // posted call.
      box->posted = false;
    }
    for (WaveHeader* h : done) box->onData(h);
  });
}

}  // namespace tl::wavein
