/*
 * Builds the guidance shown over play: a boss countdown banner, the tutorial banner, an animated
 * block-drag ghost and a beating pointing hand, an intro card that folds between its full text and
 * a one-line label, the hint button, and Duz's dialogs and the program-name dialog. Each widget
 * takes its look from helpers (countdownLook, tutorialBannerText, ghostFrame, heartbeatScale) and
 * repaints itself; the looping animations stop when their widget is hidden. The intro card
 * animates a fixed height between its natural heights and refits its text once the animation ends.
 * Dialog answers come back through callbacks.
 */
#include "app/widgets/guidance/guidance_widgets.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

#include "app/theme.h"
#include "app/data/image_catalog.h"
#include "app/widgets/program/block_palette.h"
#include "app/widgets/drag_scroller.h"
#include "app/widgets/outlined_label.h"
#include "app/widgets/overlays.h"
#include "app/widgets/picture_view.h"
#include "app/widgets/pixel_panel.h"
#include "app/widgets/plain_label.h"
#include "app/widgets/plain_text_block.h"
#include "app/widgets/program/block_picture.h"
#include "app/widgets/scroll_bars.h"

namespace trevalin {

namespace {

constexpr const char* kHandPicture = "assets/images/mano_senalando.png";
constexpr const char* kDuzPicture = "assets/images/ayudante_duz_01.png";
// Opaque ARGB; the tutorial banner fills with it at low alpha and strokes its border with it
// solid.
const QColor kTutorialGreen(0xFF6FA96F);

QLabel* textLabel(const QString& text, const TextStyle& style, QWidget* parent = nullptr) {
  auto* label = new QLabel(text, parent);
  // Plain text, so the label never reads its text as markup; callers showing a single glyph turn
  // word wrap off.
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setFont(style.font());
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, style.color);
  label->setPalette(p);
  return label;
}

// The guidance texts' line height: 1.3 times the font's size, in whole pixels.
constexpr double kSpacedLineHeight = 1.3;

// A plain text block in `style` with lines 1.3 times its size apart.
PlainTextBlock* spacedText(const TextStyle& style) {
  auto* block = new PlainTextBlock(QString(), style.font(), style.color, kSpacedLineHeight);
  // setStep repeats this after each font change, since the line height follows the font's size.
  block->setWholePixelLineHeight(kSpacedLineHeight);
  return block;
}

// The picture of a fresh block of `def`, holes empty, as the palette and the program draw it.
QPixmap blockPixmap(const BlockDefPtr& def, int maxWidth = 0) { return freshBlockPixmap(def, 2.0, maxWidth); }

QPixmap pictureAtWidth(const char* path, int width) {
  const QPixmap source = loadPicture(path);
  if (source.isNull()) return {};
  // Scaled to twice `width` so it stays sharp when shown `width` px wide: applyState gives it a
  // device pixel ratio of 2, and the ghost and the hand draw it into rectangles of that width; a
  // picture that does not load gives a null pixmap.
  return source.scaledToWidth(width * 2, Qt::SmoothTransformation);
}

// A painted bar filled to `fraction` on white at 25 %.
class CountdownBar : public QWidget {
 public:
  explicit CountdownBar(QWidget* parent = nullptr) : QWidget(parent) { setFixedHeight(10); }
  void set(double fraction, QColor color) {
    fraction_ = fraction;
    color_ = color;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // The track: white at alpha 64, a quarter of full.
    p.setBrush(QColor(255, 255, 255, 64));
    p.drawPath(roundedRectPath(rect(), 8));
    // Zero or less draws only the empty track.
    if (fraction_ <= 0) return;
    // The fill is a plain rectangle clipped to the pill, so its left end is rounded: width 200 and
    // fraction 0.25 fill 50 px.
    p.setClipPath(roundedRectPath(rect(), 8));
    p.setBrush(color_);
    p.drawRect(QRectF(0, 0, width() * fraction_, height()));
  }

 private:
  double fraction_ = 1;
  QColor color_ = Qt::white;
};

// Duz's picture, 10 px, and `title`, as the first row of a dialog's card (in place of its
// plain title).
void putDuzInTitle(ModalDialog* dialog) {
  // The picture is shown 32 by 32 beside the dialog's title.
  dialog->setTitlePicture(loadPicture(kDuzPicture), QSize(32, 32));
  dialog->titlePicture()->setObjectName("duzAvatar");
}

}  // namespace

// --- countdown -------------------------------------------------------------------------------

CountdownBanner::CountdownBanner(BossInfo boss, bool ownBoss, QWidget* parent)
    : QWidget(parent), boss_(std::move(boss)), ownBoss_(ownBoss) {
  setObjectName("countdownBanner");
  auto* inner = new QWidget;
  auto* column = new QVBoxLayout(inner);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* row = new QHBoxLayout;
  row->setSpacing(8);
  auto* emoji = textLabel(QString::fromStdString(boss_.emoji), TextStyle{kInterfaceFamily, 400, 26, Qt::white});
  // A single glyph must not wrap.
  emoji->setWordWrap(false);
  row->addWidget(emoji);
  auto* name = new OutlinedLabel(QString::fromStdString(boss_.name), TextStyle{kInterfaceFamily, 900, 16, Qt::white});
  name->setObjectName("bossName");
  row->addWidget(name, 1);
  // The time has a heavier outline than the other texts (1.5 against the tagline's 1).
  time_ = new OutlinedLabel({}, TextStyle{kInterfaceFamily, 900, 18, Qt::white}, pixelTextOutline(1.5));
  time_->setObjectName("bossTime");
  row->addWidget(time_);
  column->addLayout(row);
  column->addSpacing(4);
  auto* tagline = new OutlinedLabel(QString::fromStdString(boss_.tagline),
                                    TextStyle{kInterfaceFamily, 400, 12.5, QColor(255, 255, 255, 230)},
                                    pixelTextOutline(1));
  // Takes the tagline's own font, so its family and size stay and only italics are added.
  QFont italic = tagline->font();
  italic.setItalic(true);
  tagline->setFont(italic);
  tagline->setWordWrap(true);
  column->addWidget(tagline);
  column->addSpacing(8);
  bar_ = new CountdownBar;
  column->addWidget(bar_);

  // The panel's fill and edge come once, from the look at the full time limit; setSecondsLeft
  // later changes the time's text and colour and the bar, not the panel.
  const CountdownLook first = countdownLook(boss_, boss_.timeLimitSeconds, ownBoss_);
  panel_ = new PixelPanel(inner, QColor::fromRgba(first.panel), QColor::fromRgba(first.edge), QMargins(14, 12, 14, 12), 20, 7);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(12, 4, 12, 0);
  outer->addWidget(panel_);
  setSecondsLeft(boss_.timeLimitSeconds);
}

void CountdownBanner::setSecondsLeft(std::int64_t secondsLeft) {
  // Every redraw of the screen asks; the look changes only with the seconds.
  if (secondsLeft == shownSeconds_) return;
  shownSeconds_ = secondsLeft;
  look_ = countdownLook(boss_, secondsLeft, ownBoss_);
  const QColor accent = QColor::fromRgba(look_.accent);
  time_->setText(QString::fromStdString(look_.timeText));
  time_->setColor(accent);
  time_->setProperty("low", look_.low);
  // bar_ is always the CountdownBar made in the constructor, so the cast holds.
  static_cast<CountdownBar*>(bar_)->set(look_.fraction, accent);
  time_->update();
}

QString CountdownBanner::timeText() const { return time_->text(); }

// --- tutorial banner ---------------------------------------------------------------------------

TutorialBanner::TutorialBanner(QWidget* parent) : QWidget(parent) {
  setObjectName("tutorialBanner");
  auto* outer = new QVBoxLayout(this);
  // Each side is the 12 px (8 at the top) that paintEvent leaves outside the panel plus 12 px of
  // padding inside it; the panel reaches the bottom, so only the padding is added there.
  outer->setContentsMargins(12 + 12, 8 + 12, 12 + 12, 12);
  outer->setSpacing(0);
  auto* row = new QHBoxLayout;
  row->setSpacing(10);
  icon_ = textLabel("🧭", TextStyle{kInterfaceFamily, 400, 20, Qt::black});
  icon_->setWordWrap(false);
  row->addWidget(icon_, 0, Qt::AlignTop);
  text_ = spacedText(TextStyle{kInterfaceFamily, 700, 13.5, QColor(0xFF1B1B1B)});
  text_->setObjectName("tutorialText");
  row->addWidget(text_, 1);
  title_ = textLabel(kTutorialDoneTitle, TextStyle{kInterfaceFamily, 800, 15, QColor(0xFF1B1B1B)});
  outer->addWidget(title_);
  // Zero-height spacers that setStep opens around the text in the closing look.
  outer->addItem(gapAfterTitle_ = new QSpacerItem(0, 0));
  outer->addLayout(row);
  outer->addItem(gapBeforeButton_ = new QSpacerItem(0, 0));
  finish_ = new QPushButton(kTutorialDoneButton);
  finish_->setObjectName("finishTutorial");
  finish_->setCursor(Qt::PointingHandCursor);  // the theme's filled button
  connect(finish_, &QPushButton::clicked, this, [this] { Q_EMIT finishRequested(); });
  outer->addWidget(finish_, 0, Qt::AlignRight);
  setStep(0);
}

void TutorialBanner::setStep(int step) {
  // Setting the same step again changes nothing.
  if (step == step_) return;
  step_ = step;
  const std::optional<std::string> instruction = tutorialBannerText(step);
  // A step with no instruction is the end of the tutorial: the closing look with its title, text
  // and finish button in place of the compass icon.
  const bool done = !instruction;
  icon_->setVisible(!done);
  title_->setVisible(done);
  finish_->setVisible(done);
  text_->setFont(done ? TextStyle{kInterfaceFamily, 400, 13, QColor(0xFF1B1B1B)}.font()
                      : TextStyle{kInterfaceFamily, 700, 13.5, QColor(0xFF1B1B1B)}.font());
  shownText_ = done ? QString::fromUtf8(kTutorialDoneText) : QString::fromStdString(*instruction);
  // Reapplied after the font change, since the line height depends on the font's size (13 in the
  // closing look, 13.5 otherwise).
  text_->setWholePixelLineHeight(kSpacedLineHeight);
  text_->setText(shownText_);
  // The closing banner: the title, 6 px, the text, 10 px and the button.
  gapAfterTitle_->changeSize(0, done ? 6 : 0);
  gapBeforeButton_->changeSize(0, done ? 10 : 0);
  const int padding = done ? 14 : 12;
  // Example: in the closing look the margins are 26, 22, 26 and 14.
  layout()->setContentsMargins(12 + padding, 8 + padding, 12 + padding, padding);
  // Invalidating makes the resized spacers and new margins take effect at the next layout.
  layout()->invalidate();
  update();
}

QString TutorialBanner::text() const { return shownText_; }

void TutorialBanner::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Insets 12 at the sides and 8 at the top, matching the layout's outer margins; the extra 0.75
  // is half of the 1.5 px pen, so the stroke stays inside the widget.
  const QRectF panel = QRectF(rect()).adjusted(12 + 0.75, 8 + 0.75, -12 - 0.75, -0.75);
  QColor fill = kTutorialGreen;
  // From step 4 on the fill is slightly stronger (0.18 against 0.16).
  fill.setAlphaF(step_ >= 4 ? 0.18 : 0.16);
  p.setBrush(fill);
  p.setPen(QPen(kTutorialGreen, 1.5));
  p.drawRoundedRect(panel, 16, 16);
}

// --- drag ghost and pointing hand ----------------------------------------------------------------

DragGhost::DragGhost(const BlockDefPtr& def, QWidget* parent)
    : QWidget(parent), block_(blockPixmap(def)), hand_(pictureAtWidth(kHandPicture, 42)) {
  setObjectName("dragGhost");
  // Clicks pass through to the widgets beneath.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  animation_.setStartValue(0.0);
  animation_.setEndValue(1.0);
  animation_.setDuration(2600);
  // A loop count of -1 repeats the 2.6 s cycle until stopped.
  animation_.setLoopCount(-1);
  connect(&animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    // Each step stores the cycle position and repaints.
    t_ = value.toDouble();
    update();
  });
}

void DragGhost::showFrame(double t) {
  animation_.stop();
  // Frozen, showEvent no longer starts the animation, so the chosen frame stays.
  frozen_ = true;
  t_ = t;
  update();
}

bool DragGhost::animating() const { return animation_.state() == QAbstractAnimation::Running; }

void DragGhost::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Starts the loop on each show unless a frame was frozen.
  if (!frozen_) animation_.start();
}

void DragGhost::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // A hidden ghost stops its loop and costs nothing.
  animation_.stop();
}

QPointF DragGhost::position() const {
  const QPointF target(0.22 * width(), 0.10 * height());
  const QPointF start = start_.value_or(QPointF(0.16 * width(), 0.72 * height()));
  // Moves in a straight line from the start (by default 16 % across, 72 % down) to the target by
  // the frame's progress; for a 100 by 100 ghost at progress 0.5 that is (19, 41).
  return start + (target - start) * ghostFrame(t_).progress;
}

void DragGhost::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  const GhostFrame frame = ghostFrame(t_);
  const QPointF at = position();
  // The block shows at 55 % of the frame's opacity, the hand at the full opacity.
  p.setOpacity(frame.opacity * 0.55);
  if (!block_.isNull()) p.drawPixmap(at, block_);
  p.setOpacity(frame.opacity);
  if (!hand_.isNull()) {
    const double w = 42;
    // Keeps the hand's aspect at 42 px wide; std::max guards against a zero width.
    const double h = w * hand_.height() / std::max(1, hand_.width());
    // The hand sits 30 px right and 26 px below the block's corner.
    p.drawPixmap(QRectF(at + QPointF(30, 26), QSizeF(w, h)), hand_, hand_.rect());
  }
}

// --- intro card --------------------------------------------------------------------------------

namespace {

QColor withAlpha(QColor color, double alpha) {
  color.setAlphaF(static_cast<float>(alpha));
  return color;
}

// A flag on a pole, in `color`, `size` px square.
QPixmap flagMark(const QColor& color, int size) {
  // Drawn at twice its size with a device pixel ratio of 2, so it shows `size` px square and
  // sharp.
  QPixmap pixmap(size * 2, size * 2);
  pixmap.setDevicePixelRatio(2);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  // Drawn on a 24-unit grid: size 18 gives u = 0.75, so the pole stands at x 3.75 from y 2.25 to
  // 15.75.
  const double u = size / 24.0;
  p.setPen(QPen(color, 2 * u, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(5 * u, 3 * u), QPointF(5 * u, 21 * u));
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  QPainterPath cloth;
  cloth.moveTo(6 * u, 4 * u);
  cloth.cubicTo(10 * u, 2 * u, 13 * u, 6 * u, 19 * u, 4 * u);
  cloth.lineTo(19 * u, 13 * u);
  cloth.cubicTo(13 * u, 15 * u, 10 * u, 11 * u, 6 * u, 13 * u);
  cloth.closeSubpath();
  p.drawPath(cloth);
  return pixmap;
}

// The card's panel: its fill and border, and the chevron in the top-right corner.
class IntroPanel : public QWidget {
 public:
  IntroPanel(QColor fill, QColor border, QColor accent, QWidget* parent)
      : QWidget(parent), fill_(fill), border_(border), accent_(accent) {}
  void setLook(bool collapsed) {
    collapsed_ = collapsed;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Collapsed, the card is shorter and its corners tighter.
    const double radius = collapsed_ ? 14 : 18;
    p.setPen(QPen(border_, 1));
    p.setBrush(fill_);
    // Inset by half a pixel so the 1 px border falls on whole pixels inside the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    // 18 px, pointing down while collapsed and up while open.
    const double top = collapsed_ ? (height() - 18) / 2.0 : 12;
    const QRectF box(width() - 12 - 18, top, 18, 18);
    const QPointF c = box.center();
    const double dy = collapsed_ ? 2.5 : -2.5;
    p.setPen(QPen(accent_, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // With dy 2.5 the ends sit 2.5 px above the centre and the tip 2.5 px below it; a negative dy
    // flips it.
    p.drawPolyline(QPolygonF({c + QPointF(-5, -dy), c + QPointF(0, dy), c + QPointF(5, -dy)}));
  }

 private:
  QColor fill_, border_, accent_;
  bool collapsed_ = false;
};

}  // namespace

IntroCard::IntroCard(const QString& fullText, const QString& label, bool freeMode, bool secret, QWidget* parent)
    : QWidget(parent), fullText_(fullText), label_(label), freeMode_(freeMode), secret_(secret) {
  setObjectName("introCard");
  setCursor(Qt::PointingHandCursor);
  accent_ = QColor::fromRgba(secret ? kSecretAccent : kAccent);
  const QColor text = secret ? QColor(Qt::white) : QColor(0xFF1B1B1B);
  // The secret card uses a fixed fill; the others tint it with the accent at 14 %.
  const QColor fill = secret ? QColor::fromRgba(kSecretFill) : withAlpha(accent_, 0.14);
  const QColor border = withAlpha(accent_, secret ? 0.6 : 0.4);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(12, 4, 12, 8);
  outer->setSpacing(0);
  panel_ = new IntroPanel(fill, border, accent_, this);
  panel_->setObjectName("introPanel");
  outer->addWidget(panel_);

  auto* row = new QHBoxLayout(panel_);
  row->setSpacing(10);
  mark_ = new QLabel(panel_);
  mark_->setObjectName("introMark");
  row->addWidget(mark_);

  text_ = spacedText(TextStyle{kInterfaceFamily, 600, 14, text});
  text_->setObjectName("introText");
  text_->setText(fullText_);
  textScroll_ = new QScrollArea(panel_);
  textScroll_->setObjectName("introScroll");
  textScroll_->setFrameShape(QFrame::NoFrame);
  // Resizable, the text takes the viewport's width and wraps to it.
  textScroll_->setWidgetResizable(true);
  textScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Transparent scroll area and text, so the panel's fill shows through.
  textScroll_->setStyleSheet("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }");
  textScroll_->setWidget(text_);
  styleScrollBars(textScroll_, secret ? fill : QColor(0xFFE9F0F6));  // the card's tint over the screen
  scrollByDragging(textScroll_);  // a press and release without a drag is still the card's tap
  row->addWidget(textScroll_, 1);

  line_ = new ElidedLabel(label_, panel_);
  line_->setObjectName("introLabel");
  line_->setTextFormat(Qt::PlainText);
  line_->setFont(TextStyle{kInterfaceFamily, 600, 13, text}.font());
  QPalette linePalette = line_->palette();
  linePalette.setColor(QPalette::WindowText, text);
  line_->setPalette(linePalette);
  // An Ignored horizontal policy keeps a long label from widening the card; it takes the width it
  // is given and elides.
  line_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  row->addWidget(line_, 1);
  // Room for the chevron at the right.
  row->addSpacing(18);

  resize_.setDuration(kResizeMs);
  resize_.setEasingCurve(QEasingCurve::InOutCubic);
  connect(&resize_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    // Each step fixes the height, so the layout follows the animation and not the new size hint.
    setFixedHeight(value.toInt());
  });
  connect(&resize_, &QVariantAnimation::finished, this, [this] {
    setMinimumHeight(0);
    setMaximumHeight(QWIDGETSIZE_MAX);
    // The constraints are lifted and the text refitted once the animation ends, since resizeEvent
    // does not refit while resizing().
    fitText();
  });
  // The first state is applied without animation.
  applyState();
}

QString IntroCard::shownText() const { return collapsed_ ? label_ : fullText_; }

void IntroCard::setCollapsed(bool collapsed) {
  if (collapsed == collapsed_) return;
  // The height is measured before applyState changes the look; the target is the natural height
  // after it.
  const int from = height();
  collapsed_ = collapsed;
  applyState();
  const int to = naturalHeight();
  resize_.stop();
  // Hidden, not yet sized, or with nothing to animate: the fixed height is lifted and the layout
  // takes the new size hint at once.
  if (!isVisible() || from <= 0 || from == to) {
    setMinimumHeight(0);
    setMaximumHeight(QWIDGETSIZE_MAX);
    return;
  }
  resize_.setStartValue(from);
  resize_.setEndValue(to);
  // Fixed at the old height first, so the layout does not jump to the new hint before the first
  // frame.
  setFixedHeight(from);
  resize_.start();
}

void IntroCard::applyState() {
  const int markSize = collapsed_ ? 18 : 24;
  // Free mode shows its icon; otherwise a flag in the card's accent.
  QPixmap mark = freeMode_ ? pictureAtWidth(images::kIconoModoLibre.data(), markSize) : flagMark(accent_, markSize);
  // A device pixel ratio of 2 matches both sources' doubled pixels, so the mark shows markSize px
  // square.
  mark.setDevicePixelRatio(2);
  mark_->setPixmap(mark);
  mark_->setFixedSize(markSize, markSize);
  auto* row = static_cast<QHBoxLayout*>(panel_->layout());
  // Collapsed, the mark centres beside the one-line label; open, it stays at the top beside the
  // text.
  row->setAlignment(mark_, collapsed_ ? Qt::AlignVCenter : Qt::AlignTop);
  if (collapsed_) {
    row->setContentsMargins(12, 8, 12, 8);
  } else {
    row->setContentsMargins(14, 14, 14, 14);
  }
  static_cast<IntroPanel*>(panel_)->setLook(collapsed_);
  textScroll_->setVisible(!collapsed_);
  line_->setVisible(collapsed_);
  // fitText does nothing while collapsed; updateGeometry tells the layout that naturalHeight
  // changed.
  fitText();
  updateGeometry();
}

// The open text scrolls inside at most 90 px, rounded up to whole lines (the label cuts itself
// with an ellipsis).
void IntroCard::fitText() {
  if (collapsed_) return;
  // The card's width less its margins (12 + 12), padding (14 + 14), the mark (24), the chevron's
  // room (18) and the two gaps of 10 between them.
  const int width = std::max(40, this->width() - 24 - 28 - 24 - 18 - 20);
  const int need = text_->heightForWidth(width);
  // The limit holds whole lines: a goal a few pixels over 90 (four lines of 23) would otherwise
  // show beside a scroll bar that moves it by those few pixels, its last line cut.
  const int line = std::max(1, text_->heightForWidth(QWIDGETSIZE_MAX));
  // Example: with 23 px lines, (90 + 22) / 23 = 4 lines, so the limit is 92.
  const int limit = (kMaxTextHeight + line - 1) / line * line;
  // A text that fits has no scroll bar: one shown while the card was still narrow would stay
  // (the text, narrowed by it, wraps taller and so seems to need it).
  textScroll_->setVerticalScrollBarPolicy(need > limit ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  const int height = std::min(limit, need);
  // An unchanged height returns early, with no new fixed height and no relayout.
  if (height == textScroll_->maximumHeight()) return;
  textScroll_->setFixedHeight(height);
  updateGeometry();
}

// Margins 4 above and 8 below, the panel's padding, and the taller of the mark and the text.
int IntroCard::naturalHeight() const {
  // Collapsed: 4 + 8 + 16 + the taller of 18 and the label, so a 20 px label gives 48; open, a 92
  // px text gives 4 + 8 + 28 + 92 = 132.
  if (collapsed_) return 4 + 8 + 2 * 8 + std::max(18, line_->sizeHint().height());
  return 4 + 8 + 2 * 14 + std::max(24, textScroll_->maximumHeight());
}

// Keeps the width Qt would suggest and takes the height from naturalHeight.
QSize IntroCard::sizeHint() const { return QSize(QWidget::sizeHint().width(), naturalHeight()); }

void IntroCard::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // During the height animation the text is left alone; the finished handler refits it.
  if (!resizing()) fitText();
}

void IntroCard::mousePressEvent(QMouseEvent* event) {
  pressed_ = event->button() == Qt::LeftButton;
  // Accepted so the press goes no further up; only a left press arms a tap.
  event->accept();
}

void IntroCard::mouseReleaseEvent(QMouseEvent* event) {
  // A tap is a left release inside the card after a left press on it; a release elsewhere only
  // disarms.
  const bool tap = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  pressed_ = false;
  if (tap) setCollapsed(!collapsed_);
}

// --- hint button -----------------------------------------------------------------------------

HintButton::HintButton(QWidget* parent) : PulseButton(parent) {
  setObjectName("hintButton");
  setText("💡");
  setToolTip("Pedir una pista (15 💎)");
  setAutoRaise(true);
  setCursor(Qt::PointingHandCursor);
  QFont font(kEmojiFamily);
  // The bulb is the emoji face at 20 px.
  font.setPixelSize(20);
  setFont(font);
  // Room for the beat's peak (1.352) around the 20 px glyph.
  setFixedSize(44, 44);
}

PointingHand::PointingHand(QWidget* parent) : QWidget(parent), hand_(pictureAtWidth(kHandPicture, 56)) {
  setObjectName("pointingHand");
  setAttribute(Qt::WA_TransparentForMouseEvents);
  // The hand's height at 56 px wide, keeping its aspect; a square 56 when the picture is missing.
  const double h = hand_.isNull() ? 56 : 56.0 * hand_.height() / hand_.width();
  // Room for the beat's growth (1.22) about the top-left corner.
  setFixedSize(static_cast<int>(std::ceil(56 * 1.25)), static_cast<int>(std::ceil(h * 1.25)));
  animation_.setStartValue(0.0);
  animation_.setEndValue(1.0);
  animation_.setDuration(1300);
  animation_.setLoopCount(-1);
  connect(&animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    // Each step of the 1.3 s loop sets the scale from heartbeatScale and repaints.
    scale_ = heartbeatScale(value.toDouble());
    update();
  });
}

bool PointingHand::animating() const { return animation_.state() == QAbstractAnimation::Running; }

void PointingHand::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  animation_.start();
}

void PointingHand::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  animation_.stop();
}

void PointingHand::pointAt(const QRect& chip) {
  const double h = hand_.isNull() ? 56 : 56.0 * hand_.height() / hand_.width();
  // Right edge 26 px beyond the chip's, bottom edge 34 px below the chip's.
  move(static_cast<int>(chip.right() + 26 - 56), static_cast<int>(chip.bottom() + 34 - h));
  raise();
}

void PointingHand::paintEvent(QPaintEvent*) {
  if (hand_.isNull()) return;
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  // Scaling about the origin keeps the top-left corner still while the hand beats.
  p.scale(scale_, scale_);
  p.drawPixmap(QRectF(0, 0, 56, 56.0 * hand_.height() / hand_.width()), hand_, hand_.rect());
}

// --- Duz's dialogs and the name dialog ---------------------------------------------------------

void openHintQuestion(QWidget* host, const std::string& body, std::function<void(bool)> done) {
  ModalDialog* dialog = ModalDialog::open(host, "¿Pedirle una pista a Duz?", QString::fromStdString(body),
                                          {{"Cancelar"}, {"Usar pista"}},
                                          [done = std::move(done)](std::optional<int> answer) { done(answer == 1); });
  dialog->setObjectName("hintQuestion");
  putDuzInTitle(dialog);
}

void openHintAnswer(QWidget* host, const std::string& body, const BlockDefPtr& block) {
  QWidget* content = nullptr;
  // Without a block the dialog has no extra content.
  if (block) {
    auto* picture = new QLabel;
    picture->setObjectName("hintBlock");
    // The block picture is at most 240 px wide.
    picture->setPixmap(blockPixmap(block, 240));
    content = picture;
  }
  ModalDialog* dialog = ModalDialog::open(host, "Duz responde", QString::fromStdString(body), {{"Entendido"}},
                                          [](std::optional<int>) {}, content);
  dialog->setObjectName("hintAnswer");
  putDuzInTitle(dialog);
  // The block stands 10 px below "El siguiente bloque que necesitas es este:".
  dialog->setContentGap(10);
}

void openDuzGuide(QWidget* host, std::function<void()> closed) {
  ModalDialog* dialog = ModalDialog::open(
      host, "¡Ya tienes gemas!",
      "Si te atoras en un reto, toca el ícono de la bombilla 💡 que está arriba a la derecha, latiendo: Duz te da "
      "una pista por 15 💎.",
      {{"Entendido"}}, [closed = std::move(closed)](std::optional<int>) {
        // `closed` may be empty and is called only when set.
        if (closed) closed();
      });
  dialog->setObjectName("duzGuide");
  putDuzInTitle(dialog);
}

void openProgramNameDialog(QWidget* host, const std::string& title, const std::string& initial,
                           std::function<void(std::optional<std::string>)> done) {
  auto* field = new QLineEdit(QString::fromStdString(initial));
  field->setObjectName("programName");
  field->setPlaceholderText("ej: mi espiral");
  field->setFont(monoStyle().font());
  // A QPointer, so the callback reads the text only while the field still exists.
  QPointer<QLineEdit> guard(field);
  ModalDialog* dialog = ModalDialog::open(
      host, QString::fromStdString(title), {}, {{"Cancelar"}, {"Guardar"}},
      [guard, done = std::move(done)](std::optional<int> answer) {
        // "Guardar" with the field alive gives its text, even an empty one; any other outcome
        // gives nullopt.
        if (answer == 1 && guard) {
          done(guard->text().toStdString());
        } else {
          done(std::nullopt);
        }
      },
      field);
  dialog->setObjectName("programNameDialog");
  QPointer<ModalDialog> dialogGuard(dialog);
  // Return in the field presses "Guardar" as a click would, while the dialog still exists.
  QObject::connect(field, &QLineEdit::returnPressed, dialog, [dialogGuard] {
    if (dialogGuard) dialogGuard->press("Guardar");
  });
  // Focus goes to the field so the name can be typed at once.
  field->setFocus();
}

}  // namespace trevalin
