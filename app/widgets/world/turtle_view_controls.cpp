/*
 * Turns keyboard and pointer input on the turtle canvas into the named keys and world positions
 * the run reads, and builds the controls around the canvas: a speed slider, a sheet for choosing
 * edge modes, and a PNG capture for export. TurtleView wraps a TurtleCanvas that shares the same
 * run world. Key presses, key releases and mouse events are passed to that world's input, and
 * worldChanged() is forwarded to the canvas. TurtleSpeedRow stores a slider value that is the
 * delay inverted, so moving right means faster. TurtleWorldSheet keeps one chosen mode per axis
 * and emits it through modeChosen; the free functions build these pieces and connect them to plain
 * callbacks.
 */
#include "app/widgets/world/turtle_view_controls.h"

#include <QBuffer>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "app/theme.h"
#include "app/widgets/overlays.h"
#include "app/widgets/keyboard_focus.h"
#include "app/widgets/world/slider_keys.h"

namespace trevalin {
namespace {

// One row of the named-key table: a Qt key code and the word a program uses for it, copied into a
// u16string when it matches.
struct KeyName {
  int key;
  const char16_t* name;
};

// `_turtleKeyNames`: the keys a program names by word.
constexpr KeyName kTurtleKeyNames[] = {
    {Qt::Key_Up, u"arriba"},      {Qt::Key_Down, u"abajo"},   {Qt::Key_Left, u"izquierda"},
    {Qt::Key_Right, u"derecha"},  {Qt::Key_Space, u"espacio"}, {Qt::Key_Return, u"enter"},
    {Qt::Key_Enter, u"enter"},    {Qt::Key_Escape, u"escape"},
};

// The order here is the order of the chips in each section, and the first entry is the fallback
// edgeModeChoice returns for a mode that is not listed.
constexpr EdgeModeChoice kEdgeModeChoices[] = {
    {TurtleWorldEdgeMode::free, "Libre", "la tortuga puede salirse del lienzo (comportamiento de siempre)"},
    {TurtleWorldEdgeMode::wrap, "Infinito", "reaparece por el borde opuesto, como Pac-Man"},
    {TurtleWorldEdgeMode::bounce, "Rebota", "rebota como una pelota, sin cruzar el borde"},
    {TurtleWorldEdgeMode::wall, "Pared", "se queda pegada al borde, sin cruzarlo"},
};

const QColor kSpeedGreen = QColor::fromRgba(0xFF7CB342);
const QColor kSheetGrey = QColor::fromRgba(0xFF757575);

// Maps an opacity from 0 to 1 onto an alpha of 0 to 255, rounded; for example 0.54 gives
// lround(137.7) = 138.
QColor whiteAt(double opacity) { return QColor(255, 255, 255, static_cast<int>(std::lround(opacity * 255))); }

// The physical key of an event: its scan code where the platform gives one, else its key.
quint64 physicalKey(const QKeyEvent& event) {
  // A scan code is tagged with bit 32, so it can never equal a key code, which only fills the low
  // 32 bits. Releases are matched by this value, so the name recorded at press time is released
  // even if the key or text reported at release differs.
  if (event.nativeScanCode() != 0) return (quint64{1} << 32) | event.nativeScanCode();
  return static_cast<quint64>(static_cast<quint32>(event.key()));
}

QFont interfaceFont(int weight, double size) {
  return makeFont(QString::fromLatin1(kInterfaceFamily), weight, size);
}

// Items left to right, `spacing` apart, wrapping onto a new line (also `spacing` below) when
// the width runs out: the chips of a section.
class WrapLayout : public QLayout {
 public:
  // No margins, so the first chip lines up with its section title.
  WrapLayout(QWidget* parent, int spacing) : QLayout(parent), spacing_(spacing) { setContentsMargins(0, 0, 0, 0); }
  // takeAt(0) shrinks the list on each call, so this loop deletes every item and stops when takeAt
  // answers null.
  ~WrapLayout() override {
    while (QLayoutItem* item = takeAt(0)) delete item;
  }
  void addItem(QLayoutItem* item) override { items_.push_back(item); }
  int count() const override { return static_cast<int>(items_.size()); }
  QLayoutItem* itemAt(int index) const override {
    return index >= 0 && index < count() ? items_[static_cast<std::size_t>(index)] : nullptr;
  }
  QLayoutItem* takeAt(int index) override {
    if (index < 0 || index >= count()) return nullptr;
    QLayoutItem* item = items_[static_cast<std::size_t>(index)];
    items_.erase(items_.begin() + index);
    return item;
  }
  Qt::Orientations expandingDirections() const override { return {}; }
  bool hasHeightForWidth() const override { return true; }
  // Measures without moving anything, so the parent can reserve room for as many lines as the
  // chips will wrap onto.
  int heightForWidth(int width) const override { return place(QRect(0, 0, width, 0), false); }
  // The hint is the largest single item, so the layout may shrink down to one chip per line.
  QSize sizeHint() const override { return minimumSize(); }
  QSize minimumSize() const override {
    QSize size;
    for (const QLayoutItem* item : items_) size = size.expandedTo(item->minimumSize());
    return size;
  }
  void setGeometry(const QRect& rect) override {
    QLayout::setGeometry(rect);
    place(rect, true);
  }

 private:
  // Lays the items out in `rect` (moving them when `apply`); answers the height used.
  int place(const QRect& rect, bool apply) const {
    // An item wraps only when it is not the first on its line, so an item wider than rect still
    // takes a line of its own and no empty line is left before it. rect.right() + 1 is the
    // exclusive right edge. Example: rect 100 wide, 60-wide chips, spacing 8: the first sits at x
    // 0, the next would end at 68 + 60 = 128 > 100, so it wraps.
    int x = rect.x(), y = rect.y(), lineHeight = 0;
    for (QLayoutItem* item : items_) {
      const QSize hint = item->sizeHint();
      if (x > rect.x() && x + hint.width() > rect.right() + 1) {
        x = rect.x();
        y += lineHeight + spacing_;
        lineHeight = 0;
      }
      if (apply) item->setGeometry(QRect(QPoint(x, y), hint));
      x += hint.width() + spacing_;
      lineHeight = std::max(lineHeight, hint.height());
    }
    // The height from the top of rect to the bottom of the last line; with no items it is 0.
    return y + lineHeight - rect.y();
  }

  std::vector<QLayoutItem*> items_;
  int spacing_;
};

}  // namespace

// ---- keyboard and pointer ----------------------------------------------------------------

std::optional<std::u16string> _turtleKeyNameFor(int key, const QString& text) {
  // Named keys are checked first, so Return and Enter both answer "enter" and Space answers
  // "espacio" rather than its text. Other keys answer their text in lower case, so Shift+A gives
  // "a".
  for (const KeyName& row : kTurtleKeyNames)
    if (row.key == key) return std::u16string(row.name);
  // Keys that produce no text, such as modifiers or function keys, have no name.
  if (text.isEmpty()) return std::nullopt;
  // Control characters (Backspace, Tab, Ctrl+letter) are no character a program can name.
  for (const QChar c : text)
    if (c.category() == QChar::Other_Control) return std::nullopt;
  return text.toLower().toStdU16String();
}

std::optional<std::u16string> _turtleKeyNameFor(const QKeyEvent& event) {
  return _turtleKeyNameFor(event.key(), event.text());
}

bool _handleTurtlePointer(InputState& input, const WorldTransform& canvas, QPointF position,
                          bool clicked, bool down) {
  // With an invalid transform the position cannot be mapped, and the input is left untouched.
  if (!canvas.valid()) return false;
  const CanvasPoint world = canvas.toWorld(position.x(), position.y());
  input.pointerAt(world.x, world.y, down, clicked);
  return true;
}

TurtleView::TurtleView(mini_python::RunWorldPtr world, std::shared_ptr<const TurtlePictures> pictures,
                       std::optional<int> height, FocusNode* focus, QWidget* parent)
    : QWidget(parent), world_(std::move(world)), canvas_(new TurtleCanvas(world_, std::move(pictures), height, this)),
      focus_(focus) {
  // StrongFocus lets both Tab and a click give the view the keys.
  setFocusPolicy(Qt::StrongFocus);
  setAccessibleName(QStringLiteral("lienzo de tortuga"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(canvas_);
  // The canvas ignores pointer events, so they reach this view (mapped back to the canvas).
  setSizePolicy(canvas_->sizePolicy());
}

void TurtleView::worldChanged() { canvas_->worldChanged(); }

void TurtleView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Takes the focus when shown, unless a focus node says the focus was released.
  if (!focus_ || !focus_->released) setFocus(Qt::OtherFocusReason);
}

void TurtleView::keyPressEvent(QKeyEvent* event) {
  const auto name = _turtleKeyNameFor(*event);
  // An unnamed key is ignored, so Qt passes it on to the parent widgets.
  if (!name || !world_) {
    event->ignore();
    return;
  }
  event->accept();
  // Auto-repeats are accepted but not forwarded, so a held key gives the program a single keyDown.
  if (event->isAutoRepeat()) return;
  held_[physicalKey(*event)] = *name;
  world_->input.keyDown(*name);
}

void TurtleView::keyReleaseEvent(QKeyEvent* event) {
  if (!world_) {
    event->ignore();
    return;
  }
  // A release with no recorded press (for example, the press happened before this view had focus)
  // falls back to the name of the release event itself.
  const auto it = held_.find(physicalKey(*event));
  if (it == held_.end()) {
    const auto name = _turtleKeyNameFor(*event);
    if (!name) {
      event->ignore();
      return;
    }
    event->accept();
    if (!event->isAutoRepeat()) world_->input.keyUp(*name);
    return;
  }
  event->accept();
  if (event->isAutoRepeat()) return;
  // Releases the name recorded at press time, not the one this event would give.
  world_->input.keyUp(it->second);
  held_.erase(it);
}

void TurtleView::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  if (focus_) focus_->hasFocus = true;
}

void TurtleView::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  if (focus_) focus_->hasFocus = false;
  // Once the focus leaves, later releases go to another widget, so every key is let go here;
  // otherwise keys would stay down for the program.
  held_.clear();
  if (world_) world_->input.releaseAllKeys();
}

void TurtleView::pointer(QMouseEvent* event, bool clicked, bool down) {
  event->accept();
  if (!world_) return;
  // Event positions are in this view's coordinates, while the transform is in the canvas's
  // coordinates.
  const QPointF inCanvas = canvas_->mapFrom(this, event->position());
  _handleTurtlePointer(world_->input, canvas_->transform(), inCanvas, clicked, down);
}

void TurtleView::mousePressEvent(QMouseEvent* event) {
  // A click also takes the focus, so the program then gets the keyboard.
  setFocus(Qt::MouseFocusReason);
  pointer(event, true, true);
}

void TurtleView::mouseMoveEvent(QMouseEvent* event) {
  // Without mouse tracking a move arrives only while a button is held: a drag.
  pointer(event, false, true);
}

void TurtleView::mouseReleaseEvent(QMouseEvent* event) {
  // Down again while another button is still held.
  pointer(event, false, event->buttons() != Qt::NoButton);
}

// ---- speed row ---------------------------------------------------------------------------

namespace {
constexpr double kIconSide = 14;
constexpr double kIconGap = 6;
constexpr double kThumbRadius = 6;
}  // namespace

double TurtleSpeedRow::sliderValueForDelay(double delayMs) {
  // The slider runs opposite to the delay: delay 0 is the far right (fastest), and a non-finite
  // delay is the far left.
  if (!std::isfinite(delayMs)) return 0;
  return std::clamp(kMaxDelayMs - delayMs, 0.0, kMaxDelayMs);
}

double TurtleSpeedRow::delayForSliderValue(double value) {
  // A non-finite value gives the longest delay.
  if (!std::isfinite(value)) return kMaxDelayMs;
  return kMaxDelayMs - std::clamp(value, 0.0, kMaxDelayMs);
}

TurtleSpeedRow::TurtleSpeedRow(double delayMs, QWidget* parent)
    : QWidget(parent), value_(sliderValueForDelay(delayMs)) {
  setFixedHeight(kHeight);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setCursor(Qt::PointingHandCursor);
  setToolTip(QStringLiteral("Velocidad de la tortuga"));
  // Reached by Tab for its arrow keys; a press leaves the focus where it is, so the canvas
  // keeps the keys a running program reads.
  setFocusPolicy(Qt::TabFocus);
}

void TurtleSpeedRow::setDelayMs(double delayMs) {
  const double value = sliderValueForDelay(delayMs);
  // Unlike setValue, this does not emit delayChanged, so a change from outside is not sent back.
  if (value == value_) return;
  value_ = value;
  update();
}

QRectF TurtleSpeedRow::trackRect() const {
  // The thumb stays whole at both ends, so the track is inset by its radius.
  const double left = kIconSide + kIconGap + kThumbRadius;
  // max keeps the track width at zero or more when the widget is narrower than its insets.
  const double right = std::max(left, width() - kThumbRadius);
  return QRectF(left, height() / 2.0 - 1, right - left, 2);
}

void TurtleSpeedRow::slideTo(double x) {
  const QRectF track = trackRect();
  // Example: the track starts at 14 + 6 + 6 = 26; if it is 200 wide, x = 126 gives a fraction of
  // 0.5 and half of kMaxDelayMs. A zero-width track counts as fully right (fastest).
  const double fraction = track.width() > 0 ? (x - track.left()) / track.width() : 1.0;
  setValue(std::clamp(fraction, 0.0, 1.0) * kMaxDelayMs);
}

void TurtleSpeedRow::setValue(double value) {
  // Emits only on a real change, with the delay that matches the new value.
  if (value == value_) return;
  value_ = value;
  update();
  Q_EMIT delayChanged(delayMs());
}

void TurtleSpeedRow::keyPressEvent(QKeyEvent* event) {
  const int direction = slider_keys::direction(event->key());
  if (direction == 0) {
    QWidget::keyPressEvent(event);
    return;
  }
  event->accept();
  // Each arrow step moves a fixed fraction of the whole range, clamped to its ends.
  setValue(std::clamp(value_ + direction * slider_keys::kStepFraction * kMaxDelayMs, 0.0, kMaxDelayMs));
}

void TurtleSpeedRow::mousePressEvent(QMouseEvent* event) { slideTo(event->position().x()); }
void TurtleSpeedRow::mouseMoveEvent(QMouseEvent* event) { slideTo(event->position().x()); }

void TurtleSpeedRow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing, true);

  // The speed icon: a gauge's arc with its needle leaning towards fast.
  const QPointF centre(kIconSide / 2, height() / 2.0 + 3);
  QPen gauge(whiteAt(0.54), 1.8);
  gauge.setCapStyle(Qt::RoundCap);
  p.setPen(gauge);
  p.setBrush(Qt::NoBrush);
  const QRectF arc(centre.x() - 6, centre.y() - 6, 12, 12);
  // Qt measures arc angles in sixteenths of a degree: 0 to 180 * 16 draws the upper half.
  p.drawArc(arc, 0, 180 * 16);
  p.drawLine(centre, centre + QPointF(3.5, -4));

  const QRectF track = trackRect();
  // The thumb's position is the value's fraction of kMaxDelayMs along the track.
  const double thumbX = track.left() + track.width() * value_ / kMaxDelayMs;
  p.setPen(Qt::NoPen);
  // The part right of the thumb is dimmed, and the part left of it, already covered, is green.
  p.fillRect(QRectF(thumbX, track.top(), track.right() - thumbX, track.height()), whiteAt(0.24));
  p.fillRect(QRectF(track.left(), track.top(), thumbX - track.left(), track.height()), kSpeedGreen);
  p.setBrush(kSpeedGreen);
  p.drawEllipse(QPointF(thumbX, track.center().y()), kThumbRadius, kThumbRadius);
  const double ring = kThumbRadius + 4;
  // The ring is drawn only when the keyboard focus should be shown, not after a mouse press.
  if (showsKeyboardFocus(this))
    drawFocusRing(p, QRectF(thumbX - ring, track.center().y() - ring, 2 * ring, 2 * ring), ring);
}

// ---- edge-mode sheet ---------------------------------------------------------------------

std::span<const EdgeModeChoice> edgeModeChoices() { return kEdgeModeChoices; }

const EdgeModeChoice& edgeModeChoice(TurtleWorldEdgeMode mode) {
  // An unlisted mode falls back to the first choice.
  for (const EdgeModeChoice& c : kEdgeModeChoices)
    if (c.mode == mode) return c;
  return kEdgeModeChoices[0];
}

TurtleWorldSheet::TurtleWorldSheet(TurtleWorldEdgeMode modeX, TurtleWorldEdgeMode modeY, QWidget* parent)
    : QWidget(parent) {
  // The modes are set before the sections exist; the two showMode calls at the end check the
  // matching chips and fill in the descriptions.
  x_.mode = modeX;
  y_.mode = modeY;
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(20, 8, 20, 20);
  column->setSpacing(0);

  auto* title = new QLabel(QStringLiteral("Configurar el lienzo"));
  title->setTextFormat(Qt::PlainText);
  title->setFont(interfaceFont(700, 18));
  column->addWidget(title);
  column->addSpacing(6);

  auto* text = new QLabel(QStringLiteral(
      "Qué le pasa a las tortugas al llegar al borde — aplica a todas, desde la próxima vez que "
      "toques \"Ejecutar\"."));
  text->setTextFormat(Qt::PlainText);
  text->setWordWrap(true);
  text->setFont(interfaceFont(400, 12));
  text->setStyleSheet(QStringLiteral("color: %1;").arg(kSheetGrey.name()));
  column->addWidget(text);
  column->addSpacing(16);

  column->addWidget(makeSection(EdgeAxis::horizontal, QStringLiteral("Horizontal (izquierda ↔ derecha)")));
  column->addSpacing(16);
  column->addWidget(makeSection(EdgeAxis::vertical, QStringLiteral("Vertical (arriba ↕ abajo)")));
  showMode(EdgeAxis::horizontal);
  showMode(EdgeAxis::vertical);
}

QWidget* TurtleWorldSheet::makeSection(EdgeAxis axis, const QString& titleText) {
  auto* box = new QWidget;
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* title = new QLabel(titleText);
  title->setTextFormat(Qt::PlainText);
  title->setFont(interfaceFont(700, 14));
  column->addWidget(title);
  column->addSpacing(8);

  auto* chipBox = new QWidget;
  auto* chips = new WrapLayout(chipBox, 8);
  Section& s = section(axis);
  for (const EdgeModeChoice& choice : kEdgeModeChoices) {
    auto* chip = new QPushButton(QString::fromUtf8(choice.label));
    chip->setCheckable(true);
    chip->setAutoDefault(false);
    chip->setCursor(Qt::PointingHandCursor);
    chip->setFont(interfaceFont(600, 13));
    chip->setStyleSheet(QStringLiteral(
        "QPushButton { background: white; color: #1D1B20; border: 1px solid #79747E; "
        "border-radius: 8px; padding: 4px 12px; min-height: 24px; }"
        "QPushButton:checked { background: #DCEDC8; color: #1B5E20; border: 1px solid #7CB342; }"));
    const TurtleWorldEdgeMode mode = choice.mode;
    // The mode is captured by value, so each chip chooses its own mode.
    connect(chip, &QPushButton::clicked, this, [this, axis, mode] { choose(axis, mode); });
    chips->addWidget(chip);
    // There is no button group: a click on a checked chip unchecks it, and choose then calls
    // showMode, which checks it again and unchecks the others.
    s.chips[mode] = chip;
  }
  column->addWidget(chipBox);
  column->addSpacing(4);

  s.description = new QLabel;
  s.description->setTextFormat(Qt::PlainText);
  s.description->setWordWrap(true);
  s.description->setFont(interfaceFont(400, 12));
  s.description->setStyleSheet(QStringLiteral("color: %1;").arg(kSheetGrey.name()));
  column->addWidget(s.description);
  return box;
}

void TurtleWorldSheet::showMode(EdgeAxis axis) {
  Section& s = section(axis);
  for (auto& [mode, chip] : s.chips) chip->setChecked(mode == s.mode);
  s.description->setText(QString::fromUtf8(edgeModeChoice(s.mode).description));
}

TurtleWorldEdgeMode TurtleWorldSheet::mode(EdgeAxis axis) const { return section(axis).mode; }

QAbstractButton* TurtleWorldSheet::chip(EdgeAxis axis, TurtleWorldEdgeMode mode) const {
  const auto& chips = section(axis).chips;
  const auto it = chips.find(mode);
  // Answers null for a mode that has no chip.
  return it == chips.end() ? nullptr : it->second;
}

QString TurtleWorldSheet::description(EdgeAxis axis) const { return section(axis).description->text(); }

void TurtleWorldSheet::choose(EdgeAxis axis, TurtleWorldEdgeMode mode) {
  // Stores the mode, refreshes the chips and text, and then tells listeners.
  section(axis).mode = mode;
  showMode(axis);
  Q_EMIT modeChosen(axis, mode);
}

// ---- the views bound to the workspace ---------------------------------------------------

TurtleView* _turtleCanvasWithInput(mini_python::RunWorldPtr world, std::shared_ptr<const TurtlePictures> pictures,
                                   std::optional<int> height, FocusNode* focus, QWidget* parent) {
  return new TurtleView(std::move(world), std::move(pictures), height, focus, parent);
}

TurtleSpeedRow* _turtleSpeedRow(double delayMs, std::function<void(double)> changed, QWidget* parent) {
  auto* row = new TurtleSpeedRow(delayMs, parent);
  // The callback may be empty; the row is the connection context, so the connection ends when the
  // row is destroyed.
  QObject::connect(row, &TurtleSpeedRow::delayChanged, row, [changed = std::move(changed)](double ms) {
    if (changed) changed(ms);
  });
  return row;
}

void _showTurtleWorldSheet(QWidget* host, TurtleWorldEdgeMode modeX, TurtleWorldEdgeMode modeY,
                           std::function<void(EdgeAxis, TurtleWorldEdgeMode)> chosen, std::function<void()> done) {
  auto* content = new TurtleWorldSheet(modeX, modeY);
  QObject::connect(content, &TurtleWorldSheet::modeChosen, content,
                   [chosen = std::move(chosen)](EdgeAxis axis, TurtleWorldEdgeMode mode) {
                     if (chosen) chosen(axis, mode);
                   });
  // The sheet's result is ignored; done is called, if set, when it closes.
  BottomSheet::open(host, content, [done = std::move(done)](std::optional<int>) {
    if (done) done();
  });
}

// ---- canvas image ------------------------------------------------------------------------

std::string canvasImageFileName(const std::string& timestamp) {
  // The prefix, then the timestamp, then the extension.
  return kCanvasImagePrefix + timestamp + ".png";
}

std::string capturePng(QWidget& layer, double ratio) {
  // Answers an empty string for an empty layer or a ratio that is not positive; !(ratio > 0) also
  // rejects NaN.
  if (layer.width() <= 0 || layer.height() <= 0 || !(ratio > 0)) return {};
  // Rounded up so a fractional size is fully covered: width 301 at ratio 1.5 gives 451.5, so 452
  // pixels.
  QImage image(static_cast<int>(std::ceil(layer.width() * ratio)), static_cast<int>(std::ceil(layer.height() * ratio)),
               QImage::Format_ARGB32_Premultiplied);
  // With this ratio set, the widget paints in logical units and the image holds ratio times as
  // many pixels.
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    layer.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // Answers an empty string when PNG encoding fails.
  if (!image.save(&buffer, "PNG")) return {};
  return bytes.toStdString();
}

bool _exportTurtleAsImage(QWidget* layer, const NoticeTarget& screen) {
  if (!layer || !layer->isVisible()) return false;
  // Captures at twice the logical size.
  std::string bytes = capturePng(*layer, 2.0);
  if (bytes.empty()) return false;
  // When the target has an isShown check and it answers false, nothing is saved.
  if (screen.isShown && !screen.isShown()) return false;
  saveOrShareBytes(screen, std::move(bytes), canvasImageFileName(exportTimestamp()));
  return true;
}

}  // namespace trevalin
