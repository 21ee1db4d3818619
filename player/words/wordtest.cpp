/*
 * Runs a flash-card review of registered words over a tl::word::Review, switching the dialog
 * between a start screen, a review screen and an end screen by toggling widget visibility.
 * Starting a review and saving it run on a worker thread: offThread moves the review into a shared
 * Job, disables the dialog, and posts completion back to the UI thread. There, complete moves the
 * review back, re-enables the dialog and runs the continuation. finishWork completes a running job
 * synchronously, so the close-time saves see the final review.
 */
#include "player/words/wordtest.h"

#include <algorithm>

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/codepage/codepage.h"
#include "platform/paths/paths.h"
#include "player/lessonmodel.h"
#include "player/mainhost.h"
#include "player/views/subpanels.h"

namespace {

// Review texts are in the ANSI code page; they go through UTF-8 into a QString.
QString A(const std::string& ansi) { return QString::fromStdString(tl::cp::ansiToUtf8(ansi)); }
// Shown in l_word on the end screen; a press on it there copies this text.
const char* kEnd = "テスト対象は終了しました";

}  // namespace

Tf_wordtest::Tf_wordtest(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Tf_wordtest"));
  setWindowTitle(QString::fromUtf8("単語テスト"));
  // Each button is a child of the dialog, and its click calls the given member function.
  auto button = [this](const char* name, const char* caption, void (Tf_wordtest::*fn)()) {
    auto* b = new QPushButton(QString::fromUtf8(caption), this);
    b->setObjectName(QString::fromLatin1(name));
    connect(b, &QPushButton::clicked, this, [this, fn] { (this->*fn)(); });
    return b;
  };
  auto label = [this](const char* name) {
    auto* l = new QLabel(this);
    l->setObjectName(QString::fromLatin1(name));
    l->setTextInteractionFlags(Qt::NoTextInteraction);
    return l;
  };
  Button6 = button("Button6", "今までやった作品全ての登録単語を学習する", &Tf_wordtest::Button6Click);
  Button7 = button("Button7", "現在読み込んでいる作品の登録単語を学習する", &Tf_wordtest::Button7Click);
  Button1 = button("Button1", "OK", &Tf_wordtest::Button1Click);
  Button2 = button("Button2", "NG", &Tf_wordtest::Button2Click);
  Button4 = button("Button4", "和訳", &Tf_wordtest::Button4Click);
  Button3 = button("Button3", "再生", &Tf_wordtest::Button3Click);
  Button9 = button("Button9", "削除", &Tf_wordtest::Button9Click);
  Button5 = button("Button5", "最初から", &Tf_wordtest::Button5Click);
  Button8 = button("Button8", "保存終了", &Tf_wordtest::Button8Click);
  l_word = label("l_word");
  QFont f(QString::fromUtf8("ＭＳ ゴシック"));
  f.setPixelSize(20);
  f.setBold(true);
  l_word->setFont(f);
  l_sub = label("l_sub");
  l_sub->setWordWrap(true);
  l_ja = label("l_ja");
  l_ja->setWordWrap(true);
  l_srt = label("l_srt");
  Label2 = label("Label2");
  Label4 = label("Label4");
  subCaption_ = new QLabel(QString::fromUtf8("英文"), this);
  srtCaption_ = new QLabel(QString::fromUtf8("作品"), this);
  // Presses on the word and the sentence reach eventFilter, which copies them to the clipboard.
  l_word->installEventFilter(this);
  l_sub->installEventFilter(this);

  auto* g = new QGridLayout;
  g->addWidget(l_word, 0, 0, 1, 2);
  g->addWidget(Label4, 0, 2);
  g->addWidget(subCaption_, 1, 0);
  g->addWidget(l_sub, 1, 1, 1, 2);
  g->addWidget(l_ja, 2, 1, 1, 2);
  g->addWidget(srtCaption_, 3, 0);
  g->addWidget(l_srt, 3, 1);
  g->addWidget(Label2, 3, 2);
  auto* answers = new QHBoxLayout;
  for (QPushButton* b : {Button1, Button2, Button4, Button3, Button9}) answers->addWidget(b);
  auto* ends = new QHBoxLayout;
  ends->addStretch(1);
  ends->addWidget(Button5);
  ends->addWidget(Button8);
  auto* v = new QVBoxLayout(this);
  v->addWidget(Button6);
  v->addWidget(Button7);
  v->addLayout(g);
  v->addLayout(answers);
  v->addLayout(ends);
  // Every widget whose visibility showOnly controls; a widget left out would keep its visibility
  // across screens.
  all_ = {Button1, Button2, Button3, Button4, Button5, Button6, Button7, Button8, Button9,
          l_word,  l_sub,   l_ja,    l_srt,   Label2,  Label4,  subCaption_, srtCaption_};
  visfst();
}

// The worker thread writes ok and err; complete reads them only after joining that thread.
struct Tf_wordtest::Job {
  tl::word::Review review;
  bool ok = false;
  std::string err;
  std::function<void(bool, const std::string&)> then;
};

// A worker still running uses this window and its job's review, so it is joined before the members
// go.
Tf_wordtest::~Tf_wordtest() {
  if (worker_.joinable()) worker_.join();
}

void Tf_wordtest::finishWork() { complete(job_); }

// complete can be reached twice for one job: synchronously from finishWork and later from the
// posted call. The second call finds job_ reset or pointing at a later job and returns. For
// example, job A finished by offThread for job B leaves A's posted call facing job_ == B.
void Tf_wordtest::complete(std::shared_ptr<Job> job) {  // a copy: job_ is reset below
  if (!job || job != job_) return;  // done already, or a later job's
  // Joining first makes the worker's writes to the review, ok and err visible here.
  if (worker_.joinable()) worker_.join();
  job_.reset();
  review_ = std::move(job->review);
  setEnabled(true);
  // job_ is already reset and the dialog enabled, so the continuation may start another job.
  job->then(job->ok, job->err);
}

void Tf_wordtest::offThread(std::function<bool(tl::word::Review&, std::string*)> work,
                            std::function<void(bool, const std::string&)> then) {
  // Only one worker at a time: the previous one is joined and taken in before worker_ is assigned
  // again, since assigning to a joinable std::thread terminates.
  finishWork();
  setEnabled(false);
  auto job = std::make_shared<Job>();
  job->review = std::move(review_);
  job->then = std::move(then);
  review_.release();
  job_ = job;
  // The thread holds the job through its own shared_ptr, so the job outlives a reset of job_.
  worker_ = std::thread([this, job, work = std::move(work)] {
    job->ok = work(job->review, &job->err);
    QMetaObject::invokeMethod(this, [this, job] { complete(job); }, Qt::QueuedConnection);
  });
}

void Tf_wordtest::saveThen(std::function<void(bool)> then) {
  // A save asked for while a job runs is ignored, and then is not called.
  if (busy()) return;
  // Nothing loaded (for example 最初から on the end of an unsaved session that was dropped) counts as
  // saved at once.
  if (!review_.loaded()) {
    then(true);
    return;
  }
  offThread([](tl::word::Review& r, std::string* err) { return r.save(err); },
            [this, then](bool ok, const std::string& err) {
              // On failure the review is already back in review_, so a later save can retry it.
              if (!ok && host_) host_->message(QString::fromStdString(err), QString(), this);
              then(ok);
            });
}

void Tf_wordtest::showOnly(const std::vector<QWidget*>& shown) {
  for (QWidget* w : all_) w->setVisible(std::find(shown.begin(), shown.end(), w) != shown.end());
}

void Tf_wordtest::visfst() { showOnly({Button6, Button7}); }

void Tf_wordtest::visword() {
  std::vector<QWidget*> shown = {Button1, Button2, Button4, Button9, Button5, Button8, l_word, l_sub,
                                 l_ja,    l_srt,   Label2,  Label4,  subCaption_, srtCaption_};
  // 再生 is offered only in CurrentWork mode.
  if (review_.mode() == tl::word::Review::Mode::CurrentWork) shown.push_back(Button3);
  showOnly(shown);
}

void Tf_wordtest::vislst() {
  l_word->setText(QString::fromUtf8(kEnd));
  showOnly({l_word, l_srt, srtCaption_, Button5, Button8});
}

void Tf_wordtest::showEvent(QShowEvent* e) {
  visfst();
  QDialog::showEvent(e);
}

void Tf_wordtest::start(tl::word::Review::Mode mode) {
  if (!host_ || busy()) return;
  // A review still holding unsaved changes (its last save failed) is saved first.
  if (!saveOpenReview()) return;
  const tl::Lesson& L = host_->model().lesson();
  // The word file lies beside the executable; the work name is empty when no subtitle file is
  // loaded.
  const std::string path = tl::paths::exedir() + "word.csv", work = L.srtloaded ? L.srtname : std::string();
  // Set by the worker and read only by the continuation, after complete has joined the worker.
  auto more = std::make_shared<bool>(false);
  offThread(
      [path, mode, work, more, when = now()](tl::word::Review& r, std::string* err) {
        if (!r.start(path, mode, work, err)) return false;
        *more = r.advance(when);
        return true;
      },
      [this, more](bool ok, const std::string& err) {
        if (!ok) {
          host_->message(QString::fromStdString(err), QString(), this);
          return;
        }
        visword();
        // When advance finds no record, the review goes straight to the end screen.
        readtonextword(*more);
      });
}

void Tf_wordtest::Button6Click() { start(tl::word::Review::Mode::AllWorks); }
void Tf_wordtest::Button7Click() { start(tl::word::Review::Mode::CurrentWork); }

void Tf_wordtest::readtonextword(bool more) {
  if (more) wordset();
  else vislst();
}

void Tf_wordtest::wordset() {
  // The translation stays hidden until 和訳 is pressed.
  l_ja->setVisible(false);
  l_word->setText(A(review_.word()));
  l_sub->setText(A(review_.sentence()));
  l_ja->setText(A(review_.translation()));
  l_srt->setText(A(review_.workLabel()));
  // Shown as position over total, for example "3/20".
  Label2->setText(QString::number(review_.index()) + "/" + QString::number(review_.count()));
  // One star per level: level 2 gives "**"; Button1 shows the stars an OK would give.
  Label4->setText(QString(review_.level(), QChar('*')));
  Button1->setText(QString(review_.nextlevel(), QChar('*')) + QStringLiteral(" OK"));
}

void Tf_wordtest::Button1Click() {
  // ok, ng and remove each return whether another record follows, which picks the review or the
  // end screen.
  if (review_.loaded() && !review_.atEnd()) readtonextword(review_.ok(now()));
}
void Tf_wordtest::Button2Click() {
  if (review_.loaded() && !review_.atEnd()) readtonextword(review_.ng(now()));
}
void Tf_wordtest::Button9Click() {
  if (review_.loaded() && !review_.atEnd()) readtonextword(review_.remove(now()));
}
void Tf_wordtest::Button4Click() {
  if (review_.loaded() && !review_.atEnd()) l_ja->setVisible(true);
}

void Tf_wordtest::Button3Click() {
  if (!host_) return;
  auto t = tl::word::replayTime(host_->model().lesson(), review_, host_->model().options().backmore,
                                host_->mediumOpen());
  // Nothing plays when replayTime gives no time.
  if (t) host_->posplay(review_.slot(), *t);
}

// Saves on the UI thread and waits, unlike saveThen; start uses it before a new review replaces
// the open one.
bool Tf_wordtest::saveOpenReview() {
  finishWork();  // a start or save still running ends first
  if (!review_.loaded()) return true;
  std::string err;
  if (review_.save(&err)) return true;
  if (host_) host_->message(QString::fromStdString(err), QString(), this);
  return false;
}

bool Tf_wordtest::saveOrDropAtClose() {
  finishWork();
  if (!review_.loaded()) return true;
  std::string err;
  if (review_.save(&err)) return true;
  // Without a host there is no one to ask, so the close waits.
  if (!host_) return false;
  if (host_->question(QString::fromStdString(err) + QLatin1Char('\n') +
                          QString::fromUtf8("単語テストの回答を保存せずに終了しますか？"),
                      QString::fromUtf8("単語テスト"), QMessageBox::Yes | QMessageBox::No, this) != QMessageBox::Yes)
    return false;
  // Yes drops the unsaved answers, so the close can go on.
  review_.release();
  return true;
}

void Tf_wordtest::Button5Click() {
  saveThen([this](bool saved) {
    if (saved) visfst();
  });
}

void Tf_wordtest::Button8Click() {
  saveThen([this](bool saved) {
    if (saved) close();
  });
}

void Tf_wordtest::done(int r) {
  // FormClose (the close box, Escape, 保存終了): the window goes at once; a
  // failed save is reported and the review kept for a later try.
  saveThen([](bool) {});
  // saveThen returns before the save ends, so the window hides while the worker runs; if a job is
  // already running, the save request is ignored.
  QDialog::done(r);
}

bool Tf_wordtest::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::MouseButtonPress && (o == l_word || o == l_sub)) {
    // l_wordMouseDown / l_subMouseDown: the label's text to the clipboard.
    const std::string ansi = o == l_word ? review_.word() : review_.sentence();
    // At the end the review has no current record, so only l_word's end text is copied; a press on
    // l_sub then copies nothing.
    if (!review_.atEnd()) tl::ui::copyAnsiToClipboard(ansi);
    else if (o == l_word) QApplication::clipboard()->setText(l_word->text());  // the end's text
  }
  // The press still goes on to the label.
  return QDialog::eventFilter(o, e);
}
