// The study history window over a folder of progress files.
#include "player/history/rireki.h"

#include <QApplication>
#include <QMenu>
#include <QScrollBar>
#include <QMessageBox>
#include <QTableView>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "support/quiethost.h"
#include "support/tempfolder.h"

namespace {

namespace fs = std::filesystem;

// Builds a progress file image from int32 words in the host's byte order: `closed` ones, `hinted`
// twos, `open` zeros, two -1 words, the total, then six zeros. For progress(50, 20, 130, 200) the
// listing test expects 75 in column 3, which is (130 + 20) / 200, and 10 in column 6, which is 20
// / 200.
std::string progress(int closed, int hinted, int open, int32_t total) {
  std::string b;
  auto put = [&](int32_t v, int n) {
    // Appends the four raw bytes of v, n times over, so n == 0 writes nothing.
    for (int i = 0; i < n; ++i) b.append((const char*)&v, 4);
  };
  put(1, closed);
  put(2, hinted);
  put(0, open);
  put(-1, 2);
  put(total, 1);
  put(0, 3);  // adjustment (8 bytes) and resume slot
  put(0, 3);  // stars
  return b;
}

// The window alone over a quiet host and a folder of its own.
class History : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test gets a fresh sav folder inside its own temporary folder, so a listing sees only
    // the files that test wrote.
    fs::create_directories(dir / "sav");
    r->setFolder((dir / "sav").string());
  }
  // Writes the bytes unchanged in binary mode. A string literal with an embedded NUL is cut at
  // that NUL when it becomes a std::string.
  void sav(const std::string& name, const std::string& bytes) {
    std::ofstream(dir / "sav" / name, std::ios::binary) << bytes;
  }
  QString cell(int row, int col) { return r->rows()->index(row, col).data().toString(); }
  tl::test::TempFolder tmp{"tl-history"};
  // Declared after tmp so that tmp.path is already set when dir is initialised. Members are built
  // in declaration order.
  fs::path dir{tmp.path};
  // The main window's study time as the history asks its host for it.
  struct Host : tl::test::QuietHost {
    int64_t base = 0;
    uint32_t start = 0, now = 0;
    // The comma operator hands back all three fields. Tests set them to pick the study-time
    // message.
    void studyTime(int64_t& b, uint32_t& s, uint32_t& n) override { b = base, s = start, n = now; }
  };
  // The window shares ownership of this host. The references below alias its vectors and its
  // answer, so tests read and steer them directly. r is declared last: it is built after the host
  // and destroyed before it and the temporary folder.
  std::shared_ptr<Host> host = std::make_shared<Host>();
  std::vector<std::string>&messages = host->messages, &questions = host->questions, &captions = host->captions;
  int& answer = host->answer;
  std::unique_ptr<Tf_rireki> r = std::make_unique<Tf_rireki>(host);
};

TEST_F(History, ListingSortedWithColumnsAndOneMessageForUnreadableFiles) {
  sav("zeta.dat", progress(50, 20, 130, 200));
  sav("Alpha.dat", progress(0, 0, 10, 10));
  // The literal is cut at its NUL, so bad1.dat holds one byte.
  sav("bad1.dat", "\x01\x00");
  sav("bad2.dat", progress(0, 0, 3, 0));  // total 0
  // Four files, but only the two readable ones become rows. Both failures are joined into a single
  // message, bad1 before bad2.
  EXPECT_EQ(r->SearchFile(), 2);
  EXPECT_EQ(cell(0, 0), "Alpha");
  // Only Alpha, whose column 3 reads 100, shows the star mark. zeta's cell stays empty.
  EXPECT_EQ(cell(0, 1), QString::fromUtf8("☆"));
  EXPECT_EQ(cell(0, 3), "100");
  EXPECT_EQ(cell(0, 6), "0");
  EXPECT_EQ(cell(1, 0), "zeta");
  EXPECT_EQ(cell(1, 1), "");
  EXPECT_EQ(cell(1, 3), "75");
  EXPECT_EQ(cell(1, 4), QString::fromUtf8("200文字"));
  EXPECT_EQ(cell(1, 6), "10");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], (dir / "sav/bad1.dat").string() + "の読み込みに失敗しました\n" +
                             (dir / "sav/bad2.dat").string() + "の読み込みに失敗しました");
  r->N3Click();
  // The 140 letters match the open counts of the two readable files, 130 plus 10.
  EXPECT_EQ(messages.back(), "現在ランクはEです（達成文字数140文字）");
}

// The files are identical, so only the name in the question shows which row the reset targets.
TEST_F(History, ResetActsOnTheRowUnderThePointer) {
  sav("a.dat", progress(1, 0, 5, 6));
  sav("b.dat", progress(1, 0, 5, 6));
  r->resize(900, 300);
  r->show();
  r->SearchFile();
  r->grid()->selectRow(0);
  const QRect row1 = r->grid()->visualRect(r->rows()->index(1, 0));
  answer = QMessageBox::No;
  // The menu opens over row 1 while row 0 stays selected. It is hidden, and its first action is
  // triggered directly instead of clicked.
  r->popupAt(row1.center());
  r->popupMenu()->hide();
  r->popupMenu()->actions().first()->trigger();
  ASSERT_EQ(questions.size(), 1u);
  // The question starts with the bare file name and a newline.
  EXPECT_EQ(questions[0].substr(0, 2), "b\n");
  EXPECT_EQ(captions[0], "リセット");
  EXPECT_TRUE(fs::exists(dir / "sav/a.dat"));
  EXPECT_TRUE(fs::exists(dir / "sav/b.dat"));
  answer = QMessageBox::Yes;
  // Answered yes, only b.dat goes and the list shrinks to one row.
  r->popupMenu()->actions().first()->trigger();
  EXPECT_TRUE(fs::exists(dir / "sav/a.dat"));
  EXPECT_FALSE(fs::exists(dir / "sav/b.dat"));
  EXPECT_EQ(messages.back(), (dir / "sav/b.dat").string() + "を削除しました");
  EXPECT_EQ(r->rows()->rowCount(), 1);
  // Deleting a file that is gone already.
  r->grid()->selectRow(0);
  // The file vanishes behind the window's back, so the delete on the still-listed row must report
  // failure.
  fs::remove(dir / "sav/a.dat");
  r->N4Click();
  EXPECT_EQ(messages.back(), "削除失敗しました");
}

TEST_F(History, EmptyFolderMissingFolderAndStudyTime) {
  // An empty folder and a folder that does not exist both list nothing and raise no message.
  EXPECT_EQ(r->SearchFile(), 0);
  r->setFolder((dir / "none").string());
  EXPECT_EQ(r->SearchFile(), 0);
  r->N3Click();
  EXPECT_EQ(messages.back(), "現在ランクはEです（達成文字数0文字）");
  // Milliseconds: now - start = 90500 shows as 00:01:30, with the half second dropped. base +
  // 90500 = 7290500 shows as 02:01:30.
  host->base = 7200000;
  host->start = 1000;
  host->now = 1000 + 90500;
  r->N6Click();
  EXPECT_EQ(messages.back(), "総学習時間:02:01:30 今回学習時間00:01:30");
}

TEST(HistoryBars, SpansStayInsideTheCell) {
  int g = 0, red = 0;
  // The expected values fit g = left + width * a / 100 and red = g - width * b / 100, each held
  // inside [left, left + width]. Here 10 + 150 = 160 and 160 - 20 = 140.
  HistoryBarDelegate::spans(10, 200, 75, 10, g, red);
  EXPECT_EQ(g, 160);
  EXPECT_EQ(red, 140);
  // 10 + 300 is clamped to the cell's right end, 210. 210 - 600 is clamped to its left edge, 10.
  HistoryBarDelegate::spans(10, 200, 150, 300, g, red);
  EXPECT_EQ(g, 210);
  EXPECT_EQ(red, 10);
  // A negative first value pins both spans to the left edge.
  HistoryBarDelegate::spans(10, 200, -20, 50, g, red);
  EXPECT_EQ(g, 10);
  EXPECT_EQ(red, 10);
}

TEST_F(History, BarPaintedGreenThenRed) {
  // These are the zeta numbers. By the span arithmetic, red covers about 65% to 75% of the cell,
  // green lies before it, and nothing coloured lies past 75% or outside the cell.
  sav("w.dat", progress(50, 20, 130, 200));
  r->resize(900, 300);
  r->show();
  r->SearchFile();
  const QRect c = r->grid()->visualRect(r->rows()->index(0, 2));
  const QImage img = r->grid()->viewport()->grab().toImage();
  const int y = c.center().y();
  EXPECT_EQ(img.pixelColor(c.left() + 5, y), QColor(0, 255, 0));
  EXPECT_EQ(img.pixelColor(c.left() + c.width() * 70 / 100, y), QColor(255, 0, 0));
  EXPECT_NE(img.pixelColor(c.left() + c.width() * 90 / 100, y), QColor(255, 0, 0));
  EXPECT_NE(img.pixelColor(c.right() + 3, y), QColor(0, 255, 0));
}

// At the opening size every column is in view with its own width, also with
// rows enough for a vertical scroll bar; a value wider than its column shows
// whole in the cell's tip.
TEST_F(History, EveryColumnInViewAtTheOpeningSize) {
  // Forty rows are enough to bring up the vertical scroll bar, which narrows the viewport the
  // columns must fit in.
  for (int i = 0; i < 40; ++i) sav("work" + std::to_string(i) + ".dat", progress(1, 1, 1, 3));
  r->show();
  QApplication::processEvents();  // the listing of the show event, and the layout
  QTableView* g = r->grid();
  ASSERT_TRUE(g->verticalScrollBar()->isVisible());
  // Minimum pixel widths, one per column. Each column must be at least this wide and still end
  // inside the viewport.
  const int widths[] = {294, 56, 326, 49, 52, 101, 64};
  const QFontMetrics fm = g->fontMetrics();
  for (int c = 0; c < 7; ++c) {
    EXPECT_GE(g->columnWidth(c), widths[c]) << c;
    EXPECT_LE(g->columnViewportPosition(c) + g->columnWidth(c), g->viewport()->width()) << c;
    if (c != 2) {  // the bar column paints no text
      const QString value = r->rows()->index(0, c).data().toString();
      EXPECT_LT(fm.horizontalAdvance(value), g->columnWidth(c)) << c << " " << value.toStdString();
    }
  }
  EXPECT_FALSE(g->horizontalScrollBar()->isVisible());
  // The tooltip carries the unrounded share 1 / 3 × 100 that the narrow cell cannot show.
  EXPECT_EQ(r->rows()->index(0, 6).data(Qt::ToolTipRole).toString(), "33.3333333333333");
}

TEST_F(History, Screenshot) {
  // Runs only when the variable names an output folder. Otherwise the test is skipped, so normal
  // runs write no image.
  const char* out = std::getenv("TALLISEN_SHOTS");
  if (!out) GTEST_SKIP() << "TALLISEN_SHOTS not set";
  sav("Friends S01E01.dat", progress(0, 0, 812, 812));
  sav("Sherlock 1x01.dat", progress(620, 95, 1530, 2245));
  sav("The Wire 101.dat", progress(2100, 40, 350, 2490));
  sav("Up.dat", progress(300, 310, 900, 1510));
  sav("news 2024-03-05.dat", progress(12, 3, 170, 185));
  r->resize(1180, 200);
  r->show();
  r->SearchFile();
  // grab() captures the whole window, not just the grid.
  ASSERT_TRUE(r->grab().save(QString::fromUtf8(out) + "/rireki.png"));
}

}  // namespace
