// The focus mark follows how the focus moved: a key (Tab, Shift+Tab, a key whose handling moved
// it) marks, a click or a focus handed back after one does not, however the button stands.
// The controls that draw themselves (the data panel's sliders, the turtle speed row, the
// picker's rows, a menu's rows) show the same mark.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

#include "app/theme.h"
#include "app/widgets/keyboard_focus.h"
#include "app/widgets/overlays.h"
#include "app/widgets/program/value_picker.h"
#include "app/widgets/world/data_panel.h"
#include "app/widgets/world/turtle_view_controls.h"

namespace trevalin {
namespace {

int ringPixels(QWidget* widget) {
  const QImage image = widget->grab().toImage();
  const QColor ring = QColor::fromRgba(kFocusRingColor);
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      count += std::abs(c.red() - ring.red()) < 30 && std::abs(c.green() - ring.green()) < 30 &&
               std::abs(c.blue() - ring.blue()) < 40;
    }
  return count;
}

struct Marks : ::testing::Test {
  void SetUp() override {
    applyTheme(*qApp, buildTheme());
    auto* row = new QHBoxLayout(&window);
    before = new QPushButton("antes", &window);
    field = new QLineEdit(&window);
    after = new QPushButton("después", &window);
    row->addWidget(before);
    row->addWidget(field);
    row->addWidget(after);
    window.resize(500, 120);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }
  QWidget window;
  QPushButton* before = nullptr;
  QLineEdit* field = nullptr;
  QPushButton* after = nullptr;
};

TEST_F(Marks, FollowHowTheFocusMoved) {
  const struct {
    const char* how;
    std::function<void(Marks&)> move;
    bool marked;
  } cases[] = {
      {"Tab", [](Marks& m) { m.field->setFocus(Qt::OtherFocusReason); QTest::keyClick(m.field, Qt::Key_Tab); }, true},
      {"Shift+Tab", [](Marks& m) { m.field->setFocus(Qt::OtherFocusReason); QTest::keyClick(m.field, Qt::Key_Backtab); }, true},
      {"a click", [](Marks& m) { QTest::mouseClick(m.field, Qt::LeftButton); }, false},
      // A dialog answered by a click hands the focus back after the button is up.
      {"handed back after a click",
       [](Marks& m) {
         QTest::mouseClick(m.field, Qt::LeftButton);
         m.after->setFocus(Qt::OtherFocusReason);
       },
       false},
      {"handed back after a key",
       [](Marks& m) {
         QTest::keyClick(m.field, Qt::Key_A);
         m.after->setFocus(Qt::OtherFocusReason);
       },
       true},
      {"Tab, then handed back after a click",
       [](Marks& m) {
         QTest::keyClick(m.before, Qt::Key_Tab);
         QTest::mouseClick(m.field, Qt::LeftButton);
         m.before->setFocus(Qt::OtherFocusReason);
       },
       false},
  };
  for (const auto& c : cases) {
    window.setFocus(Qt::MouseFocusReason);
    c.move(*this);
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, &window) << c.how;
    EXPECT_EQ(showsKeyboardFocus(focus), c.marked) << c.how;
    if (auto* button = qobject_cast<QPushButton*>(focus)) {
      EXPECT_EQ(ringPixels(button) > 20, c.marked) << c.how << ": the button's ring";
    }
  }
}

// Each control Tab reaches shows the ring; the same control given the focus by a click does not.
TEST_F(Marks, TheControlsThatDrawThemselvesShowTheRing) {
  auto* slider = new SliderRow(u"tasa", 0, &window);
  slider->setState(mini_python::SliderRange{0, 10}, 5);
  auto* speed = new TurtleSpeedRow(300, &window);
  window.layout()->addWidget(slider);
  window.layout()->addWidget(speed);
  window.resize(900, 120);
  QApplication::processEvents();
  for (QWidget* control : {static_cast<QWidget*>(slider), static_cast<QWidget*>(speed)}) {
    QWidget::setTabOrder(after, control);
    after->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(after, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), control);
    EXPECT_GT(ringPixels(control), 20) << control->metaObject()->className() << " reached by Tab";
    QTest::mouseClick(field, Qt::LeftButton);
    control->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(ringPixels(control), 0) << control->metaObject()->className() << " after a click";
  }
}

TEST_F(Marks, ThePickersRowsAndTheMenusRowsShowTheRing) {
  QTest::mouseClick(field, Qt::LeftButton);
  pickValue(&window, {"100", "200"}, {}, std::nullopt, [](std::optional<ValuePick>) {});
  auto* sheet = window.findChild<BottomSheet*>();
  ASSERT_NE(sheet, nullptr);
  // The sheet's list comes first, then its rows.
  QPushButton* row = nullptr;
  for (int i = 0; i < 3 && !row; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    row = qobject_cast<QPushButton*>(QApplication::focusWidget());
  }
  ASSERT_TRUE(row && sheet->isAncestorOf(row));
  EXPECT_EQ(row->text(), "100");
  EXPECT_GT(ringPixels(row), 20) << "the row Tab reached";
  sheet->dismiss();

  std::optional<std::size_t> chosen;
  QTest::mouseClick(field, Qt::LeftButton);
  ChoiceMenu* menu = ChoiceMenu::open(&window, QRect(40, 10, 60, 20), {"+", "-", "*"}, "-",
                                      [&](std::optional<std::size_t> row) { chosen = row; });
  EXPECT_EQ(ringPixels(menu), 0) << "opened by a click";
  QTest::keyClick(menu, Qt::Key_Tab);  // shows where the keyboard stands: the checked row
  const int onChecked = ringPixels(menu);
  EXPECT_GT(onChecked, 20);
  QTest::keyClick(menu, Qt::Key_Tab);
  QTest::keyClick(menu, Qt::Key_Return);
  EXPECT_EQ(chosen, std::optional<std::size_t>(2));
}

}  // namespace
}  // namespace trevalin
