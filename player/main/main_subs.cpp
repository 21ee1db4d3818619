// Tf_main: loading subtitles, the recount, saving progress and subtitles.
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QStyle>
#include <QToolButton>

#include "core/dictation.h"
#include "core/progressfile.h"
#include "core/scenes.h"
#include "core/srtread.h"
#include "core/srtwrite.h"
#include "core/timetext.h"
#include "platform/media/mediaplayer.h"
#include "player/widgets/Extrkbar.h"
#include "player/main/main.h"
#include "player/playback/playback.h"
#include "player/translate/translation.h"
#include "player/windows.h"

namespace {
QString U(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

void Tf_main::srtfileopen(const std::string& path) {
  if (!QFileInfo::exists(U(path))) {
    message(QStringLiteral("ファイルが見つかりません\n") + U(path));
    return;
  }
  // Unsaved work on the file loaded now is not dropped without a question.
  if (L.srtloaded && (L.flgdirty || L.srtdirty) && !FormCloseQuery()) return;

  // The file is parsed into a new table; the current one stays when it fails.
  tl::Lesson fresh;
  fresh.hintpoint = L.hintpoint;
  fresh.hintcost = L.hintcost;
  tl::LoadResult r = tl::loadSrt(path, opt.codepage, exedir_, fresh);
  if (!r.ok) {
    for (const auto& m : r.messages) message(U(m));
    if (r.messages.empty()) message(QStringLiteral("字幕を読み込めませんでした\n") + U(path));
    return;
  }

  playback_->stopPolling();
  try {
    if (playback_->mediumOpen()) player_->stop();
  } catch (const std::exception&) {
  }
  pauseGlyph(false);
  subflginit();
  L = std::move(fresh);
  for (const auto& m : r.messages) message(U(m));

  subflgload();
  tl::Scenecut(L, tl::kSceneGapDefault, 0);
  model_->announce(tl::Change::Load);
  // The word entries of the new table and a worker for this load.
  if (ts) ts->transwordset();
  refileadd(path);
  WriteFile();
  ReadFile();
  enableSubtitleControls(true);
  spltcol();
  captionset();

  std::string mode = opt.subview        ? "字幕表示モード"
                     : opt.subopenmode  ? "字幕/下線表示モード"
                                        : "ディクテーションモード";
  if (opt.pausemode && opt.notclearpause)
    mode += "/未クリア文ポーズ";
  else if (opt.pausemode)
    mode += "/毎文ポーズ";
  else
    mode += "/ポーズしない";
  logout(mode);
  playback_->startPolling();
}

// The caption names the loaded subtitle file in brackets after the title.
void Tf_main::captionset() {
  QString cap = windowTitle();
  const int br = cap.indexOf(QLatin1Char('['));
  if (br >= 0) cap = cap.left(br);
  setWindowTitle(cap + QLatin1Char('[') + U(L.srtname) + QLatin1Char(']'));
}

void Tf_main::subflgload() {
  if (!L.srtloaded) return;
  tl::ProgressLoadResult r = tl::subflgload(L);
  if (r.askAdjust) {
    if (question(QString::fromUtf8(tl::kAskAdjust), QString::fromUtf8(tl::kAskAdjustCaption),
                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes) {
      tl::TimingChange c = tl::acceptSavedAdjustment(L, opt);
      if (c.changed) {
        refreshAfterTiming();
        if (!c.log.empty()) logout(c.log);
      }
    } else {
      tl::declineAdjustment(L);
    }
  }
  if (!r.message.empty()) {
    QString m = U(r.message);
    if (!r.detail.empty()) m += QLatin1Char('\n') + U(r.detail);
    message(m);
  } else if (!r.detail.empty()) {
    message(U(r.detail));
  }
}

bool Tf_main::subflgsave() {
  tl::ProgressSaveResult r = tl::subflgsave(L);
  if (!r.ok) {
    QString m = U(r.message);
    if (!r.detail.empty()) m += QLatin1Char('\n') + U(r.detail);
    message(m);
    return false;
  }
  return true;
}

// The file's code page cannot hold what an edited cue holds: the learner
// chooses between the file in UTF-8 and the text again.  True: save in UTF-8.
bool Tf_main::saveAsUtf8(const tl::SaveResult& r) {
  const QString cue = U(r.unfitCues);
  QString q = r.unfit.empty()
                  ? QStringLiteral("この字幕ファイルの文字コードで保存すると、字幕（番号 %1）が読み込み直したときに変わってしまいます。").arg(cue)
                  : QStringLiteral("この字幕ファイルの文字コードでは、編集した字幕（番号 %1）の次の文字を保存できません：\n%2\n")
                        .arg(cue, U(r.unfit));
  q += QStringLiteral("\n「はい」: ファイルをUTF-8で保存します（すべての字幕をUTF-8に変換し、文字は失われません）"
                      "\n「いいえ」: 保存せずに字幕の編集に戻ります");
  if (question(q, QStringLiteral("字幕の文字コード"), QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes) return true;
  if (windows_ && L.subown.count(r.unfitSlot)) windows_->editCue(r.unfitSlot);
  return false;
}

// A write of the SRT (over the file or, saveAs, under a new name), through
// the code-page question when the file's code page cannot hold the texts.
bool Tf_main::writeSrt(const std::function<tl::SaveResult(bool)>& write) {
  tl::SaveResult r = write(false);
  if (r.needsUtf8) {
    if (!saveAsUtf8(r)) return false;
    r = write(true);
  }
  if (!r.message.empty()) message(U(r.message));
  // The times are now the file's: the list shows them as saved.
  if (r.ok && r.written) {
    settleAdjustment();
    model_->announce(tl::Change::Timing);
  }
  return r.ok;
}

bool Tf_main::srtsav() {
  return writeSrt([this](bool asUtf8) { return tl::srtsav(L, asUtf8); });
}

// Once the SRT on disk holds a shift, the progress file on disk no longer
// offers it, whether or not the progress is saved afterwards.
void Tf_main::settleAdjustment() {
  std::string err;
  if (!tl::settleSavedAdjustment(L, &err)) message(QString::fromUtf8(tl::kMsgSaveFailed) + QLatin1Char('\n') + U(err));
}

bool Tf_main::saveWork(bool withSrt) {
  if ((withSrt || L.textdirty) && !srtsav()) return false;
  return subflgsave();
}

// The progress of an edited cue fits only its new text, so the SRT goes
// with it; the learner who declined that at the edit is asked again.
bool Tf_main::saveProgress() {
  if (L.textdirty &&
      question(QStringLiteral("字幕を編集したため、進捗を保存するには字幕ファイルも上書き保存する必要があります。"
                              "字幕と進捗を上書き保存しますか？"),
               QStringLiteral("セーブ"), QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
    return false;
  return saveWork(false);
}

void Tf_main::a_saveExecute() {
  if (saveProgress()) logout(tl::kLogSaved);
}

void Tf_main::a_allsaveExecute() {
  if (saveWork(true)) logout(tl::kLogAllSaved);
}

void Tf_main::N24Click() {
  // An edited text goes into the file with the progress that describes it.
  if (L.textdirty ? saveWork(true) : srtsav()) logout("字幕セーブしました");
}

void Tf_main::N25Click() {
  if (!L.srtloaded) return;
  QString f = QFileDialog::getSaveFileName(this, QString(), U(L.srtpath));
  if (f.isEmpty()) return;
  const std::string path = f.toStdString();
  const bool edited = L.textdirty;
  bool written = false;
  const bool ok = writeSrt([&](bool asUtf8) {
    tl::SaveResult r = tl::srtSaveAs(L, path, exedir_, asUtf8);
    written = r.written;
    return r;
  });
  if (!ok || !written) return;
  // The progress moved with the file describes the texts before the edit.
  if (edited) {
    L.flgdirty = true;
    subflgsave();
  }
  logout("字幕別名セーブしました");
  captionset();
  // The medium playing goes to the head of the recent files.
  std::string url;
  try {
    url = player_->URL();
  } catch (const std::exception&) {
  }
  if (!url.empty()) refileadd(url);
  WriteFile();
  ReadFile();
}

void Tf_main::afterflgchg() {
  tl::afterflgchgCore(L);
  model_->announce(tl::Change::Letters);
  model_->announce(tl::Change::Scenes);
}
