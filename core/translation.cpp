/*
 * Fetches machine translations of subtitle words and sentences: a stop-word list, URL building for
 * the configured service, reply handling and a background worker. wordEntries turns each run of
 * more than three ASCII letters into an entry "nts" + three-digit offset + word, and the worker
 * replaces such an entry with the offset followed by its translation. The worker starts from a
 * WorkerCopy of the table held in shared read-only objects and learns of later changes only
 * through WorkerInputs, whose queues are guarded by a mutex. TransWorker::run repeats pass() until
 * a stop is requested; each pass handles cues from the current one onward, hands results to the
 * deliver callback and backs off after failed requests.
 */
#include "core/translation.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <utility>
#include <cstdio>
#include <cstdlib>

#include "core/srtread.h"
#include "platform/codepage/ascii.h"
#include "platform/codepage/codepage.h"
#include "platform/paths/files.h"
#include "platform/registry/registry.h"

namespace tl::trans {

// ---- stop words --------------------------------------------------------------

void EscapeList::load(std::string_view bytes) {
  // Splits on LF and drops a trailing CR; empty lines are skipped and duplicates kept. Every word
  // is lowercased in ASCII and the list is sorted so that contains can binary-search it.
  words_.clear();
  size_t from = 0;
  while (from < bytes.size()) {
    size_t end = bytes.find('\n', from);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = bytes.substr(from, end - from);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty()) words_.push_back(cp::lowerAscii(line));
    // Moves past the LF; after the last line this goes beyond size and ends the loop.
    from = end + 1;
  }
  std::sort(words_.begin(), words_.end());
}

bool EscapeList::contains(std::string_view word) const {
  // The word is folded the same way as the list, so the match ignores ASCII case.
  return std::binary_search(words_.begin(), words_.end(), cp::lowerAscii(word));
}

// When the file cannot be read the list is left empty, so contains is false for every word.
bool escapeinit(const std::string& path, EscapeList& list) {
  std::string bytes;
  if (!paths::readFile(path, bytes)) {
    list.load({});
    return false;
  }
  list.load(bytes);
  return true;
}

// ---- requests ------------------------------------------------------------------

std::string queryEncode(std::string_view bytes) {
  // Letters, digits and *@._-$!'() pass through unchanged, a space becomes '+', and every other
  // byte becomes %XX in upper-case hex; "a b&" gives "a+b%26", and a 932 byte 0x82 gives "%82".
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 3);
  for (unsigned char c : bytes) {
    if (asciiLetter(c) || (c >= '0' && c <= '9') || std::string_view("*@._-$!'()").find(char(c)) != std::string_view::npos) {
      out.push_back(char(c));
    } else if (c == ' ') {
      out.push_back('+');
    } else {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    }
  }
  return out;
}

// Allows letters, digits, '.', '-', ':' and brackets, up to 255 bytes; any other byte such as '/',
// '@' or a space refuses the whole host.
bool validHost(std::string_view host) {
  if (host.empty() || host.size() > 255) return false;
  for (char c : host)
    if (!(asciiLetter(static_cast<unsigned char>(c)) || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
          c == ':' || c == '[' || c == ']'))
      return false;
  return true;
}

// Registry values come first and the environment overrides them. Validation runs after both, so an
// invalid host from either source ends up empty, and an empty appId falls back to kDefaultAppId.
Service readService(const reg::Hive& hive) {
  Service s;
  std::string v;
  if (hive.getString(kServiceKey, "host", v)) s.host = v;
  if (hive.getString(kServiceKey, "appid", v)) s.appId = v;
  if (const char* e = std::getenv("TALLISEN_TRANS_HOST")) s.host = e;
  if (const char* e = std::getenv("TALLISEN_TRANS_APPID")) s.appId = e;
  if (!validHost(s.host)) s.host.clear();
  if (s.appId.empty()) s.appId = kDefaultAppId;
  return s;
}

// Only appId and the text are query-encoded; host and path go in as they are, and the languages
// are always en to ja.
std::string translateUrl(const Service& s, std::string_view text932) {
  return "http://" + s.host + kPath + "?appId=" + queryEncode(s.appId) + "&from=en&to=ja&text=" +
         queryEncode(text932);
}

// Asks for a translation of the fixed text "a".
std::string probeUrl(const Service& s) {
  return "http://" + s.host + kPath + "?appId=" + queryEncode(s.appId) + "&text=a&from=en&to=ja";
}

// ---- replies ---------------------------------------------------------------------

std::string fitTranslation(std::string text932) {
  // Cuts at a character boundary: when the limit falls between a lead byte and its trail byte,
  // both bytes are dropped.
  size_t end = 0;
  while (end < text932.size()) {
    const size_t n = cp::isLeadByte((unsigned char)text932[end]) && end + 1 < text932.size() ? 2 : 1;
    if (end + n > kTranslationBytes) break;
    end += n;
  }
  text932.resize(end);
  return text932;
}

// Tags go by the subtitle text's own rule (core/srtread.h).
std::string replyText(std::string_view utf8Body) { return fitTranslation(tl::tagdel(cp::utf8ToAnsi(utf8Body))); }

// A success with an empty or oversized body ends as Done with no text. A failure is retried only
// when there was no answer, a 5xx status or 429; a body that was too large and every other status
// give up.
Reply handleReply(const http::Response& r) {
  Reply out;
  if (r.ok) {
    if (r.body.empty()) {
      out.outcome = Outcome::Done;
    } else if (r.body.size() > kReplyCap) {
      out.outcome = Outcome::Done;
    } else {
      out.outcome = Outcome::Translated;
      out.text = replyText(r.body);
    }
    return out;
  }
  if (r.tooLarge) out.outcome = Outcome::Done;
  else if (!r.answered || r.status >= 500 || r.status == 429) out.outcome = Outcome::Retry;
  else out.outcome = Outcome::Done;
  return out;
}

Reply translate(http::Client& client, const Service& s, std::string_view text932, int connectMs,
                int totalMs, const std::string& connection) {
  // With the service disabled, no request is made.
  if (!s.enabled()) return Reply{Outcome::Done, {}};
  http::Request rq;
  rq.url = translateUrl(s, text932);
  rq.connection = connection;
  rq.connectTimeoutMs = connectMs;
  rq.totalTimeoutMs = totalMs;
  // The client is told the same cap that handleReply applies to the body.
  rq.maxBodyBytes = kReplyCap;
  return handleReply(client.get(rq));
}

// ---- word entries -------------------------------------------------------------------

std::vector<std::string> wordEntries(std::string_view subtext, const EscapeList& escape) {
  std::vector<std::string> out;
  size_t start = 0, len = 0;
  for (size_t j = 0; j < subtext.size(); ++j) {
    if (asciiLetter(static_cast<unsigned char>(subtext[j]))) {
      if (len == 0) start = j;
      ++len;
      continue;
    }
    if (len > 3 && start <= size_t(kMaxEntryOffset)) {
      const std::string_view word = subtext.substr(start, len);
      if (!escape.contains(word)) {
        char off[8];
        // The offset is padded to three digits: a word at byte 7 gives "nts007" + word.
        std::snprintf(off, sizeof off, "%.3d", int(start));
        out.push_back("nts" + std::string(off) + std::string(word));
      }
    }
    len = 0;
  }
  return out;
}

// jawd and jasnt are reset to one empty entry per slot, and jasnt stays empty here; slots beyond
// subtext keep no words.
void transwordset(Lesson& l, const EscapeList& escape) {
  const size_t n = size_t(std::max<int32_t>(l.subcount, 0));
  l.jawd.assign(n, {});
  l.jasnt.assign(n, std::string());
  for (size_t i = 0; i < n && i < l.subtext.size(); ++i) {
    std::vector<std::string> e = wordEntries(l.subtext[i], escape);
    if (e.empty()) continue;
    // Held for the whole load: no room beyond the entries.
    if (e.capacity() > e.size()) e.shrink_to_fit();
    l.jawd[i] = std::move(e);
  }
}

// ---- the worker ---------------------------------------------------------------------

SlotTexts::SlotTexts(const std::vector<std::string>& texts) {
  size_t total = 0;
  for (const std::string& t : texts) total += t.size();
  // Offsets are 32 bits: a table of more text than that (far beyond any
  // loadable file) keeps what fits and gives the rest as empty texts.
  bytes_.reserve(std::min<size_t>(total, UINT32_MAX));
  ends_.reserve(texts.size());
  for (const std::string& t : texts) {
    if (bytes_.size() + t.size() <= UINT32_MAX) bytes_ += t;
    ends_.push_back(uint32_t(bytes_.size()));
  }
}

// A text edited after the copy was made takes precedence over the snapshot.
std::string_view WorkerCopy::text(size_t slot) const {
  if (auto it = edited.find(int32_t(slot)); it != edited.end()) return it->second;
  return slot < slotCount() ? (*subtext)[slot] : std::string_view();
}

// Entries are computed on first use and cached; a slot beyond the snapshot caches an empty list.
std::vector<std::string>& WorkerCopy::words(int32_t slot) {
  auto [it, fresh] = jawd.try_emplace(slot);
  if (fresh && size_t(slot) < slotCount()) {
    static const EscapeList none;
    it->second = wordEntries((*subtext)[size_t(slot)], escape ? *escape : none);
  }
  return it->second;
}

// The vectors are copied into const shared objects, so the worker reads them without locking. Only
// non-empty jasnt entries are carried over, keyed by slot.
WorkerCopy copyForWorker(const Lesson& l, const EscapeList& escape) {
  WorkerCopy c;
  c.subtime = std::make_shared<const std::vector<ttime>>(l.subtime);
  c.subtext = std::make_shared<const SlotTexts>(l.subtext);
  c.escape = std::make_shared<const EscapeList>(escape);
  for (size_t i = 0; i < l.jasnt.size(); ++i)
    if (!l.jasnt[i].empty()) c.jasnt.emplace(int32_t(i), l.jasnt[i]);
  return c;
}

// A newer snapshot replaces one the worker has not taken yet.
void WorkerInputs::setTimes(std::shared_ptr<const std::vector<ttime>> t) {
  std::lock_guard<std::mutex> lock(m_);
  times_ = std::move(t);
}

// Each snapshot is taken once; null when none is waiting.
std::shared_ptr<const std::vector<ttime>> WorkerInputs::takeTimes() {
  std::lock_guard<std::mutex> lock(m_);
  return std::exchange(times_, nullptr);
}

void WorkerInputs::setText(int32_t slot, std::string text) {
  std::lock_guard<std::mutex> lock(m_);
  texts_.emplace_back(slot, std::move(text));
}

std::vector<std::pair<int32_t, std::string>> WorkerInputs::takeTexts() {
  std::lock_guard<std::mutex> lock(m_);
  std::vector<std::pair<int32_t, std::string>> t;
  t.swap(texts_);
  return t;
}

// The flag is set under the mutex, so a sleeper cannot check it, miss the store and then block
// until its timeout.
void WorkerInputs::requestStop() {
  {
    std::lock_guard<std::mutex> lock(m_);
    stop_.store(true);
  }
  cv_.notify_all();
}

// True when the whole time passed, false when a stop cut the sleep short.
bool WorkerInputs::sleepMs(uint64_t ms) {
  std::unique_lock<std::mutex> lock(m_);
  return !cv_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return stop_.load(); });
}

namespace {
class SteadyClock : public WorkerClock {
 public:
  // Milliseconds of the monotonic clock, so a change of the wall clock cannot move the backoff.
  uint64_t nowMs() override {
    return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count());
  }
  void sleepMs(uint64_t ms, WorkerInputs& in) override { in.sleepMs(ms); }
};
}  // namespace

WorkerClock& steadyClock() {
  static SteadyClock c;
  return c;
}

// The delay doubles from kBackoffFirstMs on each failure and stops at kBackoffMaxMs: first, twice,
// four times, and so on.
void Backoff::failed(uint64_t now) {
  delay_ = delay_ == 0 ? kBackoffFirstMs : std::min(delay_ * 2, kBackoffMaxMs);
  until_ = now + delay_;
}

TransWorker::TransWorker(WorkerCopy copy, WorkerInputs& in, http::Client& client, Service service,
                         WorkerClock& clock, std::function<void(const WorkerResult&)> deliver)
    : copy_(std::move(copy)),
      in_(in),
      client_(client),
      service_(std::move(service)),
      clock_(clock),
      deliver_(std::move(deliver)) {
  // Slots whose saved translation is non-empty count as done and are not requested again.
  sentenceDone_.assign(copy_.slotCount(), false);
  for (const auto& [slot, text] : copy_.jasnt)
    if (slot >= 0 && size_t(slot) < sentenceDone_.size()) sentenceDone_[size_t(slot)] = !text.empty();
}

// Blocks the calling thread until a stop is requested.
void TransWorker::run() {
  while (!in_.stopRequested()) pass();
}

// Waits 1 ms before each request, and the wait is cut short by a stop. A stop during the request
// returns false without touching the backoff. A Done reply counts as success but, unlike a
// Translated one, leaves the worker idle.
bool TransWorker::threadtrans(std::string_view text, Reply& out) {
  clock_.sleepMs(1, in_);
  out = translate(client_, service_, text, kWorkerConnectMs, kWorkerTotalMs, "keep-alive");
  if (in_.stopRequested()) return false;
  if (out.outcome == Outcome::Retry) {
    client_.reset();
    backoff_.failed(clock_.nowMs());
    return false;
  }
  backoff_.succeeded();
  if (out.outcome == Outcome::Translated) {
    lasttick_ = clock_.nowMs();
    idle_ = false;
  }
  return true;
}

// Uses copy_.text, so an edited cue is translated from its new text.
bool TransWorker::snttrans(int slot, Reply& out) { return threadtrans(copy_.text(size_t(slot)), out); }

// Used when the worker is idle to keep the connection warm and find out whether the service
// answers.
void TransWorker::probe() {
  http::Request rq;
  rq.url = probeUrl(service_);
  rq.connection = "keep-alive";
  rq.connectTimeoutMs = kWorkerConnectMs;
  rq.totalTimeoutMs = kWorkerTotalMs;
  rq.maxBodyBytes = kReplyCap;
  const http::Response r = client_.get(rq);
  if (in_.stopRequested()) return;
  const Reply reply = handleReply(r);
  if (reply.outcome == Outcome::Retry) {
    client_.reset();
    backoff_.failed(clock_.nowMs());
  } else {
    // Any answer shows the connection alive; the reply itself is ignored.
    backoff_.succeeded();
    lasttick_ = clock_.nowMs();
  }
}

void TransWorker::pass() {
  // A time snapshot is accepted only when its length matches the current one.
  if (auto t = in_.takeTimes(); t && t->size() == copy_.timeCount()) copy_.subtime = std::move(t);
  // An edited slot loses its stored translation and will be translated again; slot 0 and slots
  // beyond the copy are ignored.
  for (auto& [slot, text] : in_.takeTexts()) {
    if (slot <= 0 || size_t(slot) >= copy_.slotCount()) continue;
    copy_.edited[slot] = std::move(text);
    sentenceDone_[size_t(slot)] = false;
    copy_.jasnt.erase(slot);
  }
  // The pass counts as idle unless a request gets a translation back.
  idle_ = true;
  if (!service_.enabled()) {
    clock_.sleepMs(kIdleSleepMs, in_);
    return;
  }
  bool failed = false;
  const int n = int(std::min(copy_.timeCount(), copy_.slotCount()));
  static const std::vector<ttime> noTimes;
  const std::vector<ttime>& subtime = copy_.subtime ? *copy_.subtime : noTimes;
  const int cs = std::max(0, int(in_.cursub.load()));
  const ttime pos = in_.nowpos.load();
  for (int i = cs; i < n && !failed && !in_.stopRequested(); ++i) {
    if (!Lesson::isCue(i)) continue;
    // Both limits must be exceeded to stop, so a cue far ahead in time is still handled while it
    // lies within kLookAheadSlots of the current one.
    if (subtime[size_t(i)] - pos > kLookAheadTime && i - cs > kLookAheadSlots) break;
    if (in_.autoword.load() && i > 0) {
      // Only the first untranslated entry of a cue is handled in a pass.
      auto& list = copy_.words(i);
      auto it = std::find_if(list.begin(), list.end(), untranslated);
      if (it != list.end() && it->size() < 6) *it = "000";  // not an entry of ours: drop it
      else if (it != list.end()) {
        // A backoff still running stops the pass before any request is made.
        if (!backoff_.allowed(clock_.nowMs())) {
          failed = true;
          break;
        }
        Reply r;
        if (!threadtrans(std::string_view(*it).substr(6), r)) {
          failed = true;
          break;
        }
        WorkerResult res;
        res.kind = WorkerResult::Word;
        res.slot = i;
        res.index = int(it - list.begin());
        res.before = *it;
        // "nts012word" becomes "012" followed by the translation; before keeps the old entry for
        // the receiver.
        res.text = it->substr(3, 3) + r.text;
        *it = res.text;
        deliver_(res);
      }
    }
    if (in_.autosnt.load() && i > 0 && !sentenceDone_[size_t(i)]) {
      if (!backoff_.allowed(clock_.nowMs())) {
        failed = true;
        break;
      }
      Reply r;
      if (!snttrans(i, r)) {
        failed = true;
        break;
      }
      sentenceDone_[size_t(i)] = true;
      // An empty translation is stored and marked done as well, so it is not asked for again, but
      // only a non-empty one is delivered.
      copy_.jasnt[i] = r.text;
      if (!r.text.empty()) {
        WorkerResult res;
        res.kind = WorkerResult::Sentence;
        res.slot = i;
        res.text = r.text;
        res.source = std::string(copy_.text(size_t(i)));
        deliver_(res);
      }
      // At most one sentence request per pass, so inputs and the current cue are read again before
      // the next one.
      break;
    }
  }
  if (in_.stopRequested()) return;
  // During a backoff the worker sleeps out the rest of it, at least 1 ms. After a translation it
  // returns at once to keep going. When idle it probes if it has never succeeded or the last
  // success is older than kProbeAfterMs, and otherwise sleeps.
  const uint64_t now = clock_.nowMs();
  if (!backoff_.allowed(now)) {
    clock_.sleepMs(std::max<uint64_t>(backoff_.waitMs(now), 1), in_);
    return;
  }
  if (!idle_ || failed) return;
  if (!lasttick_ || now - *lasttick_ > kProbeAfterMs) probe();
  else clock_.sleepMs(kIdleSleepMs, in_);
}

}  // namespace tl::trans
