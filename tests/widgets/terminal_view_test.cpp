// The terminal view draws the newest console lines in their kind's colour and turns Enter in
// its input row into an answer of the pending request.
#include <gtest/gtest.h>

#include "tests/workspace/workspace_fixture.h"

#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>

#include "app/screens/workspace_sources.h"
#include "app/widgets/terminal_view.h"
#include "tests/widgets/pixel_probes.h"

namespace trevalin::testing {
namespace {

// Types `text` into the field and presses Enter, as key events.
void typeAndEnter(QLineEdit* field, const QString& text) {
  field->insert(text);
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QCoreApplication::sendEvent(field, &press);
}

// Rows (in image pixels) holding at least one pixel close to `color`.
int rowsWithColor(const QImage& image, const QColor& color) {
  int rows = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (std::abs(c.red() - color.red()) < 24 && std::abs(c.green() - color.green()) < 24 &&
          std::abs(c.blue() - color.blue()) < 24) {
        ++rows;
        break;
      }
    }
  }
  return rows;
}

// Lines without a run.
struct Lines final : TerminalSource {
  const std::deque<TermLine>& consoleLines() const override { return lines; }
  bool running() const override { return false; }
  std::optional<std::u16string> pendingInputPrompt() const override { return std::nullopt; }
  std::int64_t inputRequestSerial() const override { return 0; }
  void submitInput(const std::u16string&) override {}
  std::deque<TermLine> lines;
};

TEST(TerminalView, DrawsTheNewestLinesInTheColourOfTheirKind) {
  Lines source;
  for (int i = 0; i < 200; ++i) source.lines.push_back({u"línea vieja", TermLineKind::output});
  source.lines.push_back({u"ZeroDivisionError: división entre cero", TermLineKind::error});
  TerminalView view(source);
  view.setFixedSize(360, 120);
  view.refresh();
  const QImage image = renderWidget(view);
  const QColor red = termLineColor(TermLineKind::error);
  EXPECT_GT(rowsWithColor(image, red), 4);  // the newest line is in sight, in red
  EXPECT_GT(rowsWithColor(image, Qt::white), 4);

  source.lines.pop_back();  // without the error line nothing is red
  view.refresh();
  EXPECT_EQ(rowsWithColor(renderWidget(view), red), 0);
}

TEST(TerminalView, EnterInTheInputRowAnswersTheRequestAndEachRequestGetsAnEmptyField) {
  WorkspaceFixture w;
  auto& s = *w.state;
  s.placed()->push_back(block("{0} = input({1})", {"a", "'a? '"}));
  s.placed()->push_back(block("{0} = input({1})", {"b", "'b? '"}));
  s.placed()->push_back(block("print({0})", {"a + b"}));
  int submitted = 0;
  StateTerminalSource source(s);
  TerminalView view(source, [&] { ++submitted; });
  view.setFixedSize(360, 160);
  layOut(view);
  w.run();
  view.refresh();
  ASSERT_NE(view.inputField(), nullptr);
  typeAndEnter(view.inputField(), "ho");
  EXPECT_EQ(submitted, 1);
  w.settle();
  view.refresh();
  ASSERT_NE(view.inputField(), nullptr);
  EXPECT_TRUE(view.inputField()->text().isEmpty());
  typeAndEnter(view.inputField(), "la");
  w.settle();
  view.refresh();
  EXPECT_EQ(view.inputField(), nullptr);
  EXPECT_EQ(consoleOf(s), (std::vector<std::string>{"echo:> ho", "echo:> la", "out:hola",
                                                    "info:— programa terminado —"}));
}

}  // namespace
}  // namespace trevalin::testing
