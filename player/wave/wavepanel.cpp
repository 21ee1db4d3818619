/*
 * Connects the waveform widgets to the wave view rules in core: TWaveBox forwards its paint,
 * resize and mouse events to Panel5, which turns them into calls on its WaveView with the host's
 * lesson. Recorded buffers enter through AudioIn1BufferFilled, which feeds wavbuffer and mirrors
 * an automatic level change in the slider. Each paint rebuilds the picture through shownNow and
 * keeps it in shown_, and repaintWave compares a fresh Shown against it so the main timer repaints
 * only on change. Font metrics and converted label texts are cached in mutable maps.
 */
#include "player/wave/wavepanel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSlider>
#include <QHBoxLayout>

#include <map>

#include "audio/AudioIO.h"
#include "platform/codepage/codepage.h"
#include "player/lessonmodel.h"

// ---- TWaveBox ------------------------------------------------------------

TWaveBox::TWaveBox(Panel5* panel, QWidget* parent) : QWidget(parent), panel_(panel) {
  setObjectName("p_wav1");
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(false);
}

void TWaveBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  panel_->p_wav1Paint(p);
}

void TWaveBox::resizeEvent(QResizeEvent*) { panel_->wave.setSize(width(), height()); }

void TWaveBox::mousePressEvent(QMouseEvent* e) {
  panel_->p_wav1MouseDown(e->position().toPoint().x(), e->position().toPoint().y());
}

void TWaveBox::mouseMoveEvent(QMouseEvent* e) {
  panel_->p_wav1MouseMove(e->position().toPoint().x(), e->position().toPoint().y());
}

void TWaveBox::mouseReleaseEvent(QMouseEvent* e) {
  const QPoint pt = e->position().toPoint();
  // A click (left press and release inside) comes before the release.
  if (e->button() == Qt::LeftButton && rect().contains(pt)) panel_->p_wav1Click();
  // The release is forwarded for every button, after the click if there was one.
  panel_->p_wav1MouseUp(pt.x(), pt.y(), e->button(), e->modifiers());
}

// ---- Panel5 --------------------------------------------------------------

Panel5::Panel5(WaveHost* host, QWidget* parent) : QWidget(parent), host_(host) {
  setObjectName("Panel5");
  auto* lay = new QHBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  p_wav1 = new TWaveBox(this, this);
  tb_wavsize = new QSlider(Qt::Vertical, this);
  tb_wavsize->setObjectName("tb_wavsize");
  // The slider starts disabled at the view's starting bar value.
  tb_wavsize->setRange(tl::WaveView::kBarMin, tl::WaveView::kBarMax);
  tb_wavsize->setValue(tl::WaveView::kBarStart);
  tb_wavsize->setEnabled(false);
  // Moving the slider hands the level to the user.
  connect(tb_wavsize, &QSlider::valueChanged, this, [this] { tb_wavsizeChange(); });
  lay->addWidget(p_wav1, 1);
  lay->addWidget(tb_wavsize);
  p_wav1->setFont(viewFont());
  // A new table: its markers start again, and so does a running picture.
  connect(&host_->model(), &LessonModel::changed, this, [this](tl::Change what, int) {
    // Only a Load resets the view; other lesson changes reach it through the explicit calls below.
    if (what != tl::Change::Load) return;
    tl::wavnewtable(wave, host_->model().lesson());
    p_wav1->update();
  });
}

Panel5::~Panel5() = default;

QFont Panel5::viewFont() const {
  // Built once; every later call returns a copy of the same font.
  if (!fontMade_) {
    font_ = QFont("Noto Sans Mono CJK JP");
    font_.setPointSize(9);
    fontMade_ = true;
  }
  return font_;
}

// One metrics object per requested size, kept for the panel's life; sizes below 1 are measured as
// 1 point but stored under their own key.
const QFontMetrics& Panel5::metricsAt(int size) const {
  auto it = metrics_.find(size);
  if (it == metrics_.end()) {
    QFont f = viewFont();
    f.setPointSize(std::max(1, size));
    it = metrics_.emplace(size, QFontMetrics(f)).first;
  }
  return it->second;
}

const QString& Panel5::labelText(const std::string& ansi) const {
  auto it = texts_.find(ansi);
  if (it == texts_.end()) {
    // The whole cache is dropped once it holds more than 512 texts, so a returned reference lasts
    // only until a later call inserts a new text past that limit.
    if (texts_.size() > 512) texts_.clear();
    it = texts_.emplace(ansi, QString::fromStdU16String(tl::cp::ansiToUtf16(ansi))).first;
  }
  return it->second;
}

void Panel5::tb_wavsizeChange() {
  // wavauto off: wavbuffer no longer picks the level itself.
  wave.wavauto = false;
  wave.wavsize = tb_wavsize->value();
}

bool Panel5::AudioIn1BufferFilled(char* buffer, int& size) {
  // With playwav off the buffer is not re-queued.
  if (!host_->options().playwav) return false;
  try {
    double pos = 0;
    // A player without a position counts as at 0 seconds.
    if (!host_->position(pos)) pos = 0;
    tl::WaveInput in;
    in.viewOn = true;
    in.positionSeconds = pos;
    in.paused = host_->model().lesson().playpaused;
    in.ended = host_->mediumEnded();
    const tl::WaveBufferResult r =
        tl::wavbuffer(wave, host_->model().lesson(), in, reinterpret_cast<const int16_t*>(buffer), size);
    if (r.barMoved) tb_wavsize->setValue(wave.wavsize);
    return r.requeue;
  } catch (const std::exception& e) {
    // About 86 buffers a second: one line per recording, no message boxes.
    if (!failureReported_) {
      failureReported_ = true;
      host_->logout(std::string("[Err] ") + e.what());
    }
    // After a failure the buffer is still re-queued so recording goes on.
    return true;
  }
}

void Panel5::N48Click(tl::TAudioIn& recorder) {
  // On a failed start the view and its failure flag stay as they were.
  if (!recorder.Start()) {
    host_->message(QStringLiteral("エラーですよ") + recorder.LastErrorText());
    return;
  }
  newRecording();
  tl::wavstart(wave);
  p_wav1->update();
}

void Panel5::wavreset() {
  tl::wavreset(wave, host_->model().lesson());
  p_wav1->update();
}

void Panel5::wavxset() { tl::wavxset(wave, host_->model().lesson()); }

void Panel5::wavxshift(tl::ttime delta, int first, int last) { tl::wavxshift(wave, host_->model().lesson(), delta, first, last); }

void Panel5::waveResetIfOutside(tl::ttime t) {
  if (tl::waveOutside(wave, t)) wavreset();
}

void Panel5::repaintWave() {
  if (!isVisible()) return;
  // shown_ is what the last paint drew; hidden panels never repaint from the timer.
  if (shown_ && *shown_ == shownNow()) return;
  p_wav1->update();
}

Panel5::Shown Panel5::shownNow() {
  Shown s;
  s.size = p_wav1->size();
  s.running = wave.wavrun && host_->options().playwav;
  // When stopped or empty only size and running are set, so two stopped states with the same size
  // compare equal.
  if (!s.running || s.size.isEmpty()) return s;
  s.pic = picture();
  s.posx = wave.posx;
  return s;
}

void Panel5::p_wav1MouseDown(int x, int) {
  tl::wavpress(wave, host_->model().lesson(), x);
}

void Panel5::p_wav1MouseMove(int x, int y) {
  if (!wave.mousedown) return;
  tl::wavmove(wave, x, y);
  p_wav1->update();
}

void Panel5::p_wav1Click() {
  // A press and release that became a drag does not move playback.
  if (!wave.dragging) host_->posplay(0, wave.mousetime);
}

void Panel5::p_wav1MouseUp(int x, int, Qt::MouseButton b, Qt::KeyboardModifiers mods) {
  // Any button other than left or right counts as middle.
  const tl::WaveButton wb = b == Qt::LeftButton    ? tl::WaveButton::Left
                            : b == Qt::RightButton ? tl::WaveButton::Right
                                                   : tl::WaveButton::Middle;
  const tl::WaveRelease r =
      tl::wavrelease(wave, host_->model().lesson(), x, wb, mods & Qt::ShiftModifier, mods & Qt::ControlModifier);
  // A Shift release moves the times through the host; a Subset release has already set them on the
  // view.
  if (r.kind == tl::WaveRelease::Shift) host_->adjshift(r.delta);
  // Times set on the view: announced once, every view follows.
  if (r.kind == tl::WaveRelease::Subset) host_->model().announce(tl::Change::Timing);
  p_wav1->update();
}

tl::WavePicture Panel5::picture() {
  // The size is set here too, as the picture can be asked for before the first resize.
  wave.setSize(p_wav1->width(), p_wav1->height());
  tl::WaveFont font;
  font.size = viewFont().pointSize();
  font.textHeight = metricsAt(font.size).height();
  // Label widths are measured with the same cached metrics and texts the paint uses.
  font.width = [&](const std::string& t, int size) { return metricsAt(size).horizontalAdvance(labelText(t)); };
  const tl::Options& o = host_->options();
  tl::WaveShow show;
  // Cue text shows when any of the three is on.
  show.textShown = o.subopenmode || o.subview || host_->model().dictation().peekkey;
  show.eosVisible = host_->eosVisible();
  return tl::wavpaint(wave, host_->model().lesson(), font, show);
}

void Panel5::p_wav1Paint(QPainter& p) {
  const int W = p_wav1->width(), H = p_wav1->height();
  // Refreshed on every paint, even an empty or stopped one, so repaintWave compares against what
  // was really drawn.
  shown_ = shownNow();
  if (W <= 0 || H <= 0) return;
  if (!shown_->running) {
    p.fillRect(0, 0, W, H, Qt::black);
    return;
  }
  const tl::WavePicture& pic = shown_->pic;
  // The columns and marker lines go straight into an image (one pixel wide
  // vertical lines are slow through the painter); labels on top.
  if (canvas_.size() != QSize(W, H)) canvas_ = QImage(W, H, QImage::Format_RGB32);
  canvas_.fill(Qt::black);
  uchar* bits = canvas_.bits();
  const qsizetype stride = canvas_.bytesPerLine();
  // Draws from top (clamped to 0) down to the bottom edge; RGB32 is 4 bytes a pixel, and an x
  // outside the box is skipped.
  auto vline = [&](int x, int top, QRgb c) {
    if (x < 0 || x >= W) return;
    uchar* px = bits + std::max(0, top) * stride + x * 4;
    for (int y = std::max(0, top); y < H; ++y, px += stride) *reinterpret_cast<QRgb*>(px) = c;
  };
  const QRgb white = qRgb(255, 255, 255);
  vline(pic.nowLine, 0, white);
  // Columns run leftwards from base: with W = 400 and nowx = 10, column 0 is at x 390 and column 5
  // at 385.
  const int base = W - wave.nowx;
  const QRgb green = qRgb(0, 255, 0);
  for (size_t i = 0; i < pic.columnTop.size(); ++i) vline(base - int(i), pic.columnTop[i], green);
  // The replay line is drawn only while posx lies inside the width.
  if (wave.posx < W) vline(pic.replayLine, 0, white);
  // The marker colour gets a full alpha byte.
  for (const tl::WaveMarker& m : pic.markers) vline(m.x, 0, 0xFF000000u | uint32_t(m.color));
  if (!pic.labels.empty()) {
    QPainter lp(&canvas_);
    QFont f = viewFont();
    const int own = f.pointSize();
    for (const tl::WaveLabel& l : pic.labels) {
      // A label size of 0 or less means the view font's own size.
      const int size = l.fontSize > 0 ? l.fontSize : own;
      f.setPointSize(size);
      lp.setFont(f);
      lp.setPen(QColor::fromRgb(uint32_t(l.color)));
      const QString& text = labelText(l.text);
      const QFontMetrics& fm = metricsAt(size);
      // A right-aligned label ends at l.x; l.y is its top, so the ascent gives the baseline.
      const int x = l.rightAligned ? l.x - fm.horizontalAdvance(text) : l.x;
      lp.drawText(x, l.y + fm.ascent(), text);
    }
  }
  p.drawImage(0, 0, canvas_);
}

// ---- Panel6 --------------------------------------------------------------

Panel6::Panel6(QWidget* parent) : QWidget(parent) {
  setObjectName("Panel6");
  auto* lay = new QHBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  // p_wav2 fills the panel and draws nothing of its own.
  p_wav2 = new QWidget(this);
  lay->addWidget(p_wav2);
}
