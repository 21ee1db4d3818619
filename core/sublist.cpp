/*
 * Computes the list's cell texts, its sort order, the text search and the changes a row can make,
 * all read from and written to the Lesson's per-slot vectors. Cue n sits at slot 2n-1 (cueStart),
 * and a non-cue slot belongs to the cue one slot above it, so gap-row cells and sort keys look
 * that cue up as the owner. Each accessor checks the slot against subcount and against the vector
 * it reads, so a vector shorter than the table gives an empty cell or a refusal instead of an
 * out-of-range read. Edits turn on srtdirty and/or flgdirty and leave it to the caller to act on
 * them.
 */
#include "core/sublist.h"

#include <algorithm>
#include <cmath>
#include <climits>
#include <cstdio>

#include "core/srtread.h"
#include "core/timetext.h"
#include "platform/codepage/ascii.h"
#include "platform/codepage/codepage.h"

namespace tl {

const char* const kSubHeaders[kSubCols] = {"No", "時間", "字幕", "ｽﾀｰ", "ｸﾘｱ", "ｼｰﾝ", "index"};

namespace {

const char kStar932[] = "\x81\x99";  // "☆"

// True only for a cue slot that lies below subcount and inside subtext; slot 0 is refused even
// when isCue would accept it.
bool cueOf(const Lesson& l, int64_t slot) {
  return slot >= 1 && Lesson::isCue(slot) && slot < l.subcount && slot < (int64_t)l.subtext.size();
}

// Strips every byte at or below the space, control bytes included, from both ends; an input that
// is all blanks gives an empty string.
std::string trimmed(std::string_view s) {
  size_t a = 0, b = s.size();
  while (a < b && (unsigned char)s[a] <= ' ') ++a;
  while (b > a && (unsigned char)s[b - 1] <= ' ') --b;
  return std::string(s.substr(a, b - a));
}

}  // namespace

// Only the first line end turns into a blank; later line ends are dropped without one, so
// "A\r\nB\r\nC" gives "A BC".
std::string cueLine(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  // First line.
  while (i < text.size() && text[i] != '\r' && text[i] != '\n') out += text[i++];
  // No line end at all: the text is already a single line.
  if (i >= text.size()) return out;
  // Its line end.
  if (text[i] == '\r') ++i;
  if (i < text.size() && text[i] == '\n') ++i;
  // The text ends right after its first line end, so no trailing blank is added.
  if (i >= text.size()) return out;
  out += ' ';
  for (; i < text.size(); ++i)
    if (text[i] != '\r' && text[i] != '\n') out += text[i];
  return out;
}

// Only the first LF is skipped and j still indexes flg by byte position; for "Ab\r\nCd\r\n" the
// seven marks stand for A, b, CR, C, d, CR, LF, and the CR's mark falls under the blank that
// cueLine puts in its place.
std::string markLine(std::string_view text, const FlagRow& flg) {
  std::string out;
  out.reserve(text.size());
  bool skipped = false;
  for (size_t j = 0; j < text.size(); ++j) {
    if (!skipped && text[j] == '\n') {
      skipped = true;
      continue;
    }
    // Bytes past the end of the flag row are shown as flg_out, a blank.
    const int32_t f = j < flg.size() ? (int32_t)flg[j] : (int32_t)flg_out;
    switch (f) {
      case flg_open: out += '.'; break;
      case flg_closed: out += '*'; break;
      case flg_hinted: out += '_'; break;
      case flg_reclosed: out += '#'; break;
      case flg_out: out += ' '; break;
      default: out += '?'; break;
    }
  }
  return out;
}

// A scene top outside 0..subcount-1 is skipped and a missing sceneflg entry counts as not cleared;
// when two scenes share a top, the later one wins.
std::vector<char> sceneMarks(const Lesson& l) {
  std::vector<char> m((size_t)std::max(l.subcount, 0), 0);
  for (size_t j = 0; j < l.scenetop.size(); ++j) {
    const int32_t s = l.scenetop[j];
    if (s < 0 || s >= (int32_t)m.size()) continue;
    m[s] = (j < l.sceneflg.size() && l.sceneflg[j]) ? 'o' : 'x';
  }
  return m;
}

std::string subCell(const Lesson& l, int32_t slot, int col, bool dicMode, char sceneMark) {
  if (slot < 1 || slot >= l.subcount) return {};
  const bool cue = Lesson::isCue(slot);
  const int32_t owner = cue ? slot : slot - 1;  // the cue of the row pair
  switch (col) {
    case kColNo:
      // Cue slot 5 shows number 3; gap rows show no number.
      return cue ? std::to_string((slot + 1) / 2) : std::string();
    case kColTime:
      return slot < (int32_t)l.subtime.size() ? sec2str_4(l.subtime[slot]) : std::string();
    case kColText:
      if (cue) return slot < (int32_t)l.subtext.size() ? cueLine(l.subtext[slot]) : std::string();
      if (dicMode)
        return owner < (int32_t)l.subtext.size() && owner < (int32_t)l.subflg.size()
                   ? markLine(l.subtext[owner], l.subflg[owner])
                   : std::string();
      return owner < (int32_t)l.submemo.size() ? l.submemo[owner] : std::string();
    case kColStar:
      // Uses the sort's own key, so the star the list shows matches the star order.
      return sortKey(l, slot, kColStar) ? std::string(kStar932) : std::string();
    case kColClear:
      return std::string(1, (char)sortKey(l, slot, kColClear));
    case kColScene:
      return sceneMark ? std::string(1, sceneMark) : std::string();
    case kColIndex: {
      char buf[16];
      // The index is padded to width four, e.g. slot 7 gives "   7".
      std::snprintf(buf, sizeof buf, "%4d", (int)slot);
      return buf;
    }
    default:
      return {};
  }
}

// The cue's value decides for both rows of a pair. Star counts only the value 1, and a missing
// entry gives 0 or 'x'. Because 'x' (120) is above 'o' (111), a descending sort puts rows that are
// not cleared first.
int sortKey(const Lesson& l, int32_t slot, int col) {
  const int32_t owner = Lesson::isCue(slot) ? slot : slot - 1;
  if (col == kColStar) return owner >= 0 && owner < (int32_t)l.substar.size() && l.substar[owner] == 1 ? 1 : 0;
  // clear
  return owner >= 0 && owner < (int32_t)l.subclear.size() && l.subclear[owner] != 0 ? 'o' : 'x';
}

// Rows before `from` keep their places. Each key is computed once, and the stable sort keeps equal
// keys in their earlier order, so a cue row and its gap row stay next to each other.
void GridSort(const Lesson& l, std::vector<int32_t>& rows, int col, size_t from) {
  if (from >= rows.size()) return;
  // Keys once per row, then a stable sort of (key, slot) pairs.
  std::vector<std::pair<int, int32_t>> keyed;
  keyed.reserve(rows.size() - from);
  for (size_t i = from; i < rows.size(); ++i) keyed.emplace_back(sortKey(l, rows[i], col), rows[i]);
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (size_t i = 0; i < keyed.size(); ++i) rows[from + i] = keyed[i].second;
}

// A subcount of 0 or 1 gives an empty order.
std::vector<int32_t> slotOrder(const Lesson& l) {
  std::vector<int32_t> r((size_t)std::max(l.subcount - 1, 0));
  for (size_t i = 0; i < r.size(); ++i) r[i] = (int32_t)i + 1;
  return r;
}

// The needle is folded once and each text byte is folded as it is compared. The scan is bounded by
// subcount and by subtext, and a start below 0 is treated as 0.
FindResult wordfind(const Lesson& l, int64_t start, std::string_view needle) {
  FindResult r;
  if (needle.empty()) {
    r.report = "検索単語が入力されていません";
    return r;
  }
  const std::string n = cp::lowerAscii(needle);
  const int64_t last = std::min<int64_t>(l.subcount, (int64_t)l.subtext.size());
  for (int64_t i = std::max<int64_t>(start, 0); i < last; ++i) {
    const std::string& t = l.subtext[i];
    // A text shorter than the needle cannot hold it.
    if (t.size() < n.size()) continue;
    for (size_t p = 0; p + n.size() <= t.size();) {
      bool hit = true;
      for (size_t k = 0; k < n.size(); ++k)
        if (cp::lowerAscii(t[p + k]) != n[k]) {
          hit = false;
          break;
        }
      if (hit) {
        r.found = true;
        r.slot = (int32_t)i;
        r.pos = (int32_t)p + 1;
        r.report = std::to_string(i) + "行目" + std::to_string(p + 1) + "文字目に指定文字列を見つけました";
        return r;
      }
      // Step by whole characters, so a match never starts inside one.
      p += (cp::isLeadByte((unsigned char)t[p]) && p + 1 < t.size()) ? 2 : 1;
    }
  }
  // Converted because the needle is in 932 and the report is UTF-8.
  r.report = cp::ansiToUtf8(needle) + "は見つかりませんでした";
  return r;
}

// A text equal to the list's own rendering is not parsed, so committing an untouched cell never
// stores a value re-read from its display form.
TimeEdit readTimeCell(const Lesson& l, int32_t slot, std::string_view text) {
  TimeEdit e;
  if (slot < 0 || slot >= l.subcount || slot >= (int32_t)l.subtime.size()) return e;
  const std::string t = trimmed(text);
  if (t == sec2str_4(l.subtime[slot])) return e;  // the list's own text: unchanged
  std::string err;
  const ttime v = strtotime(t, &err);
  if (!err.empty()) {
    e.message = err;
    return e;
  }
  // A text that parses to the stored time changes nothing either.
  if (v == l.subtime[slot]) return e;
  e.changed = true;
  e.value = v;
  return e;
}

// A slot outside subtime is ignored; any stored time turns both dirty flags on.
void storeTime(Lesson& l, int32_t slot, ttime t) {
  if (slot < 0 || slot >= (int32_t)l.subtime.size()) return;
  l.subtime[slot] = t;
  l.srtdirty = true;
  l.flgdirty = true;
}

// ttime counts 10000 units per second. For a row time of 125000 (12.5 s) and a position of 10 s
// (100000), the row lies ahead, so the displayed cue is used. The result is clamped to
// 0..subcount-1.
int32_t syncFrom(const Lesson& l, int32_t slot, double positionSeconds) {
  int32_t from = Lesson::isCue(slot) ? slot : slot - 1;
  if (slot >= 0 && slot < (int32_t)l.subtime.size() && (double)l.subtime[slot] > positionSeconds * 10000.0)
    from = l.cursub;
  return std::clamp(from, 0, std::max(l.subcount - 1, 0));
}

// Rounded to the nearest unit: t = 125000 at a position of 10 s gives -25000.
ttime syncDelta(ttime t, double positionSeconds) {
  return (ttime)std::nearbyint(positionSeconds * 10000.0 - (double)t);
}

// backmore is in milliseconds, 10 units each: a time of 50000 with backmore 700 gives 43000.
ttime jumpTime(const Lesson& l, int32_t slot, int32_t backmore) {
  if (slot < 0 || slot >= (int32_t)l.subtime.size()) return 0;
  const ttime t = l.subtime[slot] - (ttime)backmore * 10;
  return t < 0 ? 0 : t;
}

bool toggleStar(Lesson& l, int32_t slot) {
  if (!cueOf(l, slot)) return false;
  // Grows a short star vector to the full table; cueOf has already made slot < subcount, so the
  // index below is in range.
  if ((int32_t)l.substar.size() <= slot) l.substar.resize((size_t)l.subcount, 0);
  l.substar[slot] = l.substar[slot] == 0 ? 1 : 0;
  l.flgdirty = true;
  return true;
}

// Accepts gap slots too, and sets no dirty flag itself.
bool dicxsub(Lesson& l, int32_t slot) {
  if (slot < 0 || slot >= l.subcount || slot >= (int32_t)l.subflg.size()) return false;
  for (auto& f : l.subflg[slot]) f = flg_out;
  return true;
}

// The memo is kept under the cue index gapSlot-1, so slot 2 is the first gap that can take one.
// Returns false when the text is unchanged, so nothing is marked dirty.
bool storeMemo(Lesson& l, int32_t gapSlot, const std::string& text) {
  const int32_t cue = gapSlot - 1;
  if (gapSlot < 2 || Lesson::isCue(gapSlot) || gapSlot >= l.subcount) return false;
  if ((int32_t)l.submemo.size() <= cue) l.submemo.resize((size_t)l.subcount);
  if (l.submemo[cue] == text) return false;
  l.submemo[cue] = text;
  l.flgdirty = true;
  return true;
}

// CR LF counts as a single line end. "a\n\nb" gives "a", "", "b"; "\n" gives one empty line; an
// empty text gives none.
std::vector<std::string> logicalLines(std::string_view text) {
  std::vector<std::string> lines;
  std::string cur;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(std::move(cur));
      cur.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      cur += c;
    }
  }
  // The text after the last line end is a line unless it is empty.
  if (!cur.empty()) lines.push_back(std::move(cur));
  return lines;
}

// Three lines or more are refused before any line is tested with isTimeLine.
std::string checkEditLines(const std::vector<std::string>& lines) {
  if (lines.size() >= 3) return "1字幕の行数は2行までです";
  for (const auto& line : lines)
    if (isTimeLine(line)) return "時間の行と同じ形の行は字幕に入れられません";
  return {};
}

std::string editText(const std::vector<std::string>& lines) {
  if (lines.empty()) return "\r\n";
  std::string t;
  for (const auto& line : lines) t += line + "\r\n";
  return t;
}

// The letter states are rebuilt from scratch, so every earlier state of the cue is lost.
bool applyEdit(Lesson& l, int32_t slot, const std::string& text) {
  if (!cueOf(l, slot)) return false;
  l.subtext[slot] = text;
  if ((int32_t)l.subflg.size() <= slot) l.subflg.resize((size_t)l.subcount);
  FlagRow f(text.size(), flg_out);
  for (size_t j = 0; j < text.size(); ++j) {
    const unsigned char c = (unsigned char)text[j];
    // Skipping the trail byte means a trail byte in the letter range is never taken for a letter;
    // a lead byte as the last byte is judged on its own.
    if (cp::isLeadByte(c) && j + 1 < text.size()) {
      ++j;  // both bytes of the character stay flg_out
      continue;
    }
    if (asciiLetter(c)) f[j] = flg_hinted;
  }
  l.subflg[slot] = std::move(f);
  l.srtdirty = true;
  l.flgdirty = true;
  return true;
}

// Blanks are allowed only around the number. A sign with no digits is refused, and "-0" gives 0.
std::optional<long long> parseInt(std::string_view text) {
  const std::string t = trimmed(text);
  if (t.empty()) return std::nullopt;
  size_t i = 0;
  bool neg = false;
  if (t[0] == '+' || t[0] == '-') {
    neg = t[0] == '-';
    i = 1;
  }
  if (i >= t.size()) return std::nullopt;
  long long v = 0;
  for (; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return std::nullopt;
    // Checked before multiplying, so the product cannot overflow; the bound is slightly tighter
    // than LLONG_MAX, and some 19-digit values near the limit are refused.
    if (v > (LLONG_MAX - 9) / 10) return std::nullopt;
    v = v * 10 + (t[i] - '0');
  }
  return neg ? -v : v;
}

// Accepts n from 1 to (subcount-1)/2: with subcount 7 there are 3 cues, and n = 3 reads slot 5.
std::optional<ttime> cueStart(const Lesson& l, std::string_view text) {
  const auto n = parseInt(text);
  if (!n || *n < 1) return std::nullopt;
  const long long cues = std::max(l.subcount - 1, 0) / 2;
  if (*n > cues) return std::nullopt;
  const long long slot = 2 * *n - 1;
  if (slot >= (long long)l.subtime.size()) return std::nullopt;
  return l.subtime[slot];
}

}  // namespace tl
