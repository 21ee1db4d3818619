#include "core/srtwrite.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/progressfile.h"
#include "core/srtread.h"
#include "core/timetext.h"
#include "platform/codepage/codepage.h"
#include "platform/paths/files.h"

namespace tl {

void appendCueLines(std::string& out, std::string_view text) {
  std::vector<std::string_view> lines = lineViews(text);
  if (lines.empty()) lines.emplace_back();
  for (const auto line : lines) {
    if (line.empty())
      out += ' ';
    else
      out.append(line);
    out += "\r\n";
  }
}

namespace {

ttime notNegative(ttime t) { return t < 0 ? 0 : t; }

void appendTimeLine(std::string& out, long long number, const std::string& start, ttime end) {
  out += std::to_string(number);
  out += "\r\n";
  out += start;
  out += " --> ";
  out += sec2str_3(notNegative(end));
  out += "\r\n";
}

void appendCue(std::string& out, long long number, const std::string& start, ttime end, const std::string& text) {
  appendTimeLine(out, number, start, end);
  appendCueLines(out, text);
  out += "\r\n";
}

// What a write of a file's cues gives.
struct Built {
  std::string bytes;
  // Numbers of cues changed without an own text whose file text held
  // characters 932 lacks.
  std::vector<long long> lost;
  // Characters of edited cues that the code page cannot hold (each once),
  // the first cue that has one (0: none) and the numbers of all such cues.
  std::vector<std::string> unfit;
  int32_t firstUnfit = 0;
  std::vector<long long> unfitCues;
};

// The bytes of a file in the code page it was read with, or in UTF-8 when
// the file is converted.  The layout and the 932 texts gather in a run that
// is converted as a whole; an edited cue is written from its own text; a cue
// whose 932 text is what the load read keeps the file's own lines, copied
// between runs, so that a save loses no character the file held.
class SrtOut {
 public:
  SrtOut(const Lesson& l, bool asUtf8)
      : l_(l), codepage_(asUtf8 ? 65001 : l.srtcodepage), srcpage_(l.srtcodepage) {
    if (l.srtbom || asUtf8) {
      if (codepage_ == 65001) b_.bytes = "\xEF\xBB\xBF";
      if (codepage_ == 1200) b_.bytes = "\xFF\xFE";
      if (codepage_ == 1201) b_.bytes = "\xFE\xFF";
    }
    own_ = !l.srtsource.empty() && rereadSrt(l, src_, nullptr, true) && src_.aligned &&
           src_.table.subtext.size() == l.subtext.size() && src_.spans.size() == l.subtext.size();
  }

  void cue(long long number, const std::string& start, ttime end, size_t slot) {
    appendTimeLine(run_, number, start, end);
    const std::string& text = l_.subtext[slot];
    const LineSpan span = own_ ? src_.spans[slot] : LineSpan();
    const auto edited = l_.subown.find((int32_t)slot);
    if (edited != l_.subown.end()) {
      std::string lines;
      appendCueLines(lines, edited->second);
      flush();
      std::vector<std::string> missing;
      b_.bytes += cp::fromUtf8(lines, codepage_, &missing);
      for (const auto& c : missing)
        if (std::find(b_.unfit.begin(), b_.unfit.end(), c) == b_.unfit.end()) b_.unfit.push_back(c);
      if (!missing.empty()) b_.unfitCues.push_back(number);
      if (!missing.empty() && !b_.firstUnfit) b_.firstUnfit = (int32_t)slot;
    } else if (span.first >= 0 && text == src_.table.subtext[slot] && wholeUnits(span)) {
      for (int32_t k = span.first; k <= span.last; ++k) {
        const auto [at, len] = src_.lines[k];
        if (len == 0 && k == span.first) {
          run_ += ' ';  // a cue whose first line was empty holds " "
        } else {
          flush();
          const std::string_view own = src_.body.substr(at, len);
          if (codepage_ == srcpage_)
            b_.bytes.append(own);
          else
            b_.bytes += cp::fromUtf8(fileTextToUtf8(own, srcpage_), codepage_, nullptr);
        }
        run_ += "\r\n";
      }
    } else {
      appendCueLines(run_, text);
      if (span.first >= 0 && heldMore(span)) b_.lost.push_back(number);
    }
    run_ += "\r\n";
  }

  Built finish() {
    flush();
    return std::move(b_);
  }

 private:
  void flush() {
    if (run_.empty()) return;
    if (codepage_ == 0 || (cp::asciiIsItself(codepage_) && cp::isAscii(run_))) {
      b_.bytes += run_;
    } else {
      bool ok = true;
      std::string bytes = cp::fromAnsi(run_, codepage_, &ok);
      b_.bytes += ok ? bytes : run_;
    }
    run_.clear();
  }

  // A 16-bit file cut short leaves half a unit on its last line; copied, it
  // would shift every unit after it.
  bool wholeUnits(LineSpan span) const {
    if (srcpage_ != 1200 && srcpage_ != 1201) return true;
    for (int32_t k = span.first; k <= span.last; ++k)
      if (src_.lines[k].second % 2) return false;
    return true;
  }

  // Did the file's lines of this cue hold what its 932 form cannot give back?
  bool heldMore(LineSpan span) const {
    for (int32_t k = span.first; k <= span.last; ++k) {
      const std::string_view own = src_.body.substr(src_.lines[k].first, src_.lines[k].second);
      if (cp::fromAnsi(fileTextToAnsi(own, srcpage_), srcpage_) != own) return true;
    }
    return false;
  }

  const Lesson& l_;
  const int codepage_, srcpage_;
  SrtSource src_;
  bool own_ = false;
  Built b_;
  std::string run_;
};

// "1, 4, 9" (at most 20, then how many more).
std::string numberList(const std::vector<long long>& numbers) {
  std::string list;
  const size_t shown = std::min<size_t>(numbers.size(), 20);
  for (size_t k = 0; k < shown; ++k) list += (k ? ", " : "") + std::to_string(numbers[k]);
  if (numbers.size() > shown) list += " ほか" + std::to_string(numbers.size() - shown) + "件";
  return list;
}

std::string lossMessage(const std::vector<long long>& numbers) {
  if (numbers.empty()) return {};
  const std::string list = numberList(numbers);
  return "編集した字幕（番号 " + list +
         "）は編集後の文字で保存しました。元の字幕にあった表示できない文字（é、ñ、£ など）はその字幕から失われました";
}

ttime timeAt(const Lesson& l, size_t i) { return i < l.subtime.size() ? l.subtime[i] : 0; }

// What a write of the table into its file settles.
void afterWrite(Lesson& l) {
  if (!l.subtime.empty()) l.subtime[0] = 0;
  l.srtdirty = false;
  if (l.adjsaved != 0) {
    l.adjsaved = 0;
    l.flgdirty = true;
  }
}

std::string baseName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

// Save-as refused: `to`, the file under the new name, is there already.
std::string renameMessage(const std::string& from, const std::string& to) {
  if (!exists(from)) return to + "が既にあるため、この名前では保存できません 同名ファイルがないか確認してください";
  return from + "から" + to + "のファイル名の変換に失敗しました 同名ファイルがないか確認してください";
}

}  // namespace

std::string srtText(const Lesson& l) {
  std::string out;
  const size_t count = std::min<size_t>(std::max<int32_t>(l.subcount, 0), l.subtext.size());
  out.reserve(count * 24);
  for (size_t i = 1; i < count; i += 2)
    appendCue(out, (long long)(i + 1) / 2, sec2str_3(notNegative(timeAt(l, i))), timeAt(l, i + 1), l.subtext[i]);
  return out;
}

namespace {

Built build(const Lesson& l, bool asUtf8) {
  SrtOut out(l, asUtf8);
  const size_t count = std::min<size_t>(std::max<int32_t>(l.subcount, 0), l.subtext.size());
  for (size_t i = 1; i < count; i += 2)
    out.cue((long long)(i + 1) / 2, sec2str_3(notNegative(timeAt(l, i))), timeAt(l, i + 1), i);
  return out.finish();
}

// The first cue whose 932 text a load of bytes would not give back (0: none,
// the progress saved against the table fits the file).
int32_t firstRereadDifferently(const Lesson& l, std::string_view bytes, int codepage) {
  DecodedSrt d;
  decodeSrt(bytes, codepage, d);
  if (!d.ok) return 1;
  srtinit(d.lines);
  Lesson back;
  srtread(d.lines, back);
  const size_t count = std::min<size_t>(std::max<int32_t>(l.subcount, 0), l.subtext.size());
  for (size_t i = 1; i < count; i += 2)
    if (i >= back.subtext.size() || back.subtext[i] != l.subtext[i]) return (int32_t)i;
  if (back.subtext.size() != count) return (int32_t)std::max<size_t>(count, 3) - 2;
  return 0;
}

std::string joined(const std::vector<std::string>& chars) {
  std::string s;
  for (size_t k = 0; k < chars.size() && k < 40; ++k) s += (k ? " " : "") + chars[k];
  if (chars.size() > 40) s += " ほか" + std::to_string(chars.size() - 40) + "字";
  return s;
}

// The bytes to write, or (needsUtf8 / a message) why they are not written.
// The file's code page is kept unless asUtf8; then every cue goes to UTF-8.
bool prepare(const Lesson& l, bool asUtf8, Built& b, SaveResult& r) {
  b = build(l, asUtf8);
  const int page = asUtf8 ? 65001 : l.srtcodepage;
  if (!b.unfit.empty()) {
    r.ok = false;
    r.needsUtf8 = true;
    r.unfit = joined(b.unfit);
    r.unfitSlot = b.firstUnfit;
    r.unfitCues = numberList(b.unfitCues);
    return false;
  }
  const int32_t differs = firstRereadDifferently(l, b.bytes, page);
  if (differs == 0) return true;
  r.ok = false;
  r.unfitSlot = differs;
  r.unfitCues = std::to_string((differs + 1) / 2);
  if (!asUtf8 && firstRereadDifferently(l, build(l, true).bytes, 65001) == 0) {
    r.needsUtf8 = true;
    return false;
  }
  r.message = "字幕（番号 " + std::to_string((differs + 1) / 2) +
              "）が読み込み直したときに変わってしまうため、字幕を保存しませんでした";
  return false;
}

// What a write of the bytes settles in the table.
void afterBytes(Lesson& l, bool asUtf8) {
  afterWrite(l);
  l.textdirty = false;
  if (!asUtf8 || l.srtcodepage == 65001) {
    if (asUtf8) l.srtbom = true;
    return;
  }
  // The loaded text stays, now in UTF-8, so that the times are read back
  // from it and unedited cues keep their own lines.
  DecodedSrt d;
  decodeSrt(l.srtsource, l.srtcodepage, d);
  l.srtsource = "\xEF\xBB\xBF" + fileTextToUtf8(d.body, d.codepage);
  l.srtcodepage = 65001;
  l.srtbom = true;
}

}  // namespace

std::string srtBytes(const Lesson& l) { return build(l, false).bytes; }

SaveResult srtsav(Lesson& l, bool asUtf8) {
  SaveResult r;
  if (!l.srtdirty || !l.srtloaded) return r;
  Built b;
  if (!prepare(l, asUtf8, b, r)) return r;
  std::string err;
  if (!writeSrtWithProgress(l, l.srtpath, b.bytes, l.savpath, l.memopath, &err)) {
    r.ok = false;
    r.message = "字幕の保存に失敗しました[" + l.srtpath + "] " + err;
    return r;
  }
  r.written = true;
  r.message = lossMessage(b.lost);
  afterBytes(l, asUtf8);
  return r;
}

SaveResult srtSaveAs(Lesson& l, const std::string& newpath, const std::string& exedir, bool asUtf8) {
  SaveResult r;
  r.ok = false;
  if (!l.srtloaded || newpath.empty()) return r;
  const std::string name = baseName(newpath);
  const std::string newSav = exedir + "sav/" + changeFileExt(name, ".dat");
  const std::string newMemo = exedir + "sav/" + changeFileExt(name, ".txt");
  const bool moveSav = newSav != l.savpath, moveMemo = newMemo != l.memopath;
  if (moveSav && exists(newSav)) {
    r.message = renameMessage(l.savpath, newSav);
    return r;
  }
  if (moveMemo && exists(newMemo)) {
    r.message = renameMessage(l.memopath, newMemo);
    return r;
  }
  Built b;
  if (!prepare(l, asUtf8, b, r)) return r;
  // The new SRT and the progress and memo files under their new names are
  // one commit: a crash leaves the old names or all of the new ones.
  std::string err;
  if (!writeSrtWithProgress(l, newpath, b.bytes, newSav, newMemo, &err)) {
    r.message = "字幕の保存に失敗しました[" + newpath + "] " + err;
    return r;
  }
  r.written = true;
  l.srtpath = newpath;
  l.srtname = name;
  l.savpath = newSav;
  l.memopath = newMemo;
  afterBytes(l, asUtf8);
  r.ok = true;
  r.message = lossMessage(b.lost);
  return r;
}

ExtractResult srtExtract(const Lesson& l, bool all, int top, int bottom, const std::string& exedir) {
  ExtractResult r;
  const int count = (int)std::min<size_t>(std::max<int32_t>(l.subcount, 0), l.subtext.size());
  if (count == 0) return r;
  if (all) {
    top = 0;
    bottom = count - 1;
  }
  const std::string suffix = all ? std::string("_all") : "_" + std::to_string(top) + "-" + std::to_string(bottom);
  top = std::clamp(top, 0, count - 1);
  bottom = std::clamp(bottom, 0, count - 1);
  // A new file: when its code page cannot hold an edited text, it is written
  // in UTF-8 rather than with "?".
  auto write = [&](bool asUtf8) {
    SrtOut out(l, asUtf8);
    r.cues = 0;
    for (int i = top; i <= bottom; ++i) {
      if (!Lesson::isCue(i)) continue;
      const ttime start = notNegative(timeAt(l, i));
      const std::string s3 = sec2str_3(start);
      const std::string start_text = s3 != sec2str_3(notNegative(timeAt(l, i - 1))) ? s3 : sec2str_4(start);
      out.cue((i - top) / 2 + 1, start_text, timeAt(l, i + 1), i);
      ++r.cues;
    }
    return out.finish();
  };
  Built b = write(false);
  const bool utf8 = !b.unfit.empty();
  if (utf8) b = write(true);
  r.path = exedir + changeFileExt(l.srtname, suffix + ".srt");
  std::string err;
  if (!paths::atomicWriteFile(r.path, b.bytes, &err)) {
    r.message = "字幕を出力できませんでした[" + r.path + "] " + err;
    return r;
  }
  r.ok = true;
  r.message = r.path + "に字幕を出力しました（字幕位置調整後のデータになります）";
  if (utf8) r.message += "\n" + joined(b.unfit) + " を含むため、UTF-8で出力しました";
  const std::string loss = lossMessage(b.lost);
  if (!loss.empty()) r.message += "\n" + loss;
  return r;
}

}  // namespace tl
