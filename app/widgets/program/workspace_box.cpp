/*
 * Paints the rounded workspace box, places the program view inside its border and lays the paused
 * legend over its top right corner. place() sizes the view to the inside of the border; when
 * paused with a block reaching into the legend's columns, it starts the view below the legend
 * instead, then masks the view to the rounded face and positions the legend. setPaused calls place
 * only when that below-legend state would change, and setSecretLevel switches the box, legend and
 * scroll bar colours together.
 */
#include "app/widgets/program/workspace_box.h"

#include <QPainter>
#include <QPainterPath>
#include <QRegion>

#include "app/engine/code_engine.h"
#include "app/theme.h"
#include "app/widgets/program/program_view.h"
#include "app/widgets/scroll_bars.h"

namespace trevalin {
namespace {

// Pause sign size, gap and padding shared by sizeHint and paintEvent, so what is measured is what
// is painted.
constexpr int kPauseIcon = 16;
constexpr int kLegendGap = 6;
constexpr int kLegendPadX = 10;
constexpr int kLegendPadY = 6;

const QColor kSecretFace(0xFF141B2E);
const QColor kCyan(0xFF00E5FF);

// Without letter spacing of its own, the font would take the widget's when painted, and the
// text would run past the room measured for it.
QFont legendFont() { return TextStyle{kInterfaceFamily, 700, 11.5}.font(); }

}  // namespace

// One shared string, also used as the legend's accessible name.
const QString& PausedLegend::text() {
  static const QString text = QStringLiteral("Pausado — puedes avanzar paso a paso");
  return text;
}

PausedLegend::PausedLegend(QWidget* parent) : QWidget(parent) {
  setObjectName("pausedLegend");
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAccessibleName(text());
}

void PausedLegend::setSecretLevel(bool secret) {
  secret_ = secret;
  update();
}

// Width is 10 + 10 padding, the 16 icon, a 6 gap and the text, plus 4; height is 12 plus the
// taller of icon and font line, plus 4.
QSize PausedLegend::sizeHint() const {
  const QFontMetrics metrics(legendFont());
  // Two more on each side for the light shadow.
  return QSize(kLegendPadX * 2 + kPauseIcon + kLegendGap + metrics.horizontalAdvance(text()) + 4,
               kLegendPadY * 2 + std::max(kPauseIcon, metrics.height()) + 4);
}

void PausedLegend::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor face = secret_ ? kSecretFace : QColor(0xFFFFF4E5);
  const QColor edge = secret_ ? kCyan : QColor(0xFFF0A93D);
  const QColor icon = secret_ ? kCyan : QColor(0xFFB5760A);
  const QColor ink = secret_ ? QColor(Qt::white) : QColor(0xFF7A4F0A);
  // The same insets as the menu card: 2 sideways, 1 top, 3 bottom, with the shadow drawn 2 lower.
  const QRectF box = QRectF(rect()).adjusted(2, 1, -2, -3);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 24));
  p.drawRoundedRect(box.translated(0, 2), 10, 10);
  p.setPen(QPen(edge, 1.2));
  p.setBrush(face);
  // Inset by half the pen so the 1.2 edge stays inside the box.
  p.drawRoundedRect(box.adjusted(0.6, 0.6, -0.6, -0.6), 10, 10);
  const QRectF pause(box.left() + kLegendPadX, box.center().y() - kPauseIcon / 2.0, kPauseIcon, kPauseIcon);
  p.setPen(Qt::NoPen);
  p.setBrush(icon);
  // Two 3 by 10 bars, 6 apart, form the pause sign inside its 16 square.
  p.drawRoundedRect(QRectF(pause.left() + 3.5, pause.top() + 3, 3, 10), 1, 1);
  p.drawRoundedRect(QRectF(pause.left() + 9.5, pause.top() + 3, 3, 10), 1, 1);
  p.setFont(legendFont());
  p.setPen(ink);
  p.drawText(QRectF(pause.right() + kLegendGap, box.top(), box.right() - pause.right() - kLegendGap, box.height()),
             Qt::AlignVCenter | Qt::AlignLeft, text());
}

WorkspaceBox::WorkspaceBox(ProgramView* view, QWidget* parent)
    : QWidget(parent), view_(view), legend_(new PausedLegend(this)) {
  setObjectName("workspaceBox");
  // Reparented and made transparent so the box's own face shows behind the program.
  view_->setParent(this);
  view_->setBackground(Qt::transparent);
  view_->show();
  styleScrollBars(view_, Qt::white);
  // Hidden until setPaused(true) shows it.
  legend_->hide();
  place();
}

QRect WorkspaceBox::boxRect() const { return rect().adjusted(kSideMargin, 0, -kSideMargin, 0); }

void WorkspaceBox::setSecretLevel(bool secret) {
  secret_ = secret;
  legend_->setSecretLevel(secret);
  styleScrollBars(view_, secret ? kSecretFace : QColor(Qt::white));
  update();
}

void WorkspaceBox::setPaused(bool paused) {
  paused_ = paused;
  legend_->setVisible(paused);
  if (paused) legend_->raise();
  // Called on every redraw: the program may have grown under the legend since.
  if (paused_ && programReachesUnderLegend()) {
    // Places again only when the state would flip, so the geometry does not change on every
    // redraw.
    if (!belowLegend_) place();
  } else if (belowLegend_) {
    place();
  }
}

QRect WorkspaceBox::legendRect() const {
  const QRect box = boxRect();
  const QSize legend = legend_->sizeHint();
  // The legend's right edge sits 10 in from the box's right and its top 10 down.
  return QRect(box.right() + 1 - kLegendInset - legend.width(), box.top() + kLegendInset, legend.width(),
               legend.height());
}

bool WorkspaceBox::programReachesUnderLegend() const {
  if (!view_->program()) return false;
  // Shifted by the view's x so it compares with the rects blockRect gives.
  const int legendLeft = legendRect().left() - view_->x();
  for (const PlacedBlockPtr& block : CodeEngine::flattenAll(*view_->program())) {
    const QRect drawn = view_->blockRect(block.get());
    // Empty rects are skipped; any block reaching that column counts, whatever its height in the
    // program.
    if (!drawn.isEmpty() && drawn.right() >= legendLeft) return true;
  }
  return false;
}

void WorkspaceBox::resizeEvent(QResizeEvent*) { place(); }

void WorkspaceBox::place() {
  const QRect box = boxRect();
  QRect inside = box.adjusted(kBorder, kBorder, -kBorder, -kBorder);
  const QRect legend = legendRect();
  // The blocks' columns do not depend on where the view starts, only on its width.
  view_->setGeometry(inside);
  // Measured after the first setGeometry, so blocks are checked at the view's final width.
  belowLegend_ = paused_ && programReachesUnderLegend();
  if (belowLegend_) {
    // Subtracting the view's own padding lets its content start kLegendInset below the legend's
    // bottom.
    inside.setTop(legend.bottom() + 1 + kLegendInset - ProgramView::kPadding);
    view_->setGeometry(inside);
  }
  // The content is clipped to the rounded face.
  QPainterPath face;
  // The inner radius, 18 − 2 = 16, follows the inside of the border; the path starts at the view's
  // own origin because masks are in its coordinates.
  face.addRoundedRect(QRectF(QPoint(0, 0), inside.size()), kCorner - kBorder, kCorner - kBorder);
  view_->setMask(QRegion(face.toFillPolygon().toPolygon()));
  legend_->setGeometry(legend);
}

void WorkspaceBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QColor edge = secret_ ? kCyan : QColor(0xFFE3E3E0);
  // The cyan edge is drawn at half opacity.
  if (secret_) edge.setAlphaF(0.5f);
  p.setPen(QPen(edge, kBorder));
  p.setBrush(secret_ ? kSecretFace : QColor(Qt::white));
  // Inset 1 so the 2-wide pen lies fully inside the box.
  p.drawRoundedRect(QRectF(boxRect()).adjusted(1, 1, -1, -1), kCorner, kCorner);
}

}  // namespace trevalin
