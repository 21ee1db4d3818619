// The save of an edited cue from the main window: a text the file's code
// page cannot hold is asked about before anything is written, and the
// learner goes back to the text or has the file saved in UTF-8.
#include <gtest/gtest.h>

#include <QAction>
#include <QMessageBox>
#include <QPlainTextEdit>

#include "mainwindow_fixture.h"
#include "platform/paths/files.h"
#include "player/sublist/subedit.h"

namespace {

namespace fs = std::filesystem;

class EditSaveTest : public tltest::MainWindowFixture {
 protected:
  EditSaveTest() { withWindows = true; }
  std::string file() {
    std::string s;
    tl::paths::readFile(path("a.srt"), s);
    return s;
  }
};

TEST_F(EditSaveTest, TextTheFileCannotHoldIsAskedAboutBeforeAnythingIsWritten) {
  load(tltest::kSpacedCues);  // plain ASCII: the default code page
  const std::string original = file();
  Tf_subedit& edit = *ws->f_subedit;
  const QString typed = QString::fromUtf8("It\u2019s fine \u2014 ok\u2026");
  edit.editset(3);
  edit.r_subedit->setPlainText(typed);
  answer = QMessageBox::No;  // not saved at the edit
  edit.Button1Click();
  EXPECT_TRUE(L().textdirty);

  // "全て保存": the question names the characters; No goes back to the text.
  questions.clear();
  w->action("a_allsave")->trigger();
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_NE(questions[0].find("\u2019 \u2014 \u2026"), std::string::npos) << questions[0];
  EXPECT_EQ(file(), original);
  EXPECT_FALSE(fs::exists(path("sav/a.dat")));
  EXPECT_TRUE(edit.isVisible());
  EXPECT_EQ(edit.slot(), 3);
  EXPECT_EQ(edit.r_subedit->toPlainText(), typed + QLatin1Char('\n'));

  // The progress save asks for the SRT too, then about the code page: Yes
  // to both saves the file in UTF-8 and then the progress.
  answer = QMessageBox::Yes;
  questions.clear();
  w->action("a_save")->trigger();
  EXPECT_EQ(questions.size(), 2u);
  EXPECT_EQ(file().rfind("\xEF\xBB\xBF", 0), 0u);
  EXPECT_NE(file().find("It\u2019s fine \u2014 ok\u2026"), std::string::npos);
  EXPECT_TRUE(fs::exists(path("sav/a.dat")));
  EXPECT_FALSE(L().textdirty);

  // The next start finds the progress fitting.
  messages.clear();
  w->srtfileopen(path("a.srt"));
  for (const auto& m : messages) EXPECT_EQ(m.find("ロードに失敗"), std::string::npos) << m;
  EXPECT_EQ(L().srtcodepage, 65001);
}

// "字幕上書き保存" of an edited text writes the progress with it: the
// progress saved before the edit would not fit the new text.
TEST_F(EditSaveTest, SubtitleSaveOfAnEditTakesTheProgressAlong) {
  load(tltest::kSpacedCues);
  L().subflg[1][0] = tl::flg_open;
  L().flgdirty = true;
  ASSERT_TRUE(w->subflgsave());
  Tf_subedit& edit = *ws->f_subedit;
  edit.editset(3);
  edit.r_subedit->setPlainText(QString::fromUtf8("Go on, Zo\u00EB"));  // a longer text
  answer = QMessageBox::No;
  edit.Button1Click();
  w->action("N24")->trigger();
  EXPECT_FALSE(L().textdirty);
  EXPECT_FALSE(L().flgdirty);
  messages.clear();
  w->srtfileopen(path("a.srt"));
  for (const auto& m : messages) EXPECT_EQ(m.find("ロードに失敗"), std::string::npos) << m;
  EXPECT_EQ(L().subflg[1][0], tl::flg_open);
  EXPECT_EQ(L().subtext[3], "Go on, Zoe\r\n");
}

}  // namespace
