/*
 * Lays out the console's lines at the top of the page and, right below them, each row that is not
 * hidden, in the order given. The lines get the page's width and their wrapped height, capped by
 * what the rows leave, so the rows follow the text until it fills the page. place() runs on every
 * resize and whenever the owner calls it.
 */
#include "app/widgets/console/terminal_page.h"

#include <QResizeEvent>

#include <algorithm>

#include "app/theme.h"
#include "app/widgets/console/console_lines_view.h"

namespace trevalin {

TerminalPage::TerminalPage(ConsoleLinesView* lines, std::initializer_list<QWidget*> below)
    : lines_(lines), below_(below) {
  setObjectName("terminal");
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(QStringLiteral("QWidget#terminal { background: %1; }").arg(QColor::fromRgba(kConsolePanelColor).name()));
  lines_->setParent(this);
  for (QWidget* row : below_) row->setParent(this);
}

void TerminalPage::place() {
  const int width = this->width();
  int rows = 0;
  for (QWidget* row : below_)
    if (!row->isHidden()) rows += rowHeight(row, width);
  // Hidden rows are summed first because the lines' cap is the page height minus the rows;
  // std::max keeps the cap at zero when the rows alone are taller than the page.
  const int linesHeight = lines_->contentHeightUpTo(width, std::max(0, height() - rows));
  lines_->setGeometry(0, 0, width, linesHeight);
  int y = linesHeight;
  for (QWidget* row : below_) {
    if (row->isHidden()) continue;
    const int h = rowHeight(row, width);
    row->setGeometry(0, y, width, h);
    y += h;
  }
}

void TerminalPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  place();
}

int TerminalPage::rowHeight(const QWidget* row, int width) {
  return row->hasHeightForWidth() ? row->heightForWidth(width) : row->sizeHint().height();
}

}  // namespace trevalin
