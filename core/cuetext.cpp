/*
 * Gives a cue's own text and stores an edited one. cueOwnText prefers the text in subown, then the
 * cue's lines reread from the loaded source, then the 932 text converted to UTF-8. storeCueText
 * checks the typed lines and, through cueTextAsLoaded, writes them as a one-cue SRT and reads that
 * back, so the stored 932 form is what a later load of the written file gives.
 */
#include "core/cuetext.h"

#include <vector>

#include "core/srtread.h"
#include "core/srtwrite.h"
#include "core/sublist.h"
#include "platform/codepage/codepage.h"

namespace tl {

std::string cueOwnText(const Lesson& l, int32_t slot) {
  if (!l.validSlot(slot) || !Lesson::isCue(slot)) return {};
  const auto edited = l.subown.find(slot);
  if (edited != l.subown.end()) return edited->second;
  SrtSource src;
  // The file's lines are used only when the reread lines up with the table and yields this very
  // cue text; otherwise the span could belong to another cue.
  if (!l.srtsource.empty() && rereadSrt(l, src, nullptr, true) && src.aligned &&
      src.spans.size() == l.subtext.size() && src.table.subtext[slot] == l.subtext[slot]) {
    const LineSpan span = src.spans[slot];
    if (span.first >= 0) {
      // An empty line inside the span ended the cue before its next line
      // joined it again: it is no line of the text.
      std::string own;
      for (int32_t k = span.first; k <= span.last; ++k) {
        const auto [at, len] = src.lines[k];
        if (len == 0 && k != span.first) continue;
        own += fileTextToUtf8(src.body.substr(at, len), l.srtcodepage);
        own += "\r\n";
      }
      std::string ansi;
      // The file's lines count only if they read back to the same 932 text; otherwise the fallback
      // below is used.
      if (cueTextAsLoaded(own, l.srtcodepage, ansi) && ansi == l.subtext[slot]) return own;
    }
  }
  return cp::ansiToUtf8(l.subtext[slot]);
}

bool cueTextAsLoaded(std::string_view own, int codepage, std::string& ansi) {
  // A file with a single cue reads back as three slots: gap, cue, gap.
  std::string file = "1\r\n00:00:00,000 --> 00:00:01,000\r\n";
  appendCueLines(file, own);
  file += "\r\n";
  std::vector<std::string> missing;
  std::string bytes = cp::fromUtf8(file, codepage, &missing);
  if (!missing.empty()) {
    // When the cue's code page cannot hold a character, the cue is read back as UTF-8 (65001)
    // instead.
    codepage = 65001;
    bytes = file;
  }
  const std::string text = fileTextToAnsi(bytes, codepage);
  Lesson one;
  srtread(lineViews(text), one);
  // Any other count means the lines split into several cues or none, so they cannot be stored as
  // this cue.
  if (one.subcount != 3) return false;
  ansi = std::move(one.subtext[1]);
  return true;
}

std::string storeCueText(Lesson& l, int32_t slot, std::string_view typed) {
  if (!l.validSlot(slot) || !Lesson::isCue(slot)) return {};
  const std::vector<std::string> lines = logicalLines(typed);
  std::string refusal = checkEditLines(lines);
  if (!refusal.empty()) return refusal;
  const std::string own = editText(lines);
  std::string ansi;
  // Nothing in the lesson has changed yet when this refusal is returned.
  if (!cueTextAsLoaded(own, l.srtcodepage, ansi)) return "この字幕は保存すると読み込み直せない形になるため、反映できません";
  applyEdit(l, slot, ansi);
  l.subown[slot] = own;
  l.textdirty = true;
  return {};
}

}  // namespace tl
