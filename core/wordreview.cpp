#include "core/wordreview.h"

#include <algorithm>

#include "core/worddue.h"
#include "platform/codepage/codepage.h"

namespace tl::word {

namespace {

// The minute a moment falls in (rounded down): a line whose due minute is
// later than now's is surely not due; any other is checked in full.
int32_t minuteOf(int64_t seconds) {
  const int64_t m = seconds >= 0 ? seconds / 60 : -((-seconds + 59) / 60);
  return (int32_t)std::clamp<int64_t>(m, INT32_MIN, INT32_MAX - 1);
}

}  // namespace

bool Review::start(const std::string& path, Mode mode, const std::string& currentWork, std::string* err) {
  release();
  WordLines f;
  if (!readWordLines(path, f, err)) return false;
  const std::string& text = f.text;
  const bool utf8 = f.utf8();
  std::stable_sort(f.at.begin(), f.at.end(), [&](const auto& a, const auto& b) {
    return foldedLess(std::string_view(text).substr(a.first, a.second),
                      std::string_view(text).substr(b.first, b.second), utf8);
  });
  file_ = std::move(f);
  path_ = path;
  mode_ = mode;
  if (!currentWork.empty()) work_ = encodeWork(cp::utf8ToAnsi(currentWork));
  // When each line comes due, read once here, so that moving on to the next
  // due record reads no line it passes over.
  dueAt_.assign(file_.size(), INT32_MAX);
  for (size_t i = 0; i < file_.size(); ++i) {
    const std::optional<Record> r = wordread(std::string(file_.line(i)));
    if (!r || (mode_ == Mode::CurrentWork && (!work_ || toAnsi(r->work()) != *work_))) continue;
    const int64_t from = dueFrom(r->level, r->when);
    dueAt_[i] = from == INT64_MAX ? INT32_MAX : minuteOf(std::min<int64_t>(from, (int64_t)(INT32_MAX - 1) * 60));
  }
  loaded_ = true;
  return true;
}

void Review::release() {
  file_ = WordLines{};
  path_.clear();
  work_.reset();
  loaded_ = false;
  pos_ = -1;
  removed_ = 0;
  dueAt_.clear();
  dueAt_.shrink_to_fit();
  record_.reset();
  nextlevel_ = 0;
  changes_.clear();
}

std::string Review::text(size_t i) const { return std::string(file_.line(i)); }

bool Review::due(const Record& r, const Stamp& now) {
  if (mode_ == Mode::CurrentWork && (!work_ || toAnsi(r.work()) != *work_)) return false;
  Due d = reviewAt(r.level, r.when, now);
  if (d.due) nextlevel_ = d.nextlevel;
  return d.due;
}

bool Review::advance(const Stamp& now) {
  record_.reset();
  const int32_t at = minuteOf(stampSeconds(now));
  while (loaded_ && pos_ + 1 < (int)file_.size()) {
    ++pos_;
    if (dueAt_[(size_t)pos_] > at) continue;  // surely not due yet
    std::optional<Record> r = wordread(text((size_t)pos_));
    if (r && due(*r, now)) {
      record_ = std::move(r);
      return true;
    }
  }
  return false;
}

bool Review::ok(const Stamp& now) {
  if (record_) {
    record_->fields[7] = std::to_string(nextlevel_);
    changes_.push_back({text((size_t)pos_), joinCommaText(record_->fields)});
  }
  return advance(now);
}

bool Review::remove(const Stamp& now) {
  if (record_) {
    changes_.push_back({text((size_t)pos_), std::nullopt});
    ++removed_;
  }
  return advance(now);
}

bool Review::save(std::string* err) {
  if (!loaded_) return true;
  if (!saveChangesOver(path_, file_, changes_, err)) return false;
  release();
  return true;
}

std::string Review::word() const { return record_ ? toAnsi(record_->wordText()) : std::string(); }
std::string Review::translation() const { return record_ ? toAnsi(record_->trans()) : std::string(); }
std::string Review::sentence() const {
  return record_ ? sentenceForDisplay(toAnsi(record_->sentence())) : std::string();
}

std::string Review::workLabel() const {
  if (!record_) return {};
  std::string work = decodeWork(toAnsi(record_->work()));
  const size_t dot = work.rfind('.');
  if (dot != std::string::npos) work.erase(dot);
  return work + " " + std::to_string((record_->slot + 1) / 2);
}

bool Review::isWork(const std::string& srtname) const {
  return record_ && !srtname.empty() &&
         toAnsi(record_->work()) == encodeWork(cp::utf8ToAnsi(srtname));
}

std::optional<ttime> replayTime(const Lesson& L, const Review& r, int32_t backmore, bool mediumOpen) {
  if (!L.srtloaded || !mediumOpen || r.atEnd() || !r.isWork(L.srtname)) return std::nullopt;
  const int32_t slot = r.slot();
  if (!L.validSlot(slot) || slot >= (int32_t)L.subtime.size()) return std::nullopt;
  const ttime t = L.subtime[slot] - (ttime)backmore * 10;
  return t < 0 ? 0 : t;
}

}  // namespace tl::word
