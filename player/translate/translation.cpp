#include "player/translate/translation.h"

#include <QTimer>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "player/lessonmodel.h"

using namespace tl;

// An on-demand request on a thread of its own.  What the thread uses is
// shared with it, so that a thread that outlives its bounded wait at close
// (it never should: its transfer is aborted) reaches nothing that is gone.
struct TranslationService::Job {
  struct State {
    std::shared_ptr<http::Client> client;
    std::mutex m;
    std::condition_variable cv;
    bool finished = false;
  };
  std::shared_ptr<State> state = std::make_shared<State>();
  std::thread thread;
};

TranslationService::TranslationService(LessonModel* model, trans::Service service, QObject* parent,
                                       ClientFactory makeClient)
    : QObject(parent),
      model_(model),
      service_(std::move(service)),
      makeClient_(std::move(makeClient)),
      mailbox_(std::make_shared<Mailbox>(this)) {
  if (model_) {
    connect(model_, &LessonModel::changed, this, [this](Change what, int slot) {
      if (what == Change::Timing) updateTimes();
      if (what == Change::Texts) updateText(slot);
    });
  }
}

TranslationService::~TranslationService() {
  mailbox_->close();
  stop();
  reapJobs(true);
}

bool TranslationService::escapeinit(const std::string& path) { return trans::escapeinit(path, escape_); }

void TranslationService::transwordset() {
  if (!model_) return;
  Lesson& l = model_->lesson();
  trans::transwordset(l, escape_);
  // Without a service no worker runs: nothing is taken for one.
  start(service_.enabled() ? trans::copyForWorker(l, escape_) : trans::WorkerCopy{}, model_->loadNumber());
  // The load is done: what it freed on the way (the file's lines, the table
  // it replaced) goes back to the system instead of staying resident.
  malloc_trim(0);
}

TMyThread* TranslationService::makeWorker(trans::WorkerCopy copy, quint64 load) {
  std::shared_ptr<Mailbox> box = mailbox_;
  auto* w = new TMyThread(std::move(copy), service_, load, makeClient_(),
                          [this, box](quint64 ld, const trans::WorkerResult& r) {
                            box->post([this, ld, r] { land(ld, r); });
                          });
  w->inputs().autosnt = autosnt_;
  w->inputs().autoword = autoword_;
  w->inputs().cursub = cursub_;
  w->inputs().nowpos = nowpos_;
  const quint64 serial = ++serial_;
  serials_[w] = serial;
  connect(w, &QThread::finished, this, [this, serial] { workerEnded(serial); });
  workers_.push_back(w);
  transthread_ = w;
  w->start();
  return w;
}

void TranslationService::start(trans::WorkerCopy copy, quint64 loadNumber) {
  if (transthread_) transthread_->stop();
  transthread_ = nullptr;
  lastLoad_ = loadNumber;
  if (!service_.enabled()) {
    lastCopy_ = {};
    return;
  }
  lastCopy_ = copy;  // shares the times and texts with the worker
  makeWorker(std::move(copy), loadNumber);
}

void TranslationService::startExtra() {
  if (!service_.enabled()) return;
  makeWorker(lastCopy_, lastLoad_);
}

void TranslationService::setPosition(int32_t cursub, ttime nowpos) {
  cursub_ = cursub;
  nowpos_ = nowpos;
  for (TMyThread* w : workers_) {
    w->inputs().cursub = cursub;
    w->inputs().nowpos = nowpos;
  }
}

void TranslationService::setSwitches(bool autosnt, bool autoword) {
  autosnt_ = autosnt;
  autoword_ = autoword;
  for (TMyThread* w : workers_) {
    w->inputs().autosnt = autosnt;
    w->inputs().autoword = autoword;
  }
}

void TranslationService::updateTimes() {
  if (!model_) return;
  if (workers_.empty() && !lastCopy_.subtime) return;
  // One copy of the times, shared by the workers and the last copy.
  auto t = std::make_shared<const std::vector<ttime>>(model_->lesson().subtime);
  if (t->size() == lastCopy_.timeCount()) lastCopy_.subtime = t;
  for (TMyThread* w : workers_)
    if (w->loadNumber() == model_->loadNumber()) w->inputs().setTimes(t);
}

void TranslationService::updateText(int slot) {
  if (!model_) return;
  const Lesson& l = model_->lesson();
  if (slot <= 0 || slot >= int(l.subtext.size())) return;
  if (size_t(slot) < lastCopy_.slotCount()) lastCopy_.edited[slot] = l.subtext[slot];
  // A translation already shown stays until the next load.
  if (slot < int(l.jasnt.size()) && !l.jasnt[slot].empty()) return;
  for (TMyThread* w : workers_)
    if (w->loadNumber() == model_->loadNumber()) w->inputs().setText(slot, l.subtext[slot]);
}

void TranslationService::stop(int waitMs) {
  for (TMyThread* w : workers_) w->stop();
  for (TMyThread* w : workers_) {
    if (w->wait(QDeadlineTimer(waitMs))) {
      delete w;
    } else {
      // Still in a transfer that would not end: leave it running alone; it
      // reaches nothing of ours any more (the mailbox is closed by then or
      // the results are of an old load).
      w->setParent(nullptr);
      disconnect(w, nullptr, this, nullptr);
      connect(w, &QThread::finished, w, &QObject::deleteLater);
    }
  }
  workers_.clear();
  serials_.clear();
  transthread_ = nullptr;
}

void TranslationService::MyThreadDone() { emit logLine(QString::fromUtf8("翻訳処理終了")); }

void TranslationService::workerEnded(quint64 serial) {
  MyThreadDone();
  // The worker may already be gone (stop() deletes what it waited for): it
  // is found by its serial number, never through its pointer.
  auto it = std::find_if(workers_.begin(), workers_.end(), [&](TMyThread* w) {
    auto s = serials_.find(w);
    return s != serials_.end() && s->second == serial;
  });
  if (it == workers_.end()) return;
  TMyThread* w = *it;
  workers_.erase(it);
  serials_.erase(w);
  if (transthread_ == w) transthread_ = nullptr;
  w->deleteLater();
}

void TranslationService::land(quint64 load, const trans::WorkerResult& r) {
  if (!model_ || load != model_->loadNumber()) return;
  Lesson& l = model_->lesson();
  if (r.slot <= 0 || r.slot >= l.subcount) return;
  if (r.kind == trans::WorkerResult::Word) {
    if (r.slot >= int(l.jawd.size())) return;
    auto& list = l.jawd[r.slot];
    if (r.index < 0 || r.index >= int(list.size()) || list[r.index] != r.before) return;
    list[r.index] = r.text;
  } else {
    if (r.slot >= int(l.jasnt.size()) || !l.jasnt[r.slot].empty()) return;
    // Made from a text edited since: the worker asks again with the new one.
    if (r.slot >= int(l.subtext.size()) || r.source != l.subtext[r.slot]) return;
    l.jasnt[r.slot] = r.text;
  }
  model_->announce(Change::Translations, r.slot);
}

void TranslationService::runJob(std::function<void(http::Client&)> body) {
  reapJobs(false);
  auto job = std::make_unique<Job>();
  job->state->client = std::shared_ptr<http::Client>(makeClient_());
  job->thread = std::thread([st = job->state, body = std::move(body)] {
    body(*st->client);
    std::lock_guard<std::mutex> lock(st->m);
    st->finished = true;
    st->cv.notify_all();
  });
  jobs_.push_back(std::move(job));
}

void TranslationService::reapJobs(bool all, int waitMs) {
  if (all)
    for (auto& j : jobs_) j->state->client->abort();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  for (auto it = jobs_.begin(); it != jobs_.end();) {
    Job::State& st = *(*it)->state;
    bool finished;
    {
      std::unique_lock<std::mutex> lock(st.m);
      finished = all ? st.cv.wait_until(lock, deadline, [&] { return st.finished; }) : st.finished;
    }
    if (finished) {
      (*it)->thread.join();
      it = jobs_.erase(it);
    } else if (all) {
      // A transfer that would not end: it runs out alone on what it shares.
      (*it)->thread.detach();
      it = jobs_.erase(it);
    } else {
      ++it;
    }
  }
}

void TranslationService::trans(const std::string& text932, std::function<void(const std::string&)> done) {
  if (!service_.enabled() || !makeClient_) {
    QTimer::singleShot(0, this, [done] { done(std::string()); });
    return;
  }
  std::shared_ptr<Mailbox> box = mailbox_;
  const trans::Service s = service_;
  runJob([box, s, text932, done](http::Client& c) {
    const trans::Reply r = trans::translate(c, s, text932, trans::kOnDemandConnectMs, trans::kOnDemandTotalMs);
    const std::string out = r.outcome == trans::Outcome::Translated ? r.text : std::string();
    box->post([done, out] { done(out); });
  });
}

void TranslationService::probeOnce() {
  if (!service_.enabled() || !makeClient_) return;
  const trans::Service s = service_;
  runJob([s](http::Client& c) {
    http::Request rq;
    rq.url = trans::probeUrl(s);
    rq.connectTimeoutMs = trans::kOnDemandConnectMs;
    rq.totalTimeoutMs = trans::kOnDemandTotalMs;
    rq.maxBodyBytes = trans::kReplyCap;
    c.get(rq);
  });
}

QString TranslationService::libraryVersion() { return QString::fromStdString(http::libraryVersion()); }
