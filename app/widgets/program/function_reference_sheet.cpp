/*
 * Shows a bottom sheet over a host widget that lists reference entries one category at a time, and
 * reports the tapped entry through the Done callback. open constructs the overlay, build creates
 * the panel, and placePanel sets the panel at its resting rect. The panel holds a handle, a
 * header, a chip row that scrolls sideways and the entry list. Picking a chip restyles every chip
 * and rebuilds the rows. Tapping a row stores its name in chosen_ and answers the overlay, whose
 * callback hands chosen_ to done. A finger pulling the panel down moves it; past
 * kSwipeCloseDistance the sheet closes, otherwise the panel snaps back.
 */
#include "app/widgets/program/function_reference_sheet.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/theme.h"
#include "app/widgets/plain_label.h"
#include "app/workspace/palette_rules.h"
#include "app/widgets/drag_scroller.h"
#include "app/widgets/scroll_bars.h"
#include "app/widgets/tap_gesture.h"

namespace trevalin {
namespace {

// A finger dragging the sheet down further than this closes it.
constexpr int kSwipeCloseDistance = 80;

// The sheet's panel: white with the top corners rounded (radius 24). A press on the panel
// itself (its handle, header and note; the chips and the list take their own presses) drags it:
// `dragged` gets the distance pulled down while the button is held, `released` the last one.
class SheetPanel : public QWidget {
 public:
  SheetPanel(QWidget* parent, std::function<void(int)> dragged, std::function<void(int)> released)
      : QWidget(parent), dragged_(std::move(dragged)), released_(std::move(released)) {}

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    // Other buttons fall through to QWidget. A left press records the global y so later moves
    // measure the pull from there, and accepting it keeps the move and release events coming to
    // this panel.
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    pressedAtY_ = event->globalPosition().y();
    tracking_ = true;
    event->accept();
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    // Moves without a left press on the panel are ignored.
    if (tracking_ && dragged_) dragged_(pulled(*event));
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (!tracking_ || event->button() != Qt::LeftButton) return;
    tracking_ = false;
    // Only the release of the left button that started tracking reports. That final distance
    // decides between closing and snapping back.
    if (released_) released_(pulled(*event));
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QRectF r = rect();
    // The path reaches 24 below the widget, so only the top corners show rounded and the widget
    // edge cuts the bottom flat.
    r.setBottom(r.bottom() + 24);  // the lower corners fall outside
    QPainterPath path;
    path.addRoundedRect(r, 24, 24);
    p.fillPath(path, Qt::white);
  }

 private:
  int pulled(const QMouseEvent& event) const {
    // Upward pulls clamp to 0, so the panel never rises above its rest. Pressing at 500 and
    // releasing at 430 gives 0; releasing at 590 gives 90.
    return std::max(0, static_cast<int>(std::lround(event.globalPosition().y() - pressedAtY_)));
  }

  std::function<void(int)> dragged_;
  std::function<void(int)> released_;
  double pressedAtY_ = 0;
  bool tracking_ = false;
};

// Turns the vertical wheel into sideways scrolling over the chip row, which has no scroll bar.
class SidewaysWheel : public QObject {
 public:
  explicit SidewaysWheel(QScrollArea* area) : QObject(area), area_(area) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Wheel) return QObject::eventFilter(watched, event);
    const auto* wheel = static_cast<QWheelEvent*>(event);
    const QPoint delta = wheel->angleDelta();
    // The axis with the larger delta wins, so a plain vertical wheel and a horizontal trackpad
    // swipe both scroll sideways.
    const int steps = std::abs(delta.x()) > std::abs(delta.y()) ? delta.x() : delta.y();
    QScrollBar* bar = area_->horizontalScrollBar();
    // A standard notch of -120 (wheel down) moves the bar right by three single steps. Returning
    // true keeps the event from reaching the scroll area.
    bar->setValue(bar->value() - steps * bar->singleStep() / 40);
    return true;
  }

 private:
  QScrollArea* area_;
};

// One entry: the usage text in the code face, its explanation below; a tap chooses it.
class EntryRow : public QWidget {
 public:
  EntryRow(const FunctionRefEntry& entry, std::function<void()> onTap, QWidget* parent)
      : QWidget(parent) {
    new TapWatcher(this, std::move(onTap));
    setObjectName("referenceEntry");
    setCursor(Qt::PointingHandCursor);
    // Hover tracking makes Qt repaint the row when the pointer enters or leaves, which the
    // underMouse check in paintEvent relies on.
    setAttribute(Qt::WA_Hover);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 8, 16, 8);
    layout->setSpacing(2);
    auto* name = plainLabel(QString::fromStdString(entry.name), monoStyle().withSize(14).withColor(QColor(0xFF1F1F1F)), this, LabelWrap::words);
    name->setObjectName("entryName");
    auto* description =
        plainLabel(QString::fromStdString(entry.description), TextStyle{kInterfaceFamily, 400, 12.5, QColor(0xFF5F6368)}, this, LabelWrap::words);
    description->setObjectName("entryDescription");
    layout->addWidget(name);
    layout->addWidget(description);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    // Only the hovered row gets the faint grey wash; any other row shows the white panel beneath
    // it.
    if (!underMouse()) return;
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 10));
  }

};

}  // namespace

FunctionReferenceSheet::FunctionReferenceSheet(QWidget* host, bool includeTurtle, Done done)
    : Overlay(host,
              [this, done = std::move(done)](std::optional<int>) {
                // The overlay's integer answer is ignored and done gets chosen_ instead. chosen_
                // holds an entry only when choose ran first, and stays empty on any other close.
                if (done) done(chosen_);
              }),
      _categories(PaletteRules::referenceCategories(includeTurtle)) {
  setObjectName("functionReferenceSheet");
}

FunctionReferenceSheet* FunctionReferenceSheet::open(QWidget* host, bool includeTurtle, Done done) {
  auto* sheet = new FunctionReferenceSheet(host, includeTurtle, std::move(done));
  // The order matters here. build creates sheet_ and fills the first category, and placePanel does
  // nothing until sheet_ exists.
  sheet->build();
  sheet->placePanel();
  sheet->show();
  sheet->raise();
  sheet->setFocus();
  return sheet;
}

void FunctionReferenceSheet::build() {
  sheet_ = new SheetPanel(
      this,
      [this](int pulled) {
        const QRect rest = panelRect();
        // While dragging, the panel is placed relative to its resting rect, not its current
        // position, so successive moves do not add up.
        sheet_->move(rest.x(), rest.y() + pulled);
      },
      [this](int pulled) {
        // A release 80 or more below the press closes the sheet. A pull of 79 snaps the panel back
        // to panelRect.
        if (pulled >= kSwipeCloseDistance) {
          dismiss();
        } else {
          placePanel();
        }
      });
  auto* layout = new QVBoxLayout(sheet_);
  layout->setContentsMargins(0, 8, 0, 0);
  layout->setSpacing(0);

  auto* handle = new QFrame(sheet_);
  handle->setFixedSize(40, 4);
  handle->setStyleSheet("background: #E0E0E0; border-radius: 2px;");
  layout->addWidget(handle, 0, Qt::AlignHCenter);
  layout->addSpacing(12);

  auto* header = new QHBoxLayout;
  header->setContentsMargins(16, 0, 16, 0);
  header->setSpacing(8);
  header->addWidget(plainLabel(QStringLiteral("📚"), TextStyle{kInterfaceFamily, 400, 20, QColor(0xFF1F1F1F)}, sheet_));
  auto* title = plainLabel(QStringLiteral("Funciones que puedes usar"), TextStyle{kInterfaceFamily, 700, 16, QColor(0xFF1F1F1F)},
                      sheet_);
  title->setObjectName("referenceTitle");
  header->addWidget(title, 1);
  layout->addLayout(header);
  auto* note = plainLabel(QStringLiteral("Toca una para copiarla o insertarla donde estabas escribiendo."),
                     TextStyle{kInterfaceFamily, 400, 12, QColor(0xFF757575)}, sheet_, LabelWrap::words);
  note->setContentsMargins(16, 2, 16, 8);
  layout->addWidget(note);

  // The category chips, one row that scrolls sideways.
  auto* chipScroll = new QScrollArea(sheet_);
  chipScroll->setObjectName("categoryChips");
  chipScroll->setFrameShape(QFrame::NoFrame);
  // The height is 40 for the chips plus the chip layout's 8 of bottom margin.
  chipScroll->setFixedHeight(40 + 8);
  chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // No bar under the chips: they scroll sideways with the wheel or the trackpad.
  chipScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The filter sits on the viewport because that is where wheel events arrive.
  chipScroll->viewport()->installEventFilter(new SidewaysWheel(chipScroll));
  chipScroll->setWidgetResizable(true);
  chipScroll->setStyleSheet("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }");
  auto* chipRow = new QWidget;
  auto* chipLayout = new QHBoxLayout(chipRow);
  chipLayout->setContentsMargins(16, 0, 16, 8);
  chipLayout->setSpacing(8);
  for (int i = 0; i < static_cast<int>(_categories.size()); ++i) {
    auto* chip = new QPushButton(QString::fromStdString(_categories[static_cast<std::size_t>(i)]->name), chipRow);
    chip->setObjectName("categoryChip");
    chip->setFixedHeight(40);
    chip->setCursor(Qt::PointingHandCursor);
    chip->setFont(TextStyle{kInterfaceFamily, 600, 13, QColor(0xFF444444)}.font());
    // Each chip captures its index, which matches its place in chips_ and _categories.
    connect(chip, &QPushButton::clicked, this, [this, i] { selectCategory(i); });
    chipLayout->addWidget(chip);
    chips_ << chip;
  }
  chipLayout->addStretch();
  chipScroll->setWidget(chipRow);
  scrollByDragging(chipScroll);
  layout->addWidget(chipScroll);

  auto* divider = new QFrame(sheet_);
  divider->setFrameShape(QFrame::HLine);
  divider->setStyleSheet("color: #E0E0E0;");
  layout->addWidget(divider);

  auto* list = new QScrollArea(sheet_);
  list->setObjectName("referenceEntries");
  list->setFrameShape(QFrame::NoFrame);
  list->setWidgetResizable(true);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list->setStyleSheet("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }");
  styleScrollBars(list, Qt::white);
  entries_ = new QWidget;
  entriesLayout_ = new QVBoxLayout(entries_);
  entriesLayout_->setContentsMargins(0, 4, 0, 8);
  entriesLayout_->setSpacing(0);
  list->setWidget(entries_);
  scrollByDragging(list);
  layout->addWidget(list, 1);
  // Every build starts on the first category. With no categories, selectCategory returns and the
  // list stays empty.
  selectCategory(0);
}

void FunctionReferenceSheet::selectCategory(int index) {
  // An out-of-range index changes nothing, not even the chip styles.
  if (index < 0 || index >= static_cast<int>(_categories.size())) return;
  _selectedCategory = index;
  for (int i = 0; i < chips_.size(); ++i) {
    const bool selected = i == index;
    chips_[i]->setStyleSheet(selected ? "QPushButton { background: #306998; color: white; border: none;"
                                        " border-radius: 20px; padding: 0 16px; }"
                                      : "QPushButton { background: #F1F3F4; color: #444444; border: none;"
                                        " border-radius: 20px; padding: 0 16px; }");
  }
  fillEntries();
}

void FunctionReferenceSheet::fillEntries() {
  for (QWidget* row : rows_) {
    // Old rows are hidden at once and deleted when control returns to the event loop.
    row->hide();
    row->deleteLater();
  }
  rows_.clear();
  while (QLayoutItem* item = entriesLayout_->takeAt(0)) delete item;
  // Without categories there is no selected category to index.
  if (_categories.empty()) return;
  for (const FunctionRefEntry& entry : _categories[static_cast<std::size_t>(_selectedCategory)]->entries) {
    // The callback holds its own copy of the name instead of a reference to the table entry.
    const std::string name = entry.name;
    auto* row = new EntryRow(entry, [this, name] { choose(name); }, entries_);
    entriesLayout_->addWidget(row);
    rows_ << row;
  }
  entriesLayout_->addStretch();
}

void FunctionReferenceSheet::choose(const std::string& entry) {
  chosen_ = entry;
  // chosen_ is set first because the done callback given to Overlay reads it.
  answer(0);
}

QRect FunctionReferenceSheet::panelRect() const {
  // A 1000 by 800 overlay gives a 720 by 520 panel at (140, 280). An overlay narrower than 720
  // gets a full-width panel.
  const int width = std::min(720, this->width());
  const int height = this->height() * 65 / 100;
  return {(this->width() - width) / 2, this->height() - height, width, height};
}

void FunctionReferenceSheet::placePanel() {
  // This does nothing before build has created the panel.
  if (sheet_) sheet_->setGeometry(panelRect());
}

FunctionReferenceSheet* showFunctionReferenceSheet(QWidget* context, bool includeTurtle,
                                                   FunctionReferenceSheet::Done done) {
  return FunctionReferenceSheet::open(context, includeTurtle, std::move(done));
}

}  // namespace trevalin
