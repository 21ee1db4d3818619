// The list window and the subtitle dialogs over a scripted main window.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QLineEdit>
#include <QRadioButton>

#include "core/letterstates.h"
#include "core/scenes.h"
#include "core/srtread.h"
#include "core/sublist.h"
#include "core/timetext.h"
#include "player/sublist/adjnum.h"
#include "player/lessonmodel.h"
#include "player/sublist/scenediv.h"
#include "player/sublist/sub.h"
#include "player/sublist/subedit.h"
#include "player/sublist/sublistmodel.h"
#include "player/sublist/subno.h"
#include "player/sublist/subposfind.h"

using namespace tl;

namespace {

// A main window that records what the list and dialogs ask of it. It acts only where a test needs
// a visible effect: the model, the timer flag and the save flags.
struct FakeHost : MainHost {
  LessonModel m;
  Options o;
  double pos = 0;
  bool medium = true;
  bool timer = true;
  bool srtOk = true;
  // The answer every question gets. Tests switch it to Yes where a confirmation must proceed.
  int answer = QMessageBox::No;
  std::vector<std::string> calls, messages;
  std::vector<std::pair<int32_t, ttime>> plays, shifts;
  int recounts = 0, srtWrites = 0, progressWrites = 0;

  LessonModel& model() override { return m; }
  const Options& options() override { return o; }
  std::string exedir() override { return "/tmp/"; }
  QWidget* window() override { return nullptr; }
  // Records each jump. Only a negative time fails, so a clamped jump shows up as a time of 0.
  bool posplay(int32_t slot, ttime t) override {
    plays.emplace_back(slot, t);
    return t >= 0;
  }
  void adjshiftFrom(int32_t from, ttime delta) override { shifts.emplace_back(from, delta); }
  void adjratio(ttime t) override { calls.push_back("adjratio " + std::to_string(t)); }
  // Always succeeds with the position the test set, in seconds.
  bool positionSeconds(double& s) override {
    s = pos;
    return true;
  }
  bool mediumOpen() override { return medium; }
  // A full recount: it announces Letters with no slot, which the list treats as a refill (see the
  // sort test).
  void afterflgchg() override {
    ++recounts;
    afterflgchgCore(m.lesson());
    m.announce(Change::Letters);
  }
  // What the model announced, as the main window hears it.
  std::vector<std::pair<Change, int>> announced;
  FakeHost() {
    // Every model announcement is kept in order, with its slot, so tests can count them.
    QObject::connect(&m, &LessonModel::changed, [this](Change c, int slot) { announced.emplace_back(c, slot); });
  }
  void scenesChanged() override {
    calls.push_back("scenes");
    m.announce(Change::Scenes);
  }
  // The SRT is written when asked for or when the text is dirty. A failed SRT write returns before
  // the progress write and leaves both dirty flags set, so the two files are saved together or not
  // at all.
  bool saveWork(bool withSrt) override {
    Lesson& l = m.lesson();
    if (withSrt || l.textdirty) {
      ++srtWrites;
      if (!srtOk) return false;
      l.srtdirty = l.textdirty = false;
    }
    ++progressWrites;
    return true;
  }
  bool saveProgress() override { return true; }
  void logout(const std::string&) override {}
  void message(const QString& text, const QString&, QWidget*) override { messages.push_back(text.toStdString()); }
  // Besides recording the text, it checks the rule that callers turn the main timer off before any
  // question.
  int question(const QString& text, const QString&, int, QWidget*) override {
    messages.push_back(text.toStdString());
    // A message box runs the main timer's events meanwhile: it must be off.
    EXPECT_FALSE(timer);
    return answer;
  }
  bool mainTimerEnabled() override { return timer; }
  void setMainTimerEnabled(bool on) override { timer = on; }
  void toggleFullScreen() override {}
  void applySettings(const Settings&) override {}
  void collectSettings(Settings&) override {}
  void refresh() override {}
  bool overlayFontSizes(int32_t&, int32_t&) override { return false; }
  void setWaveDevice(int) override {}
  void studyTime(int64_t&, uint32_t&, uint32_t&) override {}
  void openMovie(const std::string&) override {}

  // Cue k starts at k * 20000 and lasts 10000 time units. Since 00:01:02,345 parses to 623450, a
  // unit is 0.1 ms: each cue is 1 s long and starts 2 s after the one before.
  void load(int n) {
    std::string srt;
    for (int k = 1; k <= n; ++k)
      srt += std::to_string(k) + "\r\n" + sec2str_3((ttime)k * 20000) + " --> " +
             sec2str_3((ttime)k * 20000 + 10000) + "\r\ncue " + std::to_string(k) + "\r\n\r\n";
    Lesson& l = m.lesson();
    // ASSERT inside a helper returns only from load, so the test carries on with whatever state it
    // has.
    ASSERT_TRUE(loadSrtBytes(srt, "/tmp/x.srt", 0, "/tmp/", l).ok);
    closeflginit(l);
    Scenecut(l, kSceneGapDefault, 0);
    // Announcing Load after the flags and scenes are set lets every listening window refill from a
    // complete lesson.
    m.announce(Change::Load);
  }
};

struct SubWindow : ::testing::Test {
  std::shared_ptr<FakeHost> host = std::make_shared<FakeHost>();
  Tf_sub sub;
  Tf_subposfind find;
  Tf_subedit edit;
  void SetUp() override {
    sub.setHost(host);
    // Only the edit and find windows are wired in; the other two are null.
    sub.setWindows(&edit, &find, nullptr, nullptr);
    find.setList(&sub);
    edit.setHost(host);
    // In these tests odd slot 2k-1 holds cue k and the even slot after it is its gap row, e.g.
    // slot 3 reads "cue 2" and slot 4 is the end of cue 2.
    host->load(100);
  }
  Lesson& L() { return host->m.lesson(); }
  QString cell(int row, int col) { return sub.rows()->index(row, col).data().toString(); }
  // Rows and slots differ only while the list is sorted. Tests go through rowOf so they still hold
  // after a sort.
  int rowOf(int slot) { return sub.rows()->rowOfSlot(slot); }
};

TEST_F(SubWindow, HundredCuesGiveTwoHundredRowsBelowTheHeader) {
  // Each of the 100 cues gives a cue row and a gap row. The +1 counts the header row.
  EXPECT_EQ(sub.rows()->rowCount() + 1, 201);
  EXPECT_EQ(cell(0, kColNo), "1");
  // Index cells are right-aligned to four characters.
  EXPECT_EQ(cell(199, kColIndex), " 200");
  // A shift of all times shows in every row, the last included.
  for (auto& t : L().subtime) t += 10000;
  // A Timing announcement without a slot updates every row, including the 200th, which holds the
  // last gap.
  host->m.announce(Change::Timing);
  EXPECT_EQ(cell(199, kColTime), QString::fromStdString(sec2str_4(L().subtime[200])));
}

TEST_F(SubWindow, OneStarChangeRepaintsOneRowPair) {
  int resets = 0, changes = 0;
  QObject::connect(sub.rows(), &QAbstractItemModel::modelReset, [&] { ++resets; });
  QObject::connect(sub.rows(), &QAbstractItemModel::dataChanged, [&] { ++changes; });
  L().substar[5] = 1;
  host->m.announce(Change::Stars, 5);
  EXPECT_EQ(resets, 0);
  // Two dataChanged signals, one for each row of the pair: slot 5 and its gap row, slot 6.
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(cell(rowOf(6), kColStar), QString::fromUtf8("☆"));
}

// A typed letter, a hint or a give-up changes one cue: its pair shows it,
// and a sort and the selection stay as they were.
TEST_F(SubWindow, OneCuesLettersRepaintItsPairAndKeepTheSort) {
  // Dictation mode, a sort by star (slot 13 first) and a selection on slot 7 are all set up so the
  // test can check that the per-slot update leaves them alone.
  sub.setDicMode(true);
  L().substar[13] = 1;
  sub.sortByStar();
  sub.selectRow(rowOf(7));
  int resets = 0;
  QObject::connect(sub.rows(), &QAbstractItemModel::modelReset, [&] { ++resets; });
  L().subflg[3][0] = flg_open;
  L().subclear[3] = 1;
  host->m.announce(Change::Letters, 3);
  EXPECT_EQ(resets, 0);
  EXPECT_TRUE(sub.sorted());
  EXPECT_EQ(rowOf(13), 0);
  EXPECT_EQ(sub.selectedSlot(), 7);
  // The gap row after slot 3 (slot 4) shows the changed letters and the clear mark.
  EXPECT_EQ(cell(rowOf(4), kColText).left(1), ".");
  EXPECT_EQ(cell(rowOf(4), kColClear), "o");
  // A recount of the whole table refills it.
  host->afterflgchg();
  // A recount without a slot resets the whole model and drops the sort.
  EXPECT_EQ(resets, 1);
  EXPECT_FALSE(sub.sorted());
}

// Double clicks jump from every column; a row's bottom line drags its height.
TEST_F(SubWindow, GridMouseJumpsAnywhereAndSizesRows) {
  sub.resize(760, 480);
  sub.show();
  QWidget* vp = sub.subgrid->viewport();
  // Builds mouse events at viewport coordinates and delivers them straight to the grid's viewport,
  // as a real pointer would reach it.
  auto send = [&](QEvent::Type t, QPoint at, Qt::MouseButton b, Qt::MouseButtons held) {
    QMouseEvent e(t, at, vp->mapToGlobal(at), b, held, Qt::NoModifier);
    QApplication::sendEvent(vp, &e);
  };
  const int row = rowOf(4);  // a memo row: its time and memo cells are editable
  // Press, release, double click, release is the order Qt delivers for a real double click. With
  // these options each jump lands 10000 units (1 s) before slot 4's time.
  for (int col : {kColTime, kColText, kColNo}) {
    const QRect r = sub.subgrid->visualRect(sub.rows()->index(row, col));
    send(QEvent::MouseButtonPress, r.center(), Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, r.center(), Qt::LeftButton, Qt::NoButton);
    send(QEvent::MouseButtonDblClick, r.center(), Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, r.center(), Qt::LeftButton, Qt::NoButton);
    ASSERT_FALSE(host->plays.empty()) << col;
    EXPECT_EQ(host->plays.back().second, L().subtime[4] - 10000) << col;
    host->plays.clear();
  }
  const int h = sub.subgrid->rowHeight(0);
  // A press on row 0's bottom border, dragged 20 px down, must resize only that row.
  const QPoint edge(10, sub.subgrid->rowViewportPosition(0) + h);  // in the first column
  send(QEvent::MouseButtonPress, edge, Qt::LeftButton, Qt::LeftButton);
  send(QEvent::MouseMove, edge + QPoint(0, 20), Qt::NoButton, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, edge + QPoint(0, 20), Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(sub.subgrid->rowHeight(0), h + 20);
  EXPECT_EQ(sub.subgrid->rowHeight(1), h);
}

TEST_F(SubWindow, StarToggleUnderThePointerMarksProgressUnsaved) {
  sub.selectRow(rowOf(1));
  host->announced.clear();
  // Slot 7 is starred even though slot 1's row is the selected one.
  sub.toggleStarAt(rowOf(7));  // the row under the pointer, not the selected one
  EXPECT_EQ(L().substar[7], 1);
  EXPECT_EQ(L().substar[1], 0);
  EXPECT_TRUE(L().flgdirty);
  // Exactly one Stars announcement, for slot 7, marks the progress unsaved.
  ASSERT_EQ(host->announced.size(), 1u);  // once, and the list follows it
  EXPECT_EQ(host->announced.back(), std::make_pair(Change::Stars, 7));
  // Slot 8 is the gap row paired with slot 7; a toggle there announces nothing.
  sub.toggleStarAt(rowOf(8));  // a second row: nothing
  EXPECT_EQ(host->announced.size(), 1u);
}

TEST_F(SubWindow, SortedActionsMapRowsToSlots) {
  L().substar[13] = 1;
  L().substar[5] = 1;
  sub.sortByStar();
  EXPECT_TRUE(sub.sorted());
  // With each pair taking two rows, starred slot 5 comes first and slot 13 lands on row 2.
  EXPECT_EQ(cell(0, kColIndex), "   5");
  EXPECT_EQ(cell(2, kColIndex), "  13");
  // Edit and sync are disabled while the list is sorted, and come back after sortno or a refill.
  EXPECT_FALSE(sub.pn_edit->isEnabled());
  EXPECT_FALSE(sub.n_seldouki->isEnabled());
  // Row 2 is slot 13: the jump goes there.
  sub.selectRow(2);
  EXPECT_EQ(sub.selectedSlot(), 13);
  sub.subjamp();
  EXPECT_EQ(host->plays.back().second, L().subtime[13] - 10000);
  // Back to slot order: rows and items restored.
  sub.sortno();
  EXPECT_EQ(cell(0, kColIndex), "   1");
  EXPECT_TRUE(sub.pn_edit->isEnabled());
  // A refill after a sort also gives the items back.
  sub.sortByClear();
  EXPECT_FALSE(sub.pn_edit->isEnabled());
  sub.gridset();
  EXPECT_TRUE(sub.pn_edit->isEnabled());
  EXPECT_EQ(cell(0, kColIndex), "   1");
}

TEST_F(SubWindow, SlotOrderBeyondTenThousandRows) {
  // 12000 rows, to check the row-to-slot mapping across the 1000 and 10000 boundaries after a sort
  // and a return to slot order.
  host->load(6000);  // 12000 rows
  L().substar[1] = 0;
  L().substar[20001] = 1;
  sub.sortByStar();
  sub.sortno();
  for (int r : {998, 999, 9998, 9999, 10000})
    EXPECT_EQ(sub.rows()->slotOfRow(r), r + 1);
}

TEST_F(SubWindow, TimeCellStoresAndRefreshes) {
  const QModelIndex i = sub.rows()->index(rowOf(3), kColTime);
  ASSERT_TRUE(sub.rows()->setData(i, QStringLiteral("00:01:02,345"), Qt::EditRole));
  // 62.345 s in 0.1 ms units. The store also sets srtdirty and announces Timing for slot 3.
  EXPECT_EQ(L().subtime[3], 623450);
  EXPECT_TRUE(L().srtdirty);
  EXPECT_EQ(host->announced.back(), std::make_pair(Change::Timing, 3));
  // The list's own text again: nothing changes.
  L().subtime[3] = 623456;
  L().srtdirty = false;
  // Storing back the text the cell shows is a no-op, so the exact stored time 623456 is not
  // replaced by its displayed form.
  EXPECT_FALSE(sub.rows()->setData(i, i.data(), Qt::EditRole));
  EXPECT_EQ(L().subtime[3], 623456);
  // Unreadable: message, old time kept.
  EXPECT_FALSE(sub.rows()->setData(i, QStringLiteral("ab:cd"), Qt::EditRole));
  EXPECT_EQ(L().subtime[3], 623456);
  ASSERT_FALSE(host->messages.empty());
  EXPECT_NE(host->messages.back().find("SRTファイルの時間変換に失敗しました"), std::string::npos);
  // An unreadable time keeps the old value and leaves srtdirty false.
  EXPECT_FALSE(L().srtdirty);
}

TEST_F(SubWindow, MemoRowIsReadOnlyWhileMarksAreShown) {
  const QModelIndex i = sub.rows()->index(rowOf(4), kColText);
  ASSERT_TRUE(sub.rows()->setData(i, QStringLiteral("memo"), Qt::EditRole));
  // Slot 4's memo is stored in submemo[3].
  EXPECT_EQ(L().submemo[3], "memo");
  sub.setDicMode(true);
  // In dictation mode the memo cell is read-only, refuses stores and shows a mask instead of the
  // memo.
  EXPECT_FALSE(sub.rows()->flags(i) & Qt::ItemIsEditable);
  EXPECT_FALSE(sub.rows()->setData(i, QStringLiteral("other"), Qt::EditRole));
  EXPECT_EQ(L().submemo[3], "memo");
  EXPECT_EQ(cell(rowOf(4), kColText), "***   ");
}

// A memo is stored with every change, typed anywhere in the cell; an
// Escape afterwards keeps it.
TEST_F(SubWindow, MemoIsStoredAsItIsTypedAndEscapeKeepsIt) {
  sub.resize(760, 480);
  sub.show();
  // Cleared first, so the assertion below shows that the typing itself marked the progress
  // unsaved.
  L().flgdirty = false;
  const QModelIndex i = sub.rows()->index(rowOf(4), kColText);
  sub.subgrid->setCurrentIndex(i);
  sub.subgrid->edit(i);
  auto* editor = qobject_cast<QLineEdit*>(sub.subgrid->indexWidget(i));
  ASSERT_NE(editor, nullptr);
  // Sends key presses straight to the open line editor, as typing would.
  auto key = [&](int k, const QString& text = {}) {
    QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier, text);
    QApplication::sendEvent(editor, &e);
  };
  key(Qt::Key_A, QStringLiteral("a"));
  key(Qt::Key_B, QStringLiteral("b"));
  EXPECT_EQ(L().submemo[3], "ab");
  EXPECT_TRUE(L().flgdirty);
  // An insert in the middle is stored too, not only appends.
  editor->setCursorPosition(1);
  key(Qt::Key_X, QStringLiteral("x"));
  EXPECT_EQ(L().submemo[3], "axb");
  // Nothing is reverted on Escape, because each change was stored as it was typed.
  key(Qt::Key_Escape);
  EXPECT_EQ(L().submemo[3], "axb");
  EXPECT_EQ(cell(rowOf(4), kColText), "axb");
}

TEST_F(SubWindow, SearchSelectsTheRowAndReports) {
  L().subtext[3] = "Well HELLO\r\n";
  find.e_sc->setText(QStringLiteral("hello"));
  find.Button1Click();
  EXPECT_EQ(sub.selectedSlot(), 3);
  // The match is found regardless of case: "HELLO" starts at the 6th character of "Well HELLO" in
  // slot 3.
  EXPECT_EQ(sub.statusText(), QString::fromUtf8("3行目6文字目に指定文字列を見つけました"));
  sub.findNext();
  // The next search starts after that match, and no other slot contains the word.
  EXPECT_EQ(sub.statusText(), QString::fromUtf8("helloは見つかりませんでした"));
  // From the displayed cue, not the playing position's slot.
  L().cursub = 5;
  L().possub = 2;
  L().subtext[7] = "hello\r\n";
  // This option searches from the displayed cue (cursub 5), so slot 3 is skipped and slot 7 is
  // found. Searching from possub 2 would have found slot 3 first.
  find.rg_stt[2]->setChecked(true);
  find.Button1Click();
  EXPECT_EQ(sub.selectedSlot(), 7);
}

TEST_F(SubWindow, SyncKeepsItsFirstSlotAndJumpsStopAtZero) {
  host->pos = 100.0;
  sub.selectRow(rowOf(4));  // end of cue 2
  sub.sync();
  ASSERT_EQ(host->shifts.size(), 1u);
  EXPECT_EQ(host->shifts[0].first, 3);
  // 100 s is 1000000 units. The shift starts at slot 3, the cue before the selected gap row, and
  // moves it by the distance from slot 4's time to the playing position.
  EXPECT_EQ(host->shifts[0].second, 1000000 - L().subtime[4]);
  // The first cue with a lead-in longer than its start.
  host->o.backmore = 5000;
  sub.selectRow(rowOf(1));
  sub.subjamp();
  // The jump is clamped to slot 0 at time 0. A negative time would have made posplay fail.
  EXPECT_EQ(host->plays.back(), (std::pair<int32_t, ttime>{0, 0}));
}

TEST_F(SubWindow, NothingLoadedOrSelectedDoesNothing) {
  // An empty lesson, announced as a load, leaves nothing selected. Every action below must then do
  // nothing at all.
  host->m.lesson() = Lesson{};
  host->m.announce(Change::Load);
  host->announced.clear();
  sub.subjamp();
  sub.sync();
  sub.stretch();
  sub.editRow();
  sub.dicxsubRow();
  sub.toggleStarAt(0);
  sub.sortByStar();
  EXPECT_TRUE(host->plays.empty());
  EXPECT_TRUE(host->shifts.empty());
  EXPECT_TRUE(host->calls.empty());
  EXPECT_TRUE(host->announced.empty());
  EXPECT_TRUE(host->messages.empty());
}

TEST_F(SubWindow, OutOfDictationRecounts) {
  sub.selectRow(rowOf(3));
  // The out-of-dictation action clears slot 3, triggers exactly one recount, and the list shows
  // the clear mark.
  sub.dicxsubRow();
  EXPECT_EQ(host->recounts, 1);
  EXPECT_EQ(L().subclear[3], 1);
  EXPECT_EQ(cell(rowOf(3), kColClear), "o");
}

TEST_F(SubWindow, EditOfAGapRowIsRefused) {
  sub.selectRow(rowOf(4));
  // Slot 4 is a gap row: the edit is refused with a message, and the dialog never opens.
  sub.editRow();
  EXPECT_EQ(host->messages.back(), "字幕行を選択してください");
  EXPECT_FALSE(edit.isVisible());
}

// ---- the edit dialog ---------------------------------------------------------------

TEST_F(SubWindow, EditWithNoCueDisplayedIsRefused) {
  L().cursub = 0;
  // Slot 0 and gap slot 4 are both refused. Only a displayed cue slot opens the editor.
  EXPECT_FALSE(edit.editDisplayed());
  EXPECT_EQ(host->messages.back(), "字幕行を選択してください");
  L().cursub = 4;
  EXPECT_FALSE(edit.editDisplayed());
  L().cursub = 3;
  EXPECT_TRUE(edit.editDisplayed());
  EXPECT_EQ(edit.slot(), 3);
}

TEST_F(SubWindow, EditRefusesThreeLinesAndGivesTheTimerBack) {
  edit.editset(3);
  edit.r_subedit->setPlainText(QStringLiteral("a\nb\nc"));
  edit.Button1Click();
  // Three lines are refused with a message. The main timer is turned back on and the button
  // re-enabled, so the dialog stays usable.
  EXPECT_EQ(host->messages.back(), "1字幕の行数は2行までです");
  EXPECT_TRUE(host->timer);
  EXPECT_TRUE(edit.Button1->isEnabled());
  EXPECT_EQ(L().subtext[3], "cue 2\r\n");
  // One long line is one line.
  edit.r_subedit->setPlainText(QString(400, QLatin1Char('w')));
  edit.Button1Click();
  EXPECT_EQ(L().subtext[3], std::string(400, 'w') + "\r\n");
  EXPECT_TRUE(host->timer);
}

TEST_F(SubWindow, EditAfterAnotherLoadIsRefused) {
  // The dialog holds slot 199. The reload leaves only three cues, so that slot no longer exists.
  edit.editset(199);
  host->load(3);
  edit.r_subedit->setPlainText(QStringLiteral("new"));
  edit.Button1Click();
  // The stale edit changes no text and triggers no recount; it only reports a message.
  EXPECT_EQ(host->recounts, 0);
  ASSERT_FALSE(host->messages.empty());
  for (const auto& t : L().subtext) EXPECT_NE(t, "new\r\n");
}

TEST_F(SubWindow, EditSavesBothOrNeitherAndProgressSaveWritesTheSrtFirst) {
  edit.editset(3);
  edit.r_subedit->setPlainText(QString::fromUtf8("猫 Cat"));
  // Yes lets the save go ahead. The SRT write is set to fail, to check that the progress write is
  // skipped.
  host->answer = QMessageBox::Yes;
  host->srtOk = false;
  edit.Button1Click();
  EXPECT_EQ(host->srtWrites, 1);
  EXPECT_EQ(host->progressWrites, 0);  // the SRT write failed
  EXPECT_TRUE(host->timer);
  // The cue's flags are rebuilt from the new text even though the save failed.
  EXPECT_EQ(L().subflg[3], (FlagRow{flg_out, flg_out, flg_out, flg_hinted, flg_hinted, flg_hinted,
                                                 flg_out, flg_out}));
  // The unsaved edit is the lesson's: a progress-only save writes the SRT first.
  EXPECT_TRUE(L().textdirty);
  host->srtOk = true;
  // textdirty stays set, so a progress-only save writes the SRT first. Once that succeeds, a
  // further save writes no SRT.
  EXPECT_TRUE(host->saveWork(false));
  EXPECT_EQ(host->srtWrites, 2);
  EXPECT_EQ(host->progressWrites, 1);
  EXPECT_FALSE(L().textdirty);
  EXPECT_TRUE(host->saveWork(false));
  EXPECT_EQ(host->srtWrites, 2);
}

// ---- the small dialogs -------------------------------------------------------------

TEST_F(SubWindow, NumberJumpGoesThroughPosplay) {
  Tf_subno no;
  no.setHost(host);
  no.e_subno->setText(QStringLiteral("1"));
  no.Button1Click();
  EXPECT_EQ(host->plays.back(), (std::pair<int32_t, ttime>{1, L().subtime[1]}));
  // With 100 cues, 0, 101 and non-digit input are refused with the same message and no jump.
  for (const char* bad : {"0", "101", "x"}) {
    no.e_subno->setText(QString::fromLatin1(bad));
    no.Button1Click();
    EXPECT_EQ(host->messages.back(), "ジャンプできません。字幕Noは半角数字で範囲内で指定してください");
  }
  EXPECT_EQ(host->plays.size(), 1u);
  // With no medium open, a valid number still makes no jump.
  host->medium = false;
  no.e_subno->setText(QStringLiteral("2"));
  no.Button1Click();
  EXPECT_EQ(host->plays.size(), 1u);
}

TEST_F(SubWindow, ShiftByMillisecondsFromTheDisplayedCue) {
  Tf_adjnum a;
  a.setHost(host);
  L().cursub = 9;
  a.Edit1->setText(QStringLiteral("-500"));
  a.Button1Click();
  // -500 ms becomes -5000 time units, applied from the displayed cue, slot 9.
  EXPECT_EQ(host->shifts.back(), (std::pair<int32_t, ttime>{9, -5000}));
  a.Edit1->setText(QStringLiteral("abc"));
  a.Button1Click();
  // Unreadable input shows a message and makes no shift.
  EXPECT_EQ(host->messages.back(), "字幕調整に失敗しました");
  EXPECT_EQ(host->shifts.size(), 1u);
}

TEST_F(SubWindow, SceneDivisionRefreshesTheSceneColumn) {
  Tf_scenediv d;
  d.setHost(host);
  d.show();
  // With the fields left as they are, the dialog shows a message and stays open.
  d.Button1Click();  // "Edit1", "Edit2"
  EXPECT_TRUE(d.isVisible());
  EXPECT_FALSE(host->messages.empty());
  L().subtime[20] = L().subtime[19] + 1000;  // a gap of 11 s after cue 10
  L().subtime[21] = L().subtime[20] + 110000;
  // With 5 here, the 11 s gap counts as a scene break: the dialog closes, the host hears
  // scenesChanged, and slot 21's row shows the scene mark.
  d.Edit1->setText(QStringLiteral("5"));
  d.Edit2->setText(QStringLiteral("0"));
  d.Button1Click();
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(host->calls.back(), "scenes");
  EXPECT_EQ(cell(rowOf(21), kColScene), "x");
}

}  // namespace
