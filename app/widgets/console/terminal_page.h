// The terminal view: the console's lines, and right after the last of them the rows below
// them (the input row, "ejecutando…"). The lines take only the height their text needs, so
// the rows stand where the text ends; once the text fills the page the lines scroll,
// anchored at their newest line, above the rows at the page's bottom.
#pragma once

#include <QWidget>

#include <initializer_list>
#include <vector>

namespace trevalin {

class ConsoleLinesView;

class TerminalPage : public QWidget {
 public:
  // Takes the lines and the rows as its children.
  TerminalPage(ConsoleLinesView* lines, std::initializer_list<QWidget*> below);

  // Places the lines and the rows below them as the console and the rows now stand.
  void place();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  static int rowHeight(const QWidget* row, int width);

  ConsoleLinesView* lines_;
  std::vector<QWidget*> below_;
};

}  // namespace trevalin
