// A block carried out of a container's body and let go just below the container's closing
// arm goes after the container: the seam nearest the pointer as the program is drawn then,
// whatever seam the pointer grew on its way down.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "app/widgets/program/program_view.h"
#include "tests/workspace/workspace_fixture.h"

namespace trevalin::testing {
namespace {

TEST(DropBelowTheArm, TheLastBlockOfABodyLetGoUnderTheArmGoesAfterTheContainer) {
  // if x:        (the container)
  //     a = 1
  //     b = 2    (carried down)
  // print('fin') (only in the second program)
  for (const bool blockAfter : {false, true}) {
    SCOPED_TRACE(blockAfter ? "a block after the container" : "the container last");
    const PlacedBlockPtr first = block("a = {0}", {"1"});
    const PlacedBlockPtr last = block("b = {0}", {"2"});
    PlacedBlockPtr container = block("if {0}:", {"x"}, {first, last});
    auto program = std::make_shared<BlockList>(BlockList{container});
    if (blockAfter) program->push_back(block("print({0})", {"'fin'"}));
    QWidget window;
    window.resize(520, 560);
    auto* view = new ProgramView(&window);
    view->setGeometry(0, 0, 520, 560);
    view->setProgram(program);
    window.show();
    QSignalSpy seams(view, &ProgramView::droppedOnSeam);
    QWidget* vp = view->viewport();
    const auto onProgram = [&](QPoint p) { return vp->mapFrom(view, view->fromProgram(p)); };

    const QRect picture = view->programLayout().find(last.get())->picture;
    const QPoint from = onProgram(picture.topLeft() + QPoint(10, picture.height() / 2));
    QTest::mousePress(vp, Qt::LeftButton, {}, from);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->draggingBlock() != nullptr; }, 10'000));
    // Down as a finger goes, a few pixels at a time, to just below the arm as it is drawn.
    QPoint at = from;
    const auto belowArm = [&] { return onProgram(QPoint(0, view->programLayout().find(container.get())->arm.bottom() + 3)).y(); };
    for (int step = 0; step < 200 && at.y() < belowArm(); ++step) {
      at.ry() += 3;
      QTest::mouseMove(vp, at);
      QTest::qWait(8);  // the seams grow and shrink as the finger goes
    }
    QTest::qWait(300);  // every seam at its full height, as the child sees them
    at.setY(belowArm());
    QTest::mouseMove(vp, at);
    QTest::mouseRelease(vp, Qt::LeftButton, {}, at);
    ASSERT_EQ(seams.count(), 1);
    EXPECT_EQ(seams.at(0).at(1).value<BlockListPtr>(), program) << "back into the body";
    EXPECT_EQ(seams.at(0).at(2).value<std::size_t>(), 1u);
  }
}

}  // namespace
}  // namespace trevalin::testing
