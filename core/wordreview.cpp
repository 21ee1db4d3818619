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

// A whole number of 1 to 9 digits.
bool digits(std::string_view s, int& v) {
  if (s.empty() || s.size() > 9) return false;
  v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  return true;
}

// The fields of a line the due check needs, for a line of plain fields (no
// '"' and no byte at or below " ", where the comma-text rule is a split at
// ","): false when the line needs the full reader.  *record is whether the
// line is a record as wordread reads it.
bool plainFields(std::string_view line, bool& record, std::string_view& work, int& level, Stamp& when) {
  for (char c : line)
    if (c == '"' || (unsigned char)c <= ' ') return false;
  std::string_view f[8];
  size_t n = 0, start = 0;
  for (size_t i = 0; i <= line.size() && n < 8; ++i)
    if (i == line.size() || line[i] == ',') {
      f[n++] = line.substr(start, i - start);
      start = i + 1;
    }
  int slot = 0;
  record = n == 8 && f[1].size() >= 3 && f[1].substr(0, 2) == "no" && digits(f[1].substr(2), slot) &&
           digits(f[7].substr(0, f[7].find(',')), level);
  if (!record) return true;
  const std::optional<Stamp> t = readDateTime(std::string(f[5]), std::string(f[6]));
  record = t.has_value();
  if (record) when = *t;
  work = f[0];
  return true;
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
    bool record = false;
    std::string_view work;
    int level = 0;
    Stamp when;
    if (!plainFields(file_.line(i), record, work, level, when) || (record && mode_ == Mode::CurrentWork && file_.utf8())) {
      const std::optional<Record> r = wordread(std::string(file_.line(i)));
      record = r && (mode_ != Mode::CurrentWork || (work_ && file_.toAnsi(r->work()) == *work_));
      if (record) level = r->level, when = r->when;
    } else if (record && mode_ == Mode::CurrentWork) {
      record = work_ && work == *work_;
    }
    if (!record) continue;
    const int64_t from = dueFrom(level, when);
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
  if (mode_ == Mode::CurrentWork && (!work_ || file_.toAnsi(r.work()) != *work_)) return false;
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

std::string Review::word() const { return record_ ? file_.toAnsi(record_->wordText()) : std::string(); }
std::string Review::translation() const { return record_ ? file_.toAnsi(record_->trans()) : std::string(); }
std::string Review::sentence() const {
  return record_ ? sentenceForDisplay(file_.toAnsi(record_->sentence())) : std::string();
}

std::string Review::workLabel() const {
  if (!record_) return {};
  std::string work = decodeWork(file_.toAnsi(record_->work()));
  const size_t dot = work.rfind('.');
  if (dot != std::string::npos) work.erase(dot);
  return work + " " + std::to_string((record_->slot + 1) / 2);
}

bool Review::isWork(const std::string& srtname) const {
  return record_ && !srtname.empty() &&
         file_.toAnsi(record_->work()) == encodeWork(cp::utf8ToAnsi(srtname));
}

std::optional<ttime> replayTime(const Lesson& L, const Review& r, int32_t backmore, bool mediumOpen) {
  if (!L.srtloaded || !mediumOpen || r.atEnd() || !r.isWork(L.srtname)) return std::nullopt;
  const int32_t slot = r.slot();
  if (!L.validSlot(slot) || slot >= (int32_t)L.subtime.size()) return std::nullopt;
  const ttime t = L.subtime[slot] - (ttime)backmore * 10;
  return t < 0 ? 0 : t;
}

}  // namespace tl::word
