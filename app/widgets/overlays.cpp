#include "app/widgets/overlays.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "app/theme.h"
#include "app/widgets/double_click_guard.h"
#include "app/widgets/plain_label.h"
#include "app/widgets/drag_scroller.h"
#include "app/widgets/keyboard_focus.h"
#include "app/widgets/scroll_bars.h"

namespace trevalin {
namespace {

// A white rounded card; `topOnly` rounds the top corners alone (the sheet).
class CardFrame : public QWidget {
 public:
  CardFrame(double radius, bool topOnly, QWidget* parent) : QWidget(parent), radius_(radius), topOnly_(topOnly) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QRectF r = rect();
    if (topOnly_) r.setBottom(r.bottom() + radius_);  // the lower corners fall outside
    QPainterPath path;
    path.addRoundedRect(r, radius_, radius_);
    p.fillPath(path, Qt::white);
  }

 private:
  double radius_;
  bool topOnly_;
};

// Whether `widget` lies in a list that scrolls up and down: such a list keeps its own drags.
bool inScrollingList(const QWidget* widget, const QWidget* stop) {
  for (const QWidget* w = widget; w && w != stop; w = w->parentWidget()) {
    const auto* area = qobject_cast<const QAbstractScrollArea*>(w->parentWidget());
    if (area && area->viewport() == w && area->verticalScrollBar()->maximum() > 0) return true;
  }
  return false;
}

// A sheet follows a finger that drags it down and, pulled far enough, is dismissed; a shorter
// pull puts it back. The press may land on any child of the sheet, so this watches the
// application's mouse events (installed after the sheet's scroller, it sees a drag first).
class SheetSwipe : public QObject {
 public:
  static constexpr int kCloseDistance = 80;
  static constexpr int kThreshold = 8;

  SheetSwipe(BottomSheet* sheet, QWidget* panel) : QObject(sheet), sheet_(sheet), panel_(panel) {
    qApp->installEventFilter(this);
  }
  ~SheetSwipe() override { qApp->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || sheet_->answered()) return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    const double y = mouse->globalPosition().y();
    if (type == QEvent::MouseButtonPress) {
      // A press no one takes travels up to the parents: only where it landed decides.
      if (event == lastPress_ && mouse->timestamp() == lastPressTime_) return false;
      lastPress_ = event;
      lastPressTime_ = mouse->timestamp();
      if (widget != panel_ && !panel_->isAncestorOf(widget)) return false;
      pressed_ = mouse->button() == Qt::LeftButton && !inScrollingList(widget, panel_);
      swiping_ = false;
      pressY_ = y;
      pressedOn_ = widget;
      rest_ = panel_->geometry();
      return false;
    }
    // After the press the moves go to whatever took it: a child, or the overlay behind a label.
    if (!pressed_ || (widget != sheet_ && !sheet_->isAncestorOf(widget))) return false;
    const int pulled = std::max(0, static_cast<int>(std::lround(y - pressY_)));
    if (type == QEvent::MouseMove) {
      if (!(mouse->buttons() & Qt::LeftButton)) return false;
      if (!swiping_) {
        if (pulled < kThreshold) return false;
        letGoOfPress();
        swiping_ = true;
      }
      panel_->move(rest_.x(), rest_.y() + pulled);
      return true;
    }
    if (mouse->button() != Qt::LeftButton) return false;
    const bool wasSwiping = swiping_;
    pressed_ = swiping_ = false;
    if (!wasSwiping) return false;
    if (pulled >= kCloseDistance) sheet_->dismiss();
    else panel_->setGeometry(rest_);
    return true;
  }

 private:
  // What the press landed on lets go without a click: the drag was not a tap.
  void letGoOfPress() {
    if (!pressedOn_ || pressedOn_ == panel_) return;
    pressed_ = false;  // the release below is ours, not the finger's
    QMouseEvent letGo(QEvent::MouseButtonRelease, QPointF(-10000, -10000), QPointF(-10000, -10000), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(pressedOn_, &letGo);
    pressed_ = true;
  }

  BottomSheet* sheet_;
  QWidget* panel_;
  QPointer<QWidget> pressedOn_;
  QRect rest_;
  const QEvent* lastPress_ = nullptr;
  quint64 lastPressTime_ = 0;
  bool pressed_ = false;
  bool swiping_ = false;
  double pressY_ = 0;
};

}  // namespace

// ---- Overlay -------------------------------------------------------------------------

Overlay::Overlay(QWidget* host, Answer done)
    : QWidget(host), done_(std::move(done)), focusBefore_(QApplication::focusWidget()) {
  setAttribute(Qt::WA_DeleteOnClose);
  setFocusPolicy(Qt::StrongFocus);
  hold_ = new KeyboardHold(this);
  host->installEventFilter(this);
  setGeometry(host->rect());
  guardOpeningGesture();
}

// Its hold goes first: the focus leaves the overlay as it is torn down, and must not be
// pulled back into it.
Overlay::~Overlay() { delete hold_; }

void Overlay::guardOpeningGesture() {
  opened_.start();
  // Watches until the first press reaches the overlay: when that is the second press of the
  // double click that opened it, it is swallowed, however long the opening took.
  qApp->installEventFilter(this);
}

void Overlay::showEvent(QShowEvent* event) {
  // The scrim's quiet interval counts from when the overlay is on screen, not from when its
  // building began: a slow build must not use the interval up.
  if (!shown_) opened_.start();
  shown_ = true;
  QWidget::showEvent(event);
}

bool Overlay::withinOpeningGesture() const {
  return opened_.isValid() && opened_.elapsed() <= QApplication::doubleClickInterval();
}

bool Overlay::swallowsDoubleClickOn(QObject* receiver, QEvent* event) {
  const QEvent::Type type = event->type();
  auto* widget = qobject_cast<QWidget*>(receiver);
  if (!widget || (widget != this && !isAncestorOf(widget))) return false;
  // The release of a swallowed second press goes with it: a control under it would take it
  // for a tap.
  if (releasePending_) {
    if (type != QEvent::MouseButtonRelease) return false;
    releasePending_ = false;
    qApp->removeEventFilter(this);
    return true;
  }
  if (sawPress_ || (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick)) return false;
  sawPress_ = true;
  releasePending_ = type == QEvent::MouseButtonDblClick;
  if (!releasePending_) qApp->removeEventFilter(this);
  return releasePending_;
}

void Overlay::dismiss() { answer(std::nullopt); }

void Overlay::answer(std::optional<int> index) {
  if (answered_) return;
  answered_ = true;
  // The click that answered may be the first of a double click: its second press must not
  // reach what the overlay uncovers.
  swallowTheSecondPressOfThisClick();
  const QPointer<QWidget> claimed = hold_->claimedBehind();
  delete hold_;
  hold_ = nullptr;
  handBackFocus(claimed);
  hide();
  deleteLater();
  // Last: the answer may delete the host, and this overlay with it.
  if (auto done = std::move(done_)) done(index);
}

void Overlay::handBackFocus(QWidget* claimed) {
  // Only a focus the overlay holds is handed back; one that went elsewhere meanwhile stays.
  QWidget* focus = QApplication::focusWidget();
  if (focus && focus != this && !isAncestorOf(focus)) return;
  QWidget* before = focusBefore_ && focusBefore_ != this && !isAncestorOf(focusBefore_) ? focusBefore_.data() : nullptr;
  // A control that asked for the focus while the overlay held it (the input row of a run)
  // gets it now.
  returnFocus(claimed && claimed->isVisible() && claimed->isEnabled() ? claimed : before, parentWidget());
}

bool Overlay::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) {
    setGeometry(parentWidget()->rect());
    placePanel();
  }
  // The second press of the opening double click must not press a control that now stands
  // where the opening one was.
  if (swallowsDoubleClickOn(watched, event)) return true;
  return QWidget::eventFilter(watched, event);
}

void Overlay::mousePressEvent(QMouseEvent* event) {
  if (withinOpeningGesture()) return;
  if (!panel()->geometry().contains(event->position().toPoint())) dismiss();
}

void Overlay::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void Overlay::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) dismiss();
  else QWidget::keyPressEvent(event);
}

bool Overlay::focusNextPrevChild(bool next) { return moveFocusWithin(this, next); }

void Overlay::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(0, 0, 0, 0x66));
}

// ---- ModalDialog ---------------------------------------------------------------------

ModalDialog::ModalDialog(QWidget* host, Answer done) : Overlay(host, std::move(done)) {}

ModalDialog* ModalDialog::open(QWidget* host, const QString& title, const QString& text,
                               const std::vector<DialogAction>& actions, Answer done, QWidget* content) {
  auto* dialog = new ModalDialog(host, std::move(done));
  const Theme theme = buildTheme();
  dialog->card_ = new CardFrame(20, false, dialog);
  dialog->card_->setObjectName("dialogCard");
  auto* layout = new QVBoxLayout(dialog->card_);
  layout->setContentsMargins(24, 22, 24, 16);
  layout->setSpacing(12);
  auto* titleRow = new QHBoxLayout;
  titleRow->setSpacing(10);
  dialog->titlePicture_ = new QLabel(dialog->card_);
  dialog->titlePicture_->setObjectName("dialogTitlePicture");
  dialog->titlePicture_->hide();
  titleRow->addWidget(dialog->titlePicture_, 0, Qt::AlignVCenter);
  dialog->title_ = plainLabel(title, theme.text.headlineSmall.withWeight(700), dialog->card_, LabelWrap::words);
  titleRow->addWidget(dialog->title_, 1);
  layout->addLayout(titleRow);

  // The text and the content scroll together when the window is too low for them; the title
  // and the actions stay in sight.
  auto* scroll = newDialogBody(dialog->card_, Qt::white);
  scroll->setObjectName("dialogBody");
  auto* body = new QWidget;
  auto* bodyLayout = new QVBoxLayout(body);
  bodyLayout->setContentsMargins(0, 0, 0, 0);
  bodyLayout->setSpacing(12);
  dialog->text_ = plainLabel(keepSignsWithTheirWords(text), theme.text.bodyLarge.withColor(theme.colors.onSurfaceVariant),
                             body, LabelWrap::words);
  dialog->text_->setVisible(!text.isEmpty());
  bodyLayout->addWidget(dialog->text_);
  if (content) {
    content->setParent(body);
    bodyLayout->addWidget(content);
  }
  scroll->setWidget(body);
  scroll->setVisible(content || !text.isEmpty());
  layout->addWidget(scroll, 1);

  auto* row = new QHBoxLayout;
  row->setSpacing(8);
  row->addStretch();
  for (std::size_t i = 0; i < actions.size(); ++i) {
    auto* button = new QPushButton(actions[i].label, dialog->card_);
    button->setFlat(true);
    button->setEnabled(actions[i].enabled);
    const int index = static_cast<int>(i);
    QObject::connect(button, &QPushButton::clicked, dialog, [dialog, index] { dialog->answer(index); });
    row->addWidget(button);
    dialog->buttons_.push_back(button);
  }
  layout->addLayout(row);
  // Measured with the faces and paddings the game's style gives its buttons.
  dialog->ensurePolished();
  dialog->placePanel();
  dialog->show();
  dialog->raise();
  dialog->setFocus();
  return dialog;
}

void ModalDialog::setContentGap(int gap) {
  if (auto* body = qobject_cast<QBoxLayout*>(text_->parentWidget()->layout())) body->setSpacing(gap);
  placePanel();
}

void ModalDialog::placePanel() { placeDialogCard(this, card_, card_->findChild<QScrollArea*>("dialogBody")); }

QScrollArea* newDialogBody(QWidget* card, const QColor& panel) {
  auto* scroll = new QScrollArea(card);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setStyleSheet("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }");
  styleScrollBars(scroll, panel);
  // The body takes what the title and the actions leave: with a height of its own to ask for,
  // the card's column would squeeze the title and the buttons to give it some.
  scroll->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
  scrollByDragging(scroll);
  return scroll;
}

void placeDialogCard(QWidget* overlay, QWidget* card, QScrollArea* body) {
  const int width = std::min(480, std::max(0, overlay->width() - 48));
  card->setFixedWidth(width);
  QLayout* column = card->layout();
  const QMargins margins = column->contentsMargins();
  const int inner = std::max(0, width - margins.left() - margins.right());
  const auto heightOf = [inner](QLayoutItem* item) {
    return item->hasHeightForWidth() ? item->heightForWidth(inner) : item->sizeHint().height();
  };
  int natural = margins.top() + heightOf(column->itemAt(0)) + column->spacing() +
                heightOf(column->itemAt(column->count() - 1)) + margins.bottom();
  const bool bodyShown = body && !body->isHidden() && body->widget();
  if (bodyShown) natural += heightOf(body->widget()->layout()) + column->spacing();
  const int height = std::min(natural, std::max(0, overlay->height() - 48));
  // A scroll bar shown while the card was still too low would stay (the body, narrowed by it,
  // wraps taller and so seems to need it): without a need to scroll there is none.
  if (body) body->setVerticalScrollBarPolicy(natural > height ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  card->setGeometry((overlay->width() - width) / 2, (overlay->height() - height) / 2, width, height);
}

QString ModalDialog::title() const { return title_->text(); }

void ModalDialog::setTitlePicture(const QPixmap& picture, const QSize& size) {
  const qreal ratio = devicePixelRatioF();
  QPixmap scaled = picture.scaled(size * ratio, Qt::KeepAspectRatio, Qt::FastTransformation);
  scaled.setDevicePixelRatio(ratio);
  titlePicture_->setFixedSize(size);
  titlePicture_->setPixmap(scaled);
  titlePicture_->show();
  placePanel();
}
QString ModalDialog::text() const { return withoutJoiners(text_->text()); }

QPushButton* ModalDialog::button(const QString& label) const {
  for (QPushButton* b : buttons_)
    if (b->text() == label) return b;
  return nullptr;
}

bool ModalDialog::press(const QString& label) {
  QPushButton* b = button(label);
  if (!b || !b->isEnabled()) return false;
  b->click();
  return true;
}

// ---- BottomSheet ---------------------------------------------------------------------

BottomSheet::BottomSheet(QWidget* host, Answer done) : Overlay(host, std::move(done)) {}

BottomSheet* BottomSheet::open(QWidget* host, QWidget* content, Answer done) {
  auto* sheet = new BottomSheet(host, std::move(done));
  sheet->sheet_ = new CardFrame(24, true, sheet);
  sheet->sheet_->setObjectName("sheetPanel");
  auto* layout = new QVBoxLayout(sheet->sheet_);
  layout->setContentsMargins(0, 10, 0, 0);
  layout->setSpacing(8);
  auto* grab = new QWidget(sheet->sheet_);
  grab->setFixedSize(40, 4);
  grab->setStyleSheet("background: #C4C7CF; border-radius: 2px;");
  layout->addWidget(grab, 0, Qt::AlignHCenter);
  auto* scroll = new QScrollArea(sheet->sheet_);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setStyleSheet("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }");
  styleScrollBars(scroll, Qt::white);
  sheet->content_ = content;
  scroll->setWidget(content);
  new DragScroller(scroll);
  layout->addWidget(scroll);
  new SheetSwipe(sheet, sheet->sheet_);
  sheet->placePanel();
  sheet->show();
  sheet->raise();
  sheet->setFocus();
  return sheet;
}

void BottomSheet::placePanel() {
  const int width = std::min(640, this->width());
  content_->setFixedWidth(width);
  // A content of a set height (a sheet that takes a share of the window) keeps it.
  const int natural = content_->hasHeightForWidth() ? content_->heightForWidth(width) : content_->sizeHint().height();
  const int wanted = 10 + 4 + 8 + std::clamp(natural, content_->minimumHeight(), content_->maximumHeight());
  const int height = std::min(wanted, this->height() * 9 / 10);
  sheet_->setGeometry((this->width() - width) / 2, this->height() - height, width, height);
}

// ---- Notice --------------------------------------------------------------------------

Notice::Notice(QWidget* host, const QString& text) : QWidget(host) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setObjectName("Notice");
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(18, 12, 18, 12);
  label_ = plainLabel(text, buildTheme().text.bodyLarge.withColor(Qt::white), this, LabelWrap::words);
  layout->addWidget(label_);
  setStyleSheet("trevalin--Notice { background: #323232; border-radius: 10px; }");
  setAttribute(Qt::WA_StyledBackground);
  host->installEventFilter(this);
  QTimer::singleShot(kDurationMs, this, [this] { deleteLater(); });
}

Notice* Notice::post(QWidget* host, const QString& text) {
  for (Notice* old : host->findChildren<Notice*>(QString(), Qt::FindDirectChildrenOnly)) {
    old->hide();
    old->deleteLater();
  }
  auto* notice = new Notice(host, text);
  notice->place();
  notice->show();
  notice->raise();
  return notice;
}

QString Notice::text() const { return label_->text(); }

bool Notice::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) place();
  return QWidget::eventFilter(watched, event);
}

void Notice::place() {
  const QWidget* host = parentWidget();
  const int width = std::min(560, std::max(0, host->width() - 32));
  label_->setFixedWidth(width - 36);
  adjustSize();
  setGeometry((host->width() - width) / 2, host->height() - height() - 24, width, height());
}

}  // namespace trevalin
