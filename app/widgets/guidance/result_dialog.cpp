/*
 * Judges a program's result and shows it as a modal card with animated reward banners.
 * judgeAndOpen runs VerdictRules, then open builds the card, places it, shows and focuses it, and
 * starts each banner's pop-in. The card holds a title row, a scrolling body with the verdict text,
 * an optional recap box and one RewardBanner per earned key, then a single button. The button, or
 * Return/Enter, answers index 0, which the Overlay callback turns into done(true) only for a
 * correct verdict. Escape and mouse presses on the dialog are consumed here.
 */
#include "app/widgets/guidance/result_dialog.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "app/data/image_catalog.h"
#include "app/services/audio_manager.h"
#include "app/theme.h"
#include "app/widgets/picture_view.h"
#include "app/widgets/plain_label.h"

namespace trevalin {
namespace {

// Used both by heightForWidth and by paintEvent, so the measured and the drawn layouts stay the
// same.
constexpr int kBannerPadding = 12;
constexpr int kBannerImage = 56;

// Returns a copy with only the alpha replaced; for example, 0.18 gives an alpha of about 46 out of
// 255.
QColor withAlpha(QColor color, double alpha) {
  color.setAlphaF(static_cast<float>(alpha));
  return color;
}

// Shared by the measuring and the painting code so that both use the same fonts.
TextStyle bannerTitleStyle() { return TextStyle{kInterfaceFamily, 800, 15, QColor(0xFF2B2B2B)}; }
TextStyle bannerTextStyle() { return TextStyle{kInterfaceFamily, 400, 12, QColor(0xFF424242)}; }

// The height of `text` wrapped into `width` in `font`.
int wrappedHeight(const QString& text, const QFont& font, int width) {
  // The 100000 px height leaves the wrap unbounded, and the width is clamped to at least 1, so a
  // banner narrower than its padding still measures as a valid rect.
  const QFontMetrics metrics(font);
  return metrics.boundingRect(QRect(0, 0, std::max(1, width), 100000), Qt::TextWordWrap | Qt::AlignHCenter, text)
      .height();
}

// The dialog's card: a rounded panel in the dialog colour.
class DialogCard : public QWidget {
 public:
  DialogCard(QColor color, QWidget* parent) : QWidget(parent), color_(std::move(color)) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // A fixed 20 px corner radius on the whole widget rect, drawn with no border.
    path.addRoundedRect(QRectF(rect()), 20, 20);
    p.fillPath(path, color_);
  }

 private:
  QColor color_;
};

// The recap's panel: yellow at 18 % with a border at 50 %.
class RecapBox : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the 1 px border inside the widget and on the pixel grid.
    p.setPen(QPen(withAlpha(QColor(0xFFE8B900), 0.5), 1));
    p.setBrush(withAlpha(QColor(0xFFFFD43B), 0.18));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
  }
};

}  // namespace

// --- reward banner ---------------------------------------------------------------------------

RewardBanner::RewardBanner(const char* assetPath, const QString& title, const QString& text, QColor color, bool night,
                           QWidget* parent)
    : QWidget(parent), assetPath_(assetPath), title_(title), text_(text), color_(std::move(color)), night_(night) {
  setObjectName("rewardBanner");
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

// Mirrors paintEvent's steps: for a width of 360, inner is 336 and the height is 12 + 56 + 6 +
// title + 2 + text + 12, which is 88 plus both wrapped text heights.
int RewardBanner::heightForWidth(int width) const {
  const int inner = width - 2 * kBannerPadding;
  return kBannerPadding + kBannerImage + 6 + wrappedHeight(title_, bannerTitleStyle().font(), inner) + 2 +
         wrappedHeight(text_, bannerTextStyle().font(), inner) + kBannerPadding;
}

// The night banner uses white text and light grey text on the tinted panel; otherwise the day
// styles' colours apply.
QColor RewardBanner::titleColor() const { return night_ ? QColor(Qt::white) : bannerTitleStyle().color; }
QColor RewardBanner::textColor() const { return night_ ? QColor(0xFFE3E6EE) : bannerTextStyle().color; }

// The preferred width is 360, and the height is measured at that width.
QSize RewardBanner::sizeHint() const { return QSize(360, heightForWidth(360)); }

// Restarting resets scale_ to 0, so nothing shows until the first animation value arrives.
// OutElastic overshoots past 1 before it settles, so the banner briefly grows beyond full size.
void RewardBanner::popIn() {
  if (animation_) animation_->stop();
  scale_ = 0;
  auto* animation = new QVariantAnimation(this);
  animation->setStartValue(0.0);
  animation->setEndValue(1.0);
  animation->setDuration(kPopMs);
  animation->setEasingCurve(QEasingCurve::OutElastic);
  connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    scale_ = value.toDouble();
    update();
  });
  animation_ = animation;
  animation->start(QAbstractAnimation::DeleteWhenStopped);
  update();
}

// Before popIn, or at its start, the banner draws nothing. After that, everything is scaled about
// the widget's centre.
void RewardBanner::paintEvent(QPaintEvent*) {
  if (scale_ <= 0) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  const QPointF centre = QRectF(rect()).center();
  p.translate(centre);
  p.scale(scale_, scale_);
  p.translate(-centre);

  // The 0.75 inset is half the 1.5 px pen, so the stroke stays inside the widget.
  const QRectF panel = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
  p.setPen(QPen(color_, 1.5));
  p.setBrush(withAlpha(color_, 0.18));
  p.drawRoundedRect(panel, 12, 12);

  const int inner = width() - 2 * kBannerPadding;
  double y = kBannerPadding;
  // The picture is loaded on every paint. If it fails to load, its 56 px box stays empty but y
  // still advances, so the text keeps the place heightForWidth gave it.
  const QPixmap picture = loadPicture(std::string_view(assetPath_.toUtf8().constData()));
  if (!picture.isNull()) {
    // For example, a 112×56 picture fits as 56×28 and is drawn 14 px below the top of its box,
    // centred horizontally.
    const QSizeF fitted = QSizeF(picture.size()).scaled(kBannerImage, kBannerImage, Qt::KeepAspectRatio);
    const QRectF box((width() - fitted.width()) / 2, y + (kBannerImage - fitted.height()) / 2, fitted.width(),
                     fitted.height());
    p.drawPixmap(box, picture, QRectF(picture.rect()));
  }
  y += kBannerImage + 6;
  const TextStyle titleStyle = bannerTitleStyle();
  const int titleHeight = wrappedHeight(title_, titleStyle.font(), inner);
  p.setFont(titleStyle.font());
  p.setPen(titleColor());
  p.drawText(QRectF(kBannerPadding, y, inner, titleHeight), Qt::TextWordWrap | Qt::AlignHCenter, title_);
  y += titleHeight + 2;
  const TextStyle textStyle = bannerTextStyle();
  p.setFont(textStyle.font());
  p.setPen(textColor());
  // The text takes whatever height is left below the title.
  p.drawText(QRectF(kBannerPadding, y, inner, height() - y), Qt::TextWordWrap | Qt::AlignHCenter, text_);
}

// --- dialog ------------------------------------------------------------------------------------

ResultDialog::ResultDialog(QWidget* host, const Verdict& verdict, bool secret, Done done)
    : Overlay(host,
              [done = std::move(done), correct = verdict.correct](std::optional<int> index) {
                // The verdict's flag is captured by value. done gets true only when an index was
                // answered and the verdict is correct; an answer with no index gives false.
                if (done) done(index.has_value() && correct);
              }),
      verdict_(verdict),
      secret_(secret) {
  setObjectName("resultDialog");
}

// The rules decide whether to call the callback, which plays the music once.
ResultDialog* ResultDialog::judgeAndOpen(QWidget* host, const Challenge& challenge, std::int64_t indentSize,
                                         const BlockList& blocks, bool grantsWorldKey, bool isSecretLevel,
                                         AudioManager& audio, Done done) {
  const Verdict verdict = VerdictRules::judgeAndReward(challenge, indentSize, blocks, grantsWorldKey,
                                                       [&audio] { audio.playMusicOnce(); });
  return open(host, verdict, challenge.recap, isSecretLevel, std::move(done));
}

ResultDialog* ResultDialog::open(QWidget* host, const Verdict& verdict, std::optional<std::string> recap,
                                 bool isSecretLevel, Done done) {
  // The dialog is built before placePanel, which sizes the card to its contents. It is shown
  // before the banners pop in, so the animation is visible. It takes focus so that keys reach
  // keyPressEvent.
  auto* dialog = new ResultDialog(host, verdict, isSecretLevel, std::move(done));
  dialog->build(recap);
  dialog->placePanel();
  dialog->show();
  dialog->raise();
  dialog->setFocus();
  for (RewardBanner* banner : dialog->banners()) banner->popIn();
  return dialog;
}

void ResultDialog::build(const std::optional<std::string>& recap) {
  const Theme theme = buildTheme();
  const VerdictTexts texts = VerdictRules::texts(verdict_, secret_);
  // The secret (night) dialog uses white ink on its dark background.
  const QColor ink = secret_ ? QColor(Qt::white) : theme.colors.onSurface;
  card_ = new DialogCard(background(), this);
  card_->setObjectName("dialogCard");
  auto* cardLayout = new QVBoxLayout(card_);
  cardLayout->setContentsMargins(24, 22, 24, 16);
  cardLayout->setSpacing(12);

  auto* titleRow = new QHBoxLayout;
  titleRow->setSpacing(8);
  emoji_ = plainLabel(QString::fromStdString(texts.emoji), TextStyle{kInterfaceFamily, 400, 22, ink}, card_);
  emoji_->setObjectName("resultEmoji");
  title_ = plainLabel(QString::fromStdString(texts.title), theme.text.headlineSmall.withWeight(700).withColor(ink), card_, LabelWrap::words);
  title_->setObjectName("resultTitle");
  titleRow->addWidget(emoji_);
  titleRow->addWidget(title_, 1);
  cardLayout->addLayout(titleRow);

  // Everything below the title scrolls when the dialog is taller than the window allows.
  auto* scroll = newDialogBody(card_, background());
  scroll->setObjectName("resultScroll");
  content_ = new QWidget;
  auto* column = new QVBoxLayout(content_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // A correct verdict gets a heavier body weight: 700 instead of 600.
  const TextStyle bodyStyle = TextStyle{kInterfaceFamily, verdict_.correct ? 700 : 600, 14,
                                        secret_ ? QColor(Qt::white) : theme.colors.onSurfaceVariant};
  body_ = plainLabel(QString::fromStdString(texts.body), bodyStyle, content_, LabelWrap::words);
  body_->setObjectName("resultBody");
  column->addWidget(body_);

  // The recap appears only for a correct verdict that has recap text.
  if (verdict_.correct && recap) {
    column->addSpacing(12);
    auto* box = new RecapBox(content_);
    box->setObjectName("recapBox");
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(8);
    auto* bulb = plainLabel(QStringLiteral("💡"), TextStyle{kInterfaceFamily, 400, 18, QColor(0xFF2B2B2B)}, box);
    row->addWidget(bulb, 0, Qt::AlignTop);
    recapText_ = QString::fromStdString(*recap);
    // White on the night dialog, where the dark ink would vanish into the tinted panel.
    recap_ = plainLabel(QString(), TextStyle{kInterfaceFamily, 400, 13, secret_ ? QColor(Qt::white) : QColor(0xFF2B2B2B)},
                        box, LabelWrap::words);
    // Rich text only for the line height of 1.35 times the 13 px font (a fixed pitch: a
    // percentage would scale the face's own, much taller, line); the recap stays plain (escaped).
    recap_->setTextFormat(Qt::RichText);
    // 13 × 1.35 = 17.55, which rounds to an 18 px line height.
    recap_->setText(QStringLiteral("<p style=\"line-height:%1px; margin:0\">").arg(std::lround(13 * 1.35)) +
                    recapText_.toHtmlEscaped() + QStringLiteral("</p>"));
    recap_->setObjectName("recapText");
    row->addWidget(recap_, 1);
    column->addWidget(box);
  }
  // The key banner is added before the master-key banner, and banners() returns them in that
  // order.
  if (verdict_.keyEarned) {
    column->addSpacing(12);
    column->addWidget(new RewardBanner(images::kLlaveAbrirCofre.data(), kKeyBannerTitle, kKeyBannerText,
                                       QColor(kKeyColor), secret_, content_));
  }
  if (verdict_.masterKeyDropped) {
    column->addSpacing(12);
    column->addWidget(new RewardBanner(images::kLlaveMaestraAbrirCofre.data(), kMasterKeyBannerTitle,
                                       kMasterKeyBannerText, QColor(kMasterKeyColor), secret_, content_));
  }
  // The stretch keeps the content at the top when the scroll area is taller than it is.
  column->addStretch();
  scroll->setWidget(content_);
  cardLayout->addWidget(scroll, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  button_ = new QPushButton(QString::fromStdString(texts.button), card_);
  button_->setObjectName("resultButton");
  button_->setCursor(Qt::PointingHandCursor);
  button_->setStyleSheet(secret_ ? "QPushButton { color: #00E5FF; font-weight: 700; border: none; background: transparent; padding: 6px 12px; }"
                                 : "QPushButton { color: #306998; font-weight: 700; border: none; background: transparent; padding: 6px 12px; }");
  // Index 0 reaches the Overlay callback, which gives done(true) only for a correct verdict.
  connect(button_, &QPushButton::clicked, this, [this] { answer(0); });
  buttons->addWidget(button_);
  cardLayout->addLayout(buttons);
}

// The card is as tall as what it holds, up to the window less 24 px above and below; only a
// taller list scrolls.
void ResultDialog::placePanel() {
  // The scroll area is found by its object name. Before build, or with no card, nothing is placed.
  if (card_) placeDialogCard(this, card_, card_->findChild<QScrollArea*>("resultScroll"));
}

// Accepting every press keeps clicks from reaching the widgets under the dialog.
void ResultDialog::mousePressEvent(QMouseEvent* event) { event->accept(); }

void ResultDialog::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Escape:
      // The verdict is read, not waved away.
      event->accept();
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // The dialog's one action answers the keyboard wherever its button stands.
      event->accept();
      // A disabled button makes Return/Enter do nothing, though the key is still consumed.
      if (button_ && button_->isEnabled()) button_->click();
      return;
    default:
      QWidget::keyPressEvent(event);
  }
}

QString ResultDialog::emoji() const { return emoji_->text(); }
QString ResultDialog::title() const { return title_->text(); }
QString ResultDialog::body() const { return body_->text(); }
QString ResultDialog::recapText() const { return recapText_; }

// Only the direct children of content_ are scanned. The banners are parented there, and
// qobject_cast skips the body label and the recap box.
QList<RewardBanner*> ResultDialog::banners() const {
  QList<RewardBanner*> out;
  // Top to bottom, in the order they were added.
  for (QObject* child : content_->children())
    if (auto* banner = qobject_cast<RewardBanner*>(child)) out << banner;
  return out;
}

// The card and its scrolling body both use this colour so that they match: kSecretBackground for a
// secret level, otherwise the theme's card colour.
QColor ResultDialog::background() const {
  return secret_ ? QColor(kSecretBackground) : buildTheme().cardColor;
}

}  // namespace trevalin
