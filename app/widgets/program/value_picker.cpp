/*
 * Builds the three overlays for choosing a hole's value: the picker sheet, the typing dialog and
 * the fixed-choice menu. pickValue lays out one SheetRow per option, per offered variable and for
 * the typing row, and wires each row's click to the sheet's answer with that row's index. The
 * callback it hands BottomSheet::open maps the index back to a ValuePick, and the typing row
 * chains into typeValue. typeValue builds a code field and, given a ReferencePicker, a button
 * whose chosen entry is spliced in by insertAtCursor where a KeptSelection last saw the selection.
 * ChoiceMenu is a self-painted card that filters application-wide presses and handles keys, and
 * answer() tears it down once before calling back.
 */
#include "app/widgets/program/value_picker.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "app/widgets/tap_gesture.h"
#include "app/theme.h"
#include "app/widgets/keyboard_focus.h"
#include "app/widgets/overlays.h"

namespace trevalin {
namespace {

// Reads the std::string as UTF-8 through QString::fromStdString.
QString fromUtf8(const std::string& text) { return QString::fromStdString(text); }

// Which line icon a row draws; with none, the row's text starts at the left padding.
enum class RowIcon { none, data, keyboard, book };

// A small line icon on a 24-unit grid.
void paintRowIcon(QPainter& p, RowIcon icon, const QRectF& box, const QColor& color) {
  if (icon == RowIcon::none) return;
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.translate(box.topLeft());
  // Maps the 24-unit grid onto the box, so a 22 box scales every coordinate by 22/24. The save and
  // restore around this keep the transform and pen from leaking to the caller's painter.
  p.scale(box.width() / 24.0, box.height() / 24.0);
  p.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  switch (icon) {
    case RowIcon::data:  // a stack of three discs
      p.drawEllipse(QRectF(5, 3, 14, 5));
      // Qt angles are in sixteenths of a degree: starting at 180 and sweeping 180 draws the lower
      // half of each ellipse, so the two arcs read as the edges of the discs under the full top
      // one.
      p.drawArc(QRectF(5, 8.5, 14, 5), 180 * 16, 180 * 16);
      p.drawArc(QRectF(5, 14, 14, 5), 180 * 16, 180 * 16);
      p.drawLine(QPointF(5, 5.5), QPointF(5, 16.5));
      p.drawLine(QPointF(19, 5.5), QPointF(19, 16.5));
      break;
    case RowIcon::keyboard:
      p.drawRoundedRect(QRectF(2.5, 6, 19, 12), 2, 2);
      for (double x : {6.0, 9.5, 13.0, 16.5}) p.drawPoint(QPointF(x, 10));
      p.drawLine(QPointF(7.5, 14), QPointF(16.5, 14));
      break;
    case RowIcon::book:
      p.drawLine(QPointF(12, 6), QPointF(12, 19));
      // One polyline traces both pages, starting and ending at the spine top (12, 6) so the
      // outline closes.
      p.drawPolyline(QPolygonF({QPointF(12, 6), QPointF(7, 4.5), QPointF(3, 5), QPointF(3, 18), QPointF(7, 17.5),
                                QPointF(12, 19), QPointF(17, 17.5), QPointF(21, 18), QPointF(21, 5),
                                QPointF(17, 4.5), QPointF(12, 6)}));
      break;
    case RowIcon::none:
      break;
  }
  p.restore();
}

// One tappable row of the picker sheet: an icon (or none), then its text.
class SheetRow : public QPushButton {
 public:
  // A minimum height of 48 that expands sideways; the flat button look is replaced entirely by
  // paintEvent, which draws the wash, icon, text and focus ring itself.
  SheetRow(const QString& text, RowIcon icon, QFont font, QWidget* parent)
      : QPushButton(text, parent), icon_(icon) {
    setFont(font);
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(48);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // A pressed row gets a darker wash (alpha 20) than a hovered one (alpha 10).
    if (underMouse() || isDown()) p.fillRect(rect(), QColor(0, 0, 0, isDown() ? 20 : 10));
    // Text starts 24 in; with an icon, the 22-wide icon plus a 16 gap push it to 62. The text rect
    // keeps 24 free on the right.
    int x = 24;
    if (icon_ != RowIcon::none) {
      paintRowIcon(p, icon_, QRectF(x, (height() - 22) / 2.0, 22, 22), QColor(0xFF5F6368));
      x += 22 + 16;
    }
    p.setFont(font());
    p.setPen(QColor(0xFF1B1B1B));
    p.drawText(QRect(x, 0, width() - x - 24, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    // The ring appears only when showsKeyboardFocus reports the keyboard brought the focus here.
    if (showsKeyboardFocus(this)) drawFocusRing(p, QRectF(rect()).adjusted(6, 2, -6, -2), 12);
  }

 private:
  RowIcon icon_;
};

// A 1-high grey rule between row groups, handed back for the caller to add to its layout.
QWidget* divider(QWidget* parent) {
  auto* line = new QWidget(parent);
  line->setFixedHeight(1);
  line->setStyleSheet("background: #E0E0E0;");
  return line;
}

// Remembers a field's selection (or cursor) as it was when the field last lost the focus.
class KeptSelection : public QObject {
 public:
  // Parented to the field, so it goes away with it; it filters the field's events and captures the
  // current state at once.
  explicit KeptSelection(QLineEdit* field) : QObject(field), field_(field) {
    field->installEventFilter(this);
    keepNow();
  }
  // While the field has the focus its selection is still the live one.
  void keepNow() {
    // Captures only while the field's state is still live; otherwise the value kept at the last
    // focus-out stays.
    if (field_->hasFocus() || field_->hasSelectedText()) keep();
  }
  int start = 0;
  int length = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    // Seen before the field handles the focus out, which deselects.
    if (event->type() == QEvent::FocusOut) keep();
    // Never consumes the event, so the field still handles its own focus out after this has read
    // it.
    return false;
  }

 private:
  void keep() {
    const bool selected = field_->hasSelectedText();
    // With no selection, start is the cursor position and length 0, which the reference callback
    // turns back into a cursor position.
    start = selected ? field_->selectionStart() : field_->cursorPosition();
    length = selected ? field_->selectionLength() : 0;
  }
  QLineEdit* field_;
};

}  // namespace

// Example: text "abcd" with "bc" selected (start 1, end 3) and "X" gives "aXd" with the cursor at
// 2. The clamps keep both ends within the text and the end not before the start; a null field does
// nothing.
void insertAtCursor(QLineEdit* field, const QString& text) {
  if (!field) return;
  const QString old = field->text();
  int start = field->cursorPosition();
  int end = start;
  if (field->hasSelectedText()) {
    start = field->selectionStart();
    end = field->selectionEnd();
  }
  start = std::clamp(start, 0, static_cast<int>(old.size()));
  end = std::clamp(end, start, static_cast<int>(old.size()));
  // setText drops the selection and moves the cursor, which is why the positions were read before
  // it.
  field->setText(old.left(start) + text + old.mid(end));
  field->setCursorPosition(start + static_cast<int>(text.size()));
}

BottomSheet* pickValue(QWidget* host, const std::vector<std::string>& options, const std::vector<std::string>& variables,
                       const std::optional<std::string>& current, std::function<void(std::optional<ValuePick>)> done,
                       ReferencePicker reference) {
  // Variables equal to an option are dropped, keeping the variables' own order; repeats within the
  // variables themselves are not removed.
  std::vector<std::string> offered;
  for (const std::string& name : variables)
    if (std::find(options.begin(), options.end(), name) == options.end()) offered.push_back(name);

  auto* content = new QWidget;
  content->setObjectName("valuePicker");
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(0, 4, 0, 8);
  layout->setSpacing(0);
  auto* title = new QLabel(QStringLiteral("Elige una opción"), content);
  title->setObjectName("pickerTitle");
  title->setTextFormat(Qt::PlainText);
  title->setFont(makeFont(QStringLiteral("Baloo 2"), 700, 16));
  title->setContentsMargins(24, 4, 24, 8);
  layout->addWidget(title);

  // Rows answer their index: options, then variables, then the typing row.
  std::vector<SheetRow*> rows;
  const QFont code = monoStyle().font();
  const QFont plain = makeFont(QStringLiteral("Baloo 2"), 500, 15);
  // Options use the code font and no icon; they are added to the layout before any variable row.
  for (const std::string& option : options) rows.push_back(new SheetRow(fromUtf8(option), RowIcon::none, code, content));
  for (SheetRow* row : rows) layout->addWidget(row);
  // Rows from here up to the typing row are variables. Example: 2 options and 3 offered variables
  // give 0–1 for options, 2–4 for variables and 5 for the typing row.
  const std::size_t variablesFrom = rows.size();
  // With no offered variables neither the divider nor the caption appears, and variablesFrom
  // equals typingRow.
  if (!offered.empty()) {
    layout->addWidget(divider(content));
    auto* caption = new QLabel(QStringLiteral("Tus variables"), content);
    caption->setObjectName("pickerVariables");
    caption->setTextFormat(Qt::PlainText);
    caption->setFont(makeFont(QStringLiteral("Baloo 2"), 700, 12));
    caption->setStyleSheet("color: #757575;");
    caption->setContentsMargins(24, 10, 24, 2);
    layout->addWidget(caption);
    for (const std::string& name : offered) {
      rows.push_back(new SheetRow(fromUtf8(name), RowIcon::data, plain, content));
      layout->addWidget(rows.back());
    }
  }
  layout->addWidget(divider(content));
  QFont semiBold = plain;
  semiBold.setWeight(QFont::DemiBold);
  rows.push_back(new SheetRow(QStringLiteral("Escribirlo yo"), RowIcon::keyboard, semiBold, content));
  layout->addWidget(rows.back());
  const std::size_t typingRow = rows.size() - 1;

  // A guarded pointer: the typing dialog opens only if the host still exists when the sheet
  // answers.
  QPointer<QWidget> alive(host);
  // Captures copies of options and offered so indices still map back after this function returns;
  // mutable so reference can be moved on into typeValue.
  auto answered = [alive, options, offered, variablesFrom, typingRow, current, done = std::move(done),
                   reference = std::move(reference)](std::optional<int> index) mutable {
    // No index means the sheet was dismissed, answered as none.
    if (!index) {
      done(std::nullopt);
    } else if (static_cast<std::size_t>(*index) < variablesFrom) {
      done(ValuePick{ValuePick::Kind::text, options[static_cast<std::size_t>(*index)]});
    } else if (static_cast<std::size_t>(*index) < typingRow) {
      done(ValuePick{ValuePick::Kind::variable, offered[static_cast<std::size_t>(*index) - variablesFrom]});
    } else if (alive) {
      typeValue(
          alive, current,
          [done](std::optional<std::string> typed) {
            // What was typed always comes back as a text pick, never a variable, even when it
            // matches a variable's name.
            done(typed ? std::optional<ValuePick>(ValuePick{ValuePick::Kind::text, *typed}) : std::nullopt);
          },
          std::move(reference));
    }
  };
  // The sheet is opened before the rows are connected because each click lambda needs it; using
  // the sheet as the connection context ties the connections to its lifetime.
  BottomSheet* sheet = BottomSheet::open(host, content, std::move(answered));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const int index = static_cast<int>(i);
    QObject::connect(rows[i], &QPushButton::clicked, sheet, [sheet, index] { sheet->answer(index); });
  }
  return sheet;
}

ModalDialog* typeValue(QWidget* host, const std::optional<std::string>& current,
                       std::function<void(std::optional<std::string>)> done, ReferencePicker reference) {
  auto* content = new QWidget;
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(6);
  auto* field = new QLineEdit(content);
  field->setObjectName("typedValue");
  field->setFont(monoStyle().font());
  field->setPlaceholderText(kTypingHint);
  // With no current value the field starts empty and shows kTypingHint.
  field->setText(current ? fromUtf8(*current) : QString());
  field->setStyleSheet("QLineEdit { border: 1.5px solid #9E9E9E; border-radius: 8px; padding: 10px 12px; }"
                       "QLineEdit:focus { border: 2px solid #306998; }");
  layout->addWidget(field);
  QPushButton* functions = nullptr;
  // The reference button exists only for a non-empty ReferencePicker.
  if (reference) {
    functions = new QPushButton(QStringLiteral("Ver funciones disponibles"), content);
    functions->setObjectName("showFunctions");
    functions->setFlat(true);
    // Pressing it leaves the focus (and the selection) in the field.
    functions->setFocusPolicy(Qt::NoFocus);
    functions->setCursor(Qt::PointingHandCursor);
    functions->setStyleSheet("QPushButton { color: #306998; text-align: left; padding: 6px 4px 6px 30px; }");
    functions->setFont(makeFont(QStringLiteral("Baloo 2"), 600, 14));
    // The book icon is a QLabel child of the button at (4, 7), inside the 30 left padding of the
    // stylesheet; it lets mouse events through so clicks reach the button.
    auto* icon = new QLabel(functions);
    // A 40 by 40 pixmap at device pixel ratio 2 is 20 by 20 logical, painted at double resolution.
    QPixmap book(QSize(40, 40));
    book.setDevicePixelRatio(2);
    book.fill(Qt::transparent);
    {
      // Scoped so the painter ends before the pixmap is handed to the label.
      QPainter p(&book);
      paintRowIcon(p, RowIcon::book, QRectF(0, 0, 20, 20), QColor(0xFF306998));
    }
    icon->setPixmap(book);
    icon->setGeometry(4, 7, 20, 20);
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(functions, 0, Qt::AlignLeft);
  }

  // Guards the field in callbacks that may run after the dialog and its content are gone.
  QPointer<QLineEdit> text(field);
  auto answered = [text, done = std::move(done)](std::optional<int> index) {
    // Cancelar is 0, Listo 1; the field is still there while the dialog answers.
    if (index == 1 && text) done(text->text().toStdString());
    else done(std::nullopt);
  };
  ModalDialog* dialog = ModalDialog::open(host, QStringLiteral("Escribe el valor"), QString(),
                                          {{QStringLiteral("Cancelar")}, {QStringLiteral("Listo")}},
                                          std::move(answered), content);
  // Enter in the field answers as Listo (index 1).
  QObject::connect(field, &QLineEdit::returnPressed, dialog, [dialog] { dialog->answer(1); });
  if (functions) {
    QPointer<ModalDialog> open(dialog);
    // A press on the dialog moves the focus off the field, and a field that loses the focus
    // forgets its selection: the entry goes where the selection (or the cursor) last was.
    auto* kept = new KeptSelection(field);
    // Reads the kept state before opening the reference: keepNow refreshes it if the field still
    // has the focus or a selection.
    QObject::connect(functions, &QPushButton::clicked, dialog, [host, reference, text, open, kept] {
      if (!text) return;
      kept->keepNow();
      const int start = kept->start;
      const int length = kept->length;
      // The reference answers later, possibly after the dialog has closed; open and text stop the
      // entry from going into a destroyed field.
      reference(host, [text, open, start, length](std::optional<QString> entry) {
        if (!entry || !open || !text) return;
        // Restores the remembered selection or cursor so insertAtCursor replaces or inserts at
        // that spot, then gives the focus back to the field.
        if (length > 0) text->setSelection(start, length);
        else text->setCursorPosition(start);
        insertAtCursor(text, *entry);
        text->setFocus();
      });
    });
  }
  // The focus goes to the field once ModalDialog::open has returned.
  field->setFocus();
  return dialog;
}

// ---- ChoiceMenu ---------------------------------------------------------------------------

namespace {
// Width reserved left of each row's text for the check mark.
constexpr int kCheckColumn = 18;
constexpr int kMenuPadX = 12;
constexpr int kMenuPadY = 6;
constexpr double kMenuCorner = 14;
}  // namespace

// keyRow_ starts on the checked row, or on row 0 when none is checked; strong focus lets the menu
// take keys.
ChoiceMenu::ChoiceMenu(QWidget* host, std::vector<QString> options, std::optional<std::size_t> checked,
                       std::function<void(std::optional<std::size_t>)> done)
    : QWidget(host), options_(std::move(options)), checked_(checked), done_(std::move(done)), keyRow_(checked.value_or(0)) {
  setObjectName("choiceMenu");
  setAttribute(Qt::WA_DeleteOnClose);
  setFocusPolicy(Qt::StrongFocus);
  // Filters the host's events as well; the application-wide filter is installed in open.
  host->installEventFilter(this);
  hold_ = new KeyboardHold(this);
  // A tap answers the first row whose rect holds it; a tap in the padding between or around rows
  // does nothing.
  new TapWatcher(this, [this](QPoint at) {
    for (std::size_t i = 0; i < options_.size(); ++i)
      if (rowRect(i).contains(at)) return answer(i);
  });
}

ChoiceMenu* ChoiceMenu::open(QWidget* host, const QRect& anchor, const std::vector<std::string>& options,
                             const std::string& current, std::function<void(std::optional<std::size_t>)> done) {
  std::vector<QString> texts;
  std::optional<std::size_t> checked;
  for (std::size_t i = 0; i < options.size(); ++i) {
    texts.push_back(fromUtf8(options[i]));
    // Only the first option equal to current gets the check mark.
    if (options[i] == current && !checked) checked = i;
  }
  auto* menu = new ChoiceMenu(host, std::move(texts), checked, std::move(done));
  // The menu is the card itself, placed below its hole and kept inside the host.
  const QFont font = monoStyle().withSize(13).withWeight(600).font();
  const QFontMetrics metrics(font);
  int widest = 0;
  for (const QString& text : menu->options_) widest = std::max(widest, metrics.horizontalAdvance(text));
  // Width: 12 + 12 padding, 18 check column, 4 gap, the widest text and 8 more, so a widest text
  // of 100 gives 154. Height: 12 plus 32 per row, so three options give 108.
  const QSize size(kMenuPadX * 2 + kCheckColumn + 4 + widest + 8,
                   kMenuPadY * 2 + kRowHeight * static_cast<int>(menu->options_.size()));
  QPoint at(anchor.left(), anchor.bottom() + 4);
  // If it would end within 8 of the host's bottom it flips above the anchor, though never above y
  // 8.
  if (at.y() + size.height() > host->height() - 8) at.setY(std::max(8, anchor.top() - 4 - size.height()));
  // Keeps x 8 from each host edge; when the menu is wider than the host allows, the max with 8
  // pins it at 8.
  at.setX(std::clamp(at.x(), 8, std::max(8, host->width() - size.width() - 8)));
  menu->setGeometry(QRect(at, size));
  menu->show();
  menu->raise();
  menu->setFocus();
  // Sees every application event so presses outside the menu can be caught; answer removes this
  // filter.
  qApp->installEventFilter(menu);
  return menu;
}

QRect ChoiceMenu::rowRect(std::size_t row) const {
  // Row 0 starts below the 6 top padding; every row spans the full width.
  return QRect(0, kMenuPadY + kRowHeight * static_cast<int>(row), width(), kRowHeight);
}

// Runs once: answered_ blocks a tap, key or outside press that arrives later. done_ is moved out
// before the call, so when the caller's code runs the menu is already hidden, queued for deletion
// and without a callback.
void ChoiceMenu::answer(std::optional<std::size_t> row) {
  if (answered_) return;
  answered_ = true;
  qApp->removeEventFilter(this);
  // Releases the keyboard hold now; the destructor then deletes a null pointer, which does
  // nothing.
  delete hold_;
  hold_ = nullptr;
  hide();
  deleteLater();
  if (auto done = std::move(done_)) done(row);
}

bool ChoiceMenu::eventFilter(QObject* watched, QEvent* event) {
  // A press anywhere outside the menu closes it without a choice (and goes no further).
  if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType() && watched != this) {
    auto* widget = static_cast<QWidget*>(watched);
    const QPoint global = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
    // Only presses in the menu's own top-level window count; mapping the global position makes the
    // test independent of which widget was hit.
    if (widget->window() == window() && !rect().contains(mapFromGlobal(global))) {
      dismiss();
      // Returning true swallows the press, so it does not reach what lies under it.
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void ChoiceMenu::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The card is inset 2 sideways, 1 at the top and 3 at the bottom, leaving room for the shadow
  // drawn 2 lower.
  const QRectF card = QRectF(rect()).adjusted(2, 1, -2, -3);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 30));
  p.drawRoundedRect(card.translated(0, 2), kMenuCorner, kMenuCorner);
  p.setBrush(Qt::white);
  p.drawRoundedRect(card, kMenuCorner, kMenuCorner);
  const QFont font = monoStyle().withSize(13).withWeight(600).font();
  p.setFont(font);
  for (std::size_t i = 0; i < options_.size(); ++i) {
    const QRect row = rowRect(i);
    if (checked_ == i) {
      // The check mark, 16 across, in the accent.
      const QRectF box(kMenuPadX + 1, row.center().y() - 7.5, 16, 16);
      QPainterPath tick;
      tick.moveTo(box.left() + 2.5, box.top() + 8.5);
      tick.lineTo(box.left() + 6.5, box.top() + 12.5);
      tick.lineTo(box.right() - 2, box.top() + 4);
      p.setPen(QPen(QColor(0xFF306998), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.setBrush(Qt::NoBrush);
      p.drawPath(tick);
    }
    // The ring follows keyRow_, which may differ from the checked row.
    if (i == keyRow_ && showsKeyboardFocus(this)) drawFocusRing(p, QRectF(row).adjusted(4, 0, -4, 0), 10);
    p.setPen(QColor(0, 0, 0, 222));
    // Text starts after the left padding, the check column and a 4 gap.
    p.drawText(QRect(kMenuPadX + kCheckColumn + 4, row.top(), row.width() - kMenuPadX * 2 - kCheckColumn - 4,
                     row.height()),
               Qt::AlignVCenter | Qt::AlignLeft, options_[i]);
  }
}

void ChoiceMenu::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Escape: dismiss(); break;
    case Qt::Key_Down: moveKeyRow(true); break;
    case Qt::Key_Up: moveKeyRow(false); break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      // Auto-repeat is ignored, so a held Enter or Space answers only from its first press.
      if (!event->isAutoRepeat() && keyRow_ < options_.size()) answer(keyRow_);
      break;
    // Keys not handled here go to QWidget, and the accept after the switch is skipped.
    default: QWidget::keyPressEvent(event); return;
  }
  event->accept();
}

// Tab and Shift+Tab move among rows instead of leaving the menu; returning true claims the focus
// move.
bool ChoiceMenu::focusNextPrevChild(bool next) {
  moveKeyRow(next);
  return true;
}

void ChoiceMenu::moveKeyRow(bool next) {
  if (options_.empty()) return;
  // The first key only shows where the keyboard stands; the next ones move it.
  if (showsKeyboardFocus(this)) keyRow_ = (keyRow_ + (next ? 1 : options_.size() - 1)) % options_.size();
  markKeyMoveWithin(this);
  update();
}

// Deletes the hold when answer never ran.
ChoiceMenu::~ChoiceMenu() { delete hold_; }

}  // namespace trevalin
