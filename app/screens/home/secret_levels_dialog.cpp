/*
 * Builds the secret-levels overlay: a rounded dark panel holding a title, one pop-in card per
 * title and a close button, centred over the host. `open` creates the dialog, fills the panel's
 * vertical layout top to bottom, and wires each card's tap to answer with that card's index and
 * the close button to answer with no index. After that it places, shows, raises and focuses the
 * dialog. Each card runs its own elastic animation from the moment it is built, storing the
 * current scale and repainting. Its `paintEvent` applies that scale as a transform about the
 * card's centre. `placePanel` keeps the panel at most 480 px wide, leaves at least 24 px of margin
 * on every side, and centres it.
 */
#include "app/screens/home/secret_levels_dialog.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>

#include "app/widgets/tap_gesture.h"
#include "app/theme.h"

namespace trevalin {
namespace {

const QColor kDialogBackground(0xFF141B2E);
const QColor kCardBackground(0xFF1E2740);
const QColor kCardBorder = QColor::fromRgba(0x80FF2BD6);  // #FF2BD6 at 50 %
const QColor kPlayColor(0xFF00E5FF);
constexpr double kDialogRadius = 20;
constexpr double kCardRadius = 14;
constexpr int kCardHeight = 52;
constexpr int kCardGap = 10;

// The dark rounded panel behind the title, the cards and the button.
class DarkPanel : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  // Only the rounded fill is painted; the panel has no border, and the title, cards and button
  // draw over it.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), kDialogRadius, kDialogRadius);
    p.fillPath(path, kDialogBackground);
  }
};

}  // namespace

// ---- card ----------------------------------------------------------------------------

SecretLevelCard::SecretLevelCard(const QString& title, QWidget* parent)
    : QWidget(parent), title_(title), popIn_(new QVariantAnimation(this)) {
  setObjectName("secretLevelCard");
  setCursor(Qt::PointingHandCursor);
  // A tap anywhere on the card emits `tapped()`, which `open` turns into an answer with the card's
  // index.
  new TapWatcher(this, [this] { Q_EMIT tapped(); });
  setFixedHeight(kCardHeight);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // Because `scale_` starts at 0, the card is drawn at zero size until the first value arrives.
  // The elastic ease then carries it past 1 before it settles at exactly 1.
  popIn_->setStartValue(0.0);
  popIn_->setEndValue(1.0);
  popIn_->setDuration(kPopInMs);
  popIn_->setEasingCurve(QEasingCurve::OutElastic);
  connect(popIn_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    scale_ = v.toDouble();
    update();
  });
  // Starting in the constructor means every card built in one `open` call pops in at the same
  // moment.
  popIn_->start();
}

QSize SecretLevelCard::sizeHint() const { return {320, kCardHeight}; }

void SecretLevelCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The pop-in scales the whole card about its centre (the elastic ease overshoots past 1).
  const QPointF centre = QRectF(rect()).center();
  // The translate, scale, translate sequence scales about the centre. For a 320×52 card the centre
  // is (160, 26), so at scale 0.5 the left edge at x = 0 is drawn at x = 80.
  p.translate(centre);
  p.scale(scale_, scale_);
  p.translate(-centre);

  // The 1 px inset keeps the 2 px border inside the widget, since half the pen's width falls
  // outside the path.
  const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
  QPainterPath path;
  path.addRoundedRect(box, kCardRadius, kCardRadius);
  p.fillPath(path, kCardBackground);
  p.setPen(QPen(kCardBorder, 2));
  p.drawPath(path);

  const QRectF inner = box.adjusted(16, 0, -16, 0);
  p.setFont(TextStyle{kEmojiFamily, 400, 18, Qt::white}.font());
  p.setPen(Qt::white);
  const QRectF bolt(inner.left(), inner.top(), 26, inner.height());
  p.drawText(bolt, Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("⚡"));

  // The play mark: a cyan triangle at the right end.
  const double h = 14;
  const QPointF tip(inner.right(), inner.center().y());
  QPainterPath play;
  play.moveTo(tip);
  play.lineTo(tip.x() - h, tip.y() - h * 0.6);
  play.lineTo(tip.x() - h, tip.y() + h * 0.6);
  play.closeSubpath();
  p.fillPath(play, kPlayColor);

  const QFont font = TextStyle{kInterfaceFamily, 700, 15, Qt::white}.font();
  p.setFont(font);
  p.setPen(Qt::white);
  // The text fills what the bolt (26), the play mark (14) and the gaps (6 after the bolt, 12
  // before the mark) leave. For a 320 px card: box 318, inner 286, so the text is 286 − 26 − 14 −
  // 18 = 228 px wide.
  const QRectF text(bolt.right() + 6, inner.top(), inner.width() - bolt.width() - h - 18, inner.height());
  p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
             QFontMetrics(font).elidedText(title_, Qt::ElideRight, static_cast<int>(text.width())));
}

// ---- dialog --------------------------------------------------------------------------

SecretLevelsDialog::SecretLevelsDialog(QWidget* host, Answer done) : Overlay(host, std::move(done)) {}

SecretLevelsDialog* SecretLevelsDialog::open(QWidget* host, const std::vector<QString>& titles, Answer done) {
  auto* dialog = new SecretLevelsDialog(host, std::move(done));
  dialog->setObjectName("secretLevelsDialog");
  dialog->panel_ = new DarkPanel(dialog);
  auto* layout = new QVBoxLayout(dialog->panel_);
  layout->setContentsMargins(24, 22, 24, 16);
  layout->setSpacing(0);

  dialog->title_ = new QLabel(QStringLiteral("🌌 Recuerdos ocultos"), dialog->panel_);
  // Plain text, so the title is never read as rich-text markup.
  dialog->title_->setTextFormat(Qt::PlainText);
  dialog->title_->setFont(TextStyle{kInterfaceFamily, 700, 22, Qt::white}.font());
  QPalette white = dialog->title_->palette();
  white.setColor(QPalette::WindowText, Qt::white);
  dialog->title_->setPalette(white);
  layout->addWidget(dialog->title_);
  layout->addSpacing(16);

  for (std::size_t i = 0; i < titles.size(); ++i) {
    auto* card = new SecretLevelCard(titles[i], dialog->panel_);
    const int index = static_cast<int>(i);
    // The index is captured by value. Using the dialog as context drops the connection if the
    // dialog is destroyed first.
    connect(card, &SecretLevelCard::tapped, dialog, [dialog, index] { dialog->answer(index); });
    layout->addWidget(card);
    // A gap follows every card, the last included, so the close row sits `kCardGap` below the
    // final card.
    layout->addSpacing(kCardGap);
    dialog->cards_.push_back(card);
  }

  auto* row = new QHBoxLayout;
  row->addStretch();
  dialog->close_ = new QPushButton(QStringLiteral("Cerrar"), dialog->panel_);
  dialog->close_->setFlat(true);
  dialog->close_->setStyleSheet("QPushButton { color: #00E5FF; font-weight: 700; padding: 6px 12px; }");
  // "Cerrar" answers with no index, the same answer as dismissing the dialog.
  connect(dialog->close_, &QPushButton::clicked, dialog, [dialog] { dialog->answer(std::nullopt); });
  row->addWidget(dialog->close_);
  layout->addLayout(row);

  // Placement runs after every child is added, so the layout's height reflects all cards.
  dialog->placePanel();
  dialog->show();
  dialog->raise();
  dialog->setFocus();
  return dialog;
}

QString SecretLevelsDialog::titleText() const { return title_->text(); }

void SecretLevelsDialog::placePanel() {
  // Width is 480 px at most and 48 px less than the overlay, never below 0. A 400 px overlay gives
  // 352; a 600 px one gives 480.
  const int width = std::min(480, std::max(0, this->width() - 48));
  panel_->setFixedWidth(width);
  // A layout without height-for-width reports a non-positive value, so the panel's size hint is
  // used instead.
  const int wanted = panel_->layout()->heightForWidth(width) > 0 ? panel_->layout()->heightForWidth(width)
                                                                 : panel_->sizeHint().height();
  // On a short host the panel is clamped to the overlay's height minus 48, so it can end up
  // shorter than its content.
  const int height = std::min(wanted, std::max(0, this->height() - 48));
  // Example: a 600×800 overlay with a 480×300 panel puts the panel at (60, 250).
  panel_->setGeometry((this->width() - width) / 2, (this->height() - height) / 2, width, height);
}

}  // namespace trevalin
