/*
 * Shows a console from a TerminalSource and, while the source asks for input, an input row pinned
 * to the bottom: a prompt label and a line edit. refresh must be called whenever the source
 * changes. It shows or hides the row, sets the prompt and clears the field once per input request
 * serial, lays the row out and repaints. Return in the field passes the text to submitInput,
 * refreshes, then calls afterSubmit. paintEvent stacks lines from the bottom up, newest first, and
 * leaves the row's line free while the row is shown.
 */
#include "app/widgets/terminal_view.h"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QPainter>

#include "app/engine/mini_python/text.h"
#include "app/theme.h"

namespace trevalin {

namespace {

constexpr int kLineGap = 2;
constexpr int kPadding = 4;
const QColor kBackground(0xFF272822);
const QColor kInputYellow(0xFFFFD43B);

QString toQString(const std::u16string& text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

QColor whiteAt(double opacity) {
  QColor c(Qt::white);
  c.setAlphaF(static_cast<float>(opacity));
  return c;
}

}  // namespace

QColor termLineColor(mini_python::TermLineKind kind) {
  switch (kind) {
    case mini_python::TermLineKind::output: return Qt::white;
    case mini_python::TermLineKind::echoInput: return whiteAt(0.54);
    case mini_python::TermLineKind::error: return QColor(0xFFFF6B6B);
    case mini_python::TermLineKind::info: return whiteAt(0.38);
  }
  // This is reached only by a kind outside the four enumerators, which is then drawn like output.
  return Qt::white;
}

TerminalView::TerminalView(TerminalSource& source, std::function<void()> afterSubmit,
                           QWidget* parent)
    : QWidget(parent),
      source_(source),
      afterSubmit_(std::move(afterSubmit)),
      prompt_(new QLabel(this)),
      field_(new QLineEdit(this)) {
  prompt_->setTextFormat(Qt::PlainText);
  prompt_->setFont(monoStyle().font());
  prompt_->setStyleSheet("color: white; background: transparent;");
  field_->setFont(monoStyle().font());
  field_->setFrame(false);
  field_->setStyleSheet(
      "QLineEdit { color: #FFD43B; background: transparent; border: none; }");
  QPalette palette = field_->palette();
  palette.setColor(QPalette::Text, kInputYellow);
  field_->setPalette(palette);
  // Both widgets stay hidden until refresh finds a pending prompt.
  prompt_->hide();
  field_->hide();
  connect(field_, &QLineEdit::returnPressed, this, [this] {
    const QString text = field_->text();
    source_.submitInput(text.toStdU16String());
    // The source has taken the text, so this refresh hides the row or sets up the next request.
    refresh();
    if (afterSubmit_) afterSubmit_();
  });
  // There is always room for at least three lines.
  setMinimumHeight(lineHeight() * 3);
}

int TerminalView::lineHeight() const {
  return static_cast<int>(std::ceil(QFontMetricsF(monoStyle().font()).height())) + kLineGap;
}

void TerminalView::refresh() {
  const std::optional<std::u16string> prompt = source_.pendingInputPrompt();
  const bool wanted = prompt.has_value();
  // Only a new request serial replaces the prompt and empties the field, so refreshes during the
  // same request keep what has been typed.
  if (wanted && inputRowFor_ != source_.inputRequestSerial()) {
    inputRowFor_ = source_.inputRequestSerial();
    prompt_->setText(toQString(*prompt));
    field_->clear();
  }
  if (wanted != inputRowShown_) {
    inputRowShown_ = wanted;
    prompt_->setVisible(wanted);
    field_->setVisible(wanted);
  }
  layoutInputRow();
  // Focus goes to the field only while the view is visible, and again on every refresh while input
  // is wanted.
  if (wanted && isVisible()) field_->setFocus(Qt::OtherFocusReason);
  update();
}

void TerminalView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layoutInputRow();
}

void TerminalView::layoutInputRow() {
  const int h = lineHeight();
  // The row sits on the last line. A view 200 px high with 20 px lines puts it at y = 200 − 4 − 20
  // = 176.
  const int y = height() - kPadding - h;
  // An empty prompt takes no width, so the field then starts at the padding.
  const int promptWidth =
      prompt_->text().isEmpty() ? 0 : static_cast<int>(std::ceil(
                                          QFontMetricsF(prompt_->font()).horizontalAdvance(prompt_->text())));
  prompt_->setGeometry(kPadding, y, promptWidth, h);
  // max keeps the field's width at 0 or more when the view is narrower than the prompt.
  field_->setGeometry(kPadding + promptWidth, y, std::max(0, width() - 2 * kPadding - promptWidth), h);
}

void TerminalView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), kBackground);
  const int h = lineHeight();
  const QFont font = monoStyle().font();
  p.setFont(font);

  // From the bottom up: the input row or the running mark, then the newest lines.
  int bottom = height() - kPadding;
  // The row's widgets paint themselves; here only their line is kept free.
  if (inputRowShown_) {
    bottom -= h;
  } else if (source_.running()) {
    QFont small = font;
    small.setPixelSize(12);
    p.setFont(small);
    p.setPen(whiteAt(0.38));
    p.drawText(QRect(kPadding, bottom - h, width() - 2 * kPadding, h),
               Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("ejecutando…"));
    p.setFont(font);
    bottom -= h;
  }
  const auto& lines = source_.consoleLines();
  // The loop goes newest first and stops once bottom reaches 0, so a line that is partly above the
  // top is still drawn and older ones are skipped.
  for (auto it = lines.rbegin(); it != lines.rend() && bottom > 0; ++it) {
    p.setPen(termLineColor(it->kind));
    p.drawText(QRect(kPadding, bottom - h, width() - 2 * kPadding, h),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, toQString(it->text));
    bottom -= h;
  }
}

}  // namespace trevalin
