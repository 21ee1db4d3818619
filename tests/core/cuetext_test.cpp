// The edit of a cue keeps every character: across the encodings a file may
// have, each kind of edit is saved (answering the code-page question each
// way where it comes) and the file loaded again with its progress.
#include "core/cuetext.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <vector>

#include "core/dictation.h"
#include "core/letterstates.h"
#include "core/progressfile.h"
#include "core/srtread.h"
#include "core/srtwrite.h"
#include "platform/codepage/codepage.h"
#include "platform/paths/files.h"
#include "support/tempfolder.h"

namespace tl {
namespace {

struct Encoding {
  const char* name;
  int codepage;      // the file's
  const char* mark;  // byte order mark
  int setting;       // the code page setting it is loaded with
  bool ascii;        // the file holds plain ASCII only
};

void PrintTo(const Encoding& e, std::ostream* os) { *os << e.name; }

std::string cueText(const Encoding& e, int cue) {
  if (cue == 1) return "Hello there";
  if (cue == 2) return e.ascii ? "A bientot, senor Muller!" : "A bient\u00F4t, se\u00F1or M\u00FCller!";
  return e.ascii ? "Good night" : "\u00C7a va, Zo\u00EB? \u00A35";
}

std::string fileOf(const Encoding& e) {
  std::string text;
  for (int k = 1; k <= 3; ++k)
    text += std::to_string(k) + "\r\n00:00:0" + std::to_string(2 * k) + ",000 --> 00:00:0" + std::to_string(2 * k + 1) +
            ",000\r\n" + cueText(e, k) + "\r\n\r\n";
  return e.mark + cp::fromUtf8(text, e.codepage, nullptr);
}

struct Edit {
  const char* name;
  std::string typed;  // what the learner leaves in the edit (UTF-8, LF)
  std::string kept;   // the cue's own text a reload gives
  std::string unfit;  // the characters Latin-1 lacks, as the question names them
};

std::vector<Edit> edits(const Encoding& e) {
  const std::string own = cueText(e, 2);
  return {
      {"accents added", own + " Tr\u00E8s bien", own + " Tr\u00E8s bien\r\n", ""},
      {"typographic quotes and dashes", "It\u2019s fine \u2014 ok\u2026", "It\u2019s fine \u2014 ok\u2026\r\n",
       "\u2019 \u2014 \u2026"},
      {"Japanese", "\u65E5\u672C\u8A9E\u3067\u3059 yes", "\u65E5\u672C\u8A9E\u3067\u3059 yes\r\n",
       "\u65E5 \u672C \u8A9E \u3067 \u3059"},
      {"cue emptied", "", " \r\n", ""},
      {"two lines", "Line one\nLine deux \u00E9", "Line one\r\nLine deux \u00E9\r\n", ""},
  };
}

class EditedCue : public ::testing::TestWithParam<Encoding> {
 protected:
  tl::test::TempFolder tmp{"cuetext-test"};
  std::string exedir() const { return tmp.path + "/"; }
  std::string srt() const { return tmp.file("talk.srt"); }

  // A fresh file with letters typed in cues 1 and 3 and that progress saved.
  Lesson start() {
    const Encoding& e = GetParam();
    std::filesystem::remove_all(tmp.file("sav"));
    std::filesystem::create_directories(tmp.file("sav"));
    EXPECT_TRUE(paths::atomicWriteFile(srt(), fileOf(e)));
    Lesson l;
    EXPECT_TRUE(loadSrt(srt(), e.setting, exedir(), l).ok);
    closeflginit(l);
    for (int slot : {1, 5})
      for (int j = 0; j < 4; ++j) l.subflg[slot][j] = flg_open;
    afterflgchgCore(l);
    l.flgdirty = true;
    EXPECT_TRUE(subflgsave(l).ok);
    return l;
  }

  // The file loaded again with its progress, as the next start does.
  Lesson reload() {
    Lesson back;
    EXPECT_TRUE(loadSrt(srt(), GetParam().setting, exedir(), back).ok);
    const ProgressLoadResult p = subflgload(back);
    EXPECT_TRUE(p.fromFile);
    EXPECT_EQ(p.message, "");  // no "ロードに失敗しました"
    return back;
  }
};

TEST_P(EditedCue, KeepsEveryCharacterAndTheProgressFits) {
  const Encoding& e = GetParam();
  {
    // The edit opens with the cue as the file holds it.
    const Lesson l = start();
    EXPECT_EQ(cueOwnText(l, 3), cueText(e, 2) + "\r\n");
  }
  for (const Edit& edit : edits(e)) {
    const bool asks = !edit.unfit.empty() && e.codepage == 28591;
    for (const bool utf8 : asks ? std::vector<bool>{true, false} : std::vector<bool>{false}) {
      SCOPED_TRACE(std::string(edit.name) + (asks ? (utf8 ? ", saved as UTF-8" : ", back to the text") : ""));
      Lesson l = start();
      ASSERT_EQ(storeCueText(l, 3, edit.typed), "");
      afterflgchgCore(l);
      EXPECT_TRUE(l.textdirty);
      SaveResult r = srtsav(l);
      ASSERT_EQ(r.needsUtf8, asks) << r.message;
      if (asks) {
        // Asked before anything is written, with the characters named.
        EXPECT_EQ(r.unfitSlot, 3);
        EXPECT_EQ(r.unfitCues, "2");
        EXPECT_EQ(r.unfit, edit.unfit);
        std::string bytes;
        ASSERT_TRUE(paths::readFile(srt(), bytes));
        EXPECT_EQ(bytes, fileOf(e));
        if (!utf8) {
          // Back to the text: nothing written, the edit still waits, the
          // saved progress still fits the file.
          EXPECT_TRUE(l.textdirty && l.srtdirty);
          const Lesson back = reload();
          EXPECT_EQ(back.subflg[1], l.subflg[1]);
          continue;
        }
        r = srtsav(l, true);
      }
      ASSERT_TRUE(r.ok && r.written) << r.message;
      EXPECT_FALSE(l.textdirty);
      ASSERT_TRUE(subflgsave(l).ok);
      std::string bytes;
      ASSERT_TRUE(paths::readFile(srt(), bytes));
      // A next save writes what is on disk.
      EXPECT_EQ(srtBytes(l), bytes);

      const Lesson back = reload();
      EXPECT_EQ(back.subtext, l.subtext);
      EXPECT_EQ(back.subflg[1], l.subflg[1]);  // the letters typed in the other cues
      EXPECT_EQ(back.subflg[5], l.subflg[5]);
      EXPECT_EQ(cueOwnText(back, 3), edit.kept);
      EXPECT_EQ(cueOwnText(back, 1), cueText(e, 1) + "\r\n");
      EXPECT_EQ(cueOwnText(back, 5), cueText(e, 3) + "\r\n");
      EXPECT_EQ(back.srtcodepage == 65001, utf8 || e.codepage == 65001);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Encodings, EditedCue,
    ::testing::Values(Encoding{"Utf8Mark", 65001, "\xEF\xBB\xBF", kDefaultSrtCodepage, false},
                      Encoding{"Utf8", 65001, "", kDefaultSrtCodepage, false},
                      Encoding{"Latin1", 28591, "", kDefaultSrtCodepage, false},
                      Encoding{"Utf16LeMark", 1200, "\xFF\xFE", kDefaultSrtCodepage, false},
                      Encoding{"Utf16Be", 1201, "", 1201, false},
                      Encoding{"Ascii", 28591, "", kDefaultSrtCodepage, true}),
    [](const ::testing::TestParamInfo<Encoding>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace tl
