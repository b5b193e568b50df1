// The program view: what its layout answers under the pointer, that it lays out again only
// when told the tree changed, taps by real mouse events, the step marker and scrolling to a
// block.
#include "app/widgets/program/program_view.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "tests/widgets/pixel_probes.h"

namespace trevalin::testing {
namespace {

BlockDefPtr kind(const std::string& templateText, std::size_t holes, std::string category, bool reporter = false) {
  Json object = {{"template", templateText},
                 {"category", std::move(category)},
                 {"slots", Json::array()},
                 {"isContainer", templateText.ends_with(':')},
                 {"isReporter", reporter}};
  for (std::size_t i = 0; i < holes; ++i) object["slots"].push_back(Json::object());
  return std::make_shared<BlockDef>(BlockDef::fromJson(object));
}

PlacedBlockPtr placed(const std::string& templateText, std::vector<SlotValue> values, std::string category,
                      std::vector<PlacedBlockPtr> children = {}) {
  auto b = PlacedBlock::create(kind(templateText, values.size(), std::move(category)));
  b->values = std::move(values);
  *b->children = std::move(children);
  return b;
}

// print('hola')
// for i in range(0, 10):
//     if ___:
//         x = i
//     print(___)
// while ___:          (empty body)
// print('fin')
struct Fixture {
  PlacedBlockPtr hello = placed("print({0})", {std::string("'hola'")}, "salida");
  PlacedBlockPtr assign = placed("x = {0}", {std::string("i")}, "variables");
  PlacedBlockPtr cond = placed("if {0}:", {std::monostate{}}, "control", {assign});
  PlacedBlockPtr show = placed("print({0})", {std::monostate{}}, "salida");
  PlacedBlockPtr loop = placed("for {0} in range({1}):",
                               {std::string("i"), SlotGroup{std::string("0"), std::string("10")}}, "control",
                               {cond, show});
  PlacedBlockPtr idle = placed("while {0}:", {std::monostate{}}, "control");
  PlacedBlockPtr bye = placed("print({0})", {std::string("'fin'")}, "salida");
  BlockListPtr program = std::make_shared<BlockList>(BlockList{hello, loop, idle, bye});
};

QPoint at(const ProgramLayout& layout, const PlacedBlockPtr& block, int dx, int dy) {
  const ProgramLayout::Block* box = layout.find(block.get());
  EXPECT_NE(box, nullptr);
  return box ? box->picture.topLeft() + QPoint(dx, dy) : QPoint();
}

TEST(ProgramLayout, StacksBlocksSoEachTabSitsInTheNotchAboveAndIndentsBodies) {
  Fixture f;
  TextMeasureCache texts;
  ProgramLayout layout;
  layout.build(f.program, texts, 500);
  const QRect hello = layout.find(f.hello.get())->picture;
  const QRect loop = layout.find(f.loop.get())->picture;
  const QRect cond = layout.find(f.cond.get())->picture;
  const QRect assign = layout.find(f.assign.get())->picture;
  EXPECT_EQ(hello.topLeft(), QPoint(0, ProgramLayout::kSeamHeight));  // under the first seam
  EXPECT_EQ(loop.top(), hello.bottom() + 1 + ProgramLayout::kSeamHeight - ProgramLayout::kStackOverlap);
  EXPECT_EQ(cond.left(), loop.left() + 35);  // the body's tabs fall under the header's notch at 48
  EXPECT_EQ(assign.left(), cond.left() + 35);
  // The first block of a body is pulled up into its container's header by the same overlap.
  EXPECT_EQ(cond.top(), loop.bottom() + 1 + ProgramLayout::kSeamHeight - ProgramLayout::kStackOverlap);
  EXPECT_GE(layout.find(f.idle.get())->picture.width(), ProgramLayout::kContainerMinWidth);
  // Seams: before each block and after the last of each list: 5 + 2 + 1 + 0 lists' worth.
  EXPECT_EQ(layout.seams().size(), 5u + 3u + 2u + 1u);
  for (const ProgramLayout::Seam& seam : layout.seams()) EXPECT_EQ(seam.rect.right(), 499);
}

TEST(ProgramLayout, HitTestsFindTheTopmostBlockHoleGroupPartSeamAndBody) {
  Fixture f;
  TextMeasureCache texts;
  ProgramLayout layout;
  layout.build(f.program, texts, 500);
  const QRect loop = layout.find(f.loop.get())->picture;
  const QRect idle = layout.find(f.idle.get())->picture;

  struct Case {
    const char* what;
    QPoint point;
    PlacedBlockPtr block;  // null: no block
  };
  const Case blocks[] = {
      {"on the loop's tab, over the first block's lip", at(layout, f.loop, 20, 2), f.loop},
      {"beside the loop's tab: the block above shows there", at(layout, f.loop, 40, 2), f.hello},
      {"left of everything", QPoint(-5, 10), nullptr},
      {"the loop's body bar", QPoint(loop.left() + 22, loop.bottom() + 20), f.loop},
      {"a block of the inner body", at(layout, f.assign, 6, 12), f.assign},
      {"beside a body block, right of it", at(layout, f.assign, 400, 12), nullptr},
      {"the loop's closing arm", QPoint(loop.left() + 60, idle.top() - 4), f.loop},
      {"the empty loop's header", at(layout, f.idle, 5, 15), f.idle},
  };
  for (const Case& c : blocks) {
    const ProgramLayout::Block* hit = layout.blockAt(c.point);
    EXPECT_EQ(hit ? hit->block : nullptr, c.block) << c.what;
  }

  // Holes: the loop's hole 1 holds the group 0, 10; each part answers for itself.
  const ProgramLayout::Hole* group = nullptr;
  for (const ProgramLayout::Hole& h : layout.holes())
    if (h.block == f.loop && h.hole == 1 && !h.part) group = &h;
  ASSERT_NE(group, nullptr);
  const ProgramLayout::Hole* first = layout.holeAt(group->rect.topLeft() + QPoint(2, 5));
  const ProgramLayout::Hole* second = layout.holeAt(group->rect.topRight() + QPoint(-2, 5));
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->part, std::optional<std::size_t>(0));
  EXPECT_EQ(second->part, std::optional<std::size_t>(1));
  const ProgramLayout::Hole* empty = layout.holeAt(at(layout, f.show, 70, 20));
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->block, f.show);
  EXPECT_EQ(layout.holeAt(at(layout, f.show, 3, 20)), nullptr);  // on the label "print("

  // Bodies and seams: the innermost body; the seam after the inner body's only block.
  const ProgramLayout::Body* body = layout.bodyAt(at(layout, f.assign, 300, 10));
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->container, f.cond);
  EXPECT_EQ(layout.bodyAt(QPoint(loop.left() + 5, idle.top() + 10)), nullptr);
  const QRect assign = layout.find(f.assign.get())->picture;
  const ProgramLayout::Seam* seam = layout.nearestSeam(QPoint(assign.left() + 10, assign.bottom() + 5));
  ASSERT_NE(seam, nullptr);
  EXPECT_EQ(seam->list, f.cond->children);
  EXPECT_EQ(seam->index, 1u);
  const ProgramLayout::Seam* emptyBody = layout.nearestSeam(QPoint(idle.left() + 50, idle.bottom() + 4));
  ASSERT_NE(emptyBody, nullptr);
  EXPECT_EQ(emptyBody->list, f.idle->children);
}

// Every label of a large program still reads its own text after one build measured them all:
// the measured texts must not move while the cache grows under the items that point at them.
TEST(ProgramLayout, LabelsOfALargeProgramKeepTheirMeasuredTextsWhileTheCacheGrows) {
  auto program = std::make_shared<BlockList>();
  for (int i = 0; i < 300; ++i)
    program->push_back(placed("v" + std::to_string(i) + " = {0}", {std::string("'t" + std::to_string(i) + "'")}, "variables"));
  TextMeasureCache texts;
  ProgramLayout layout;
  layout.build(program, texts, 500);
  int labels = 0;
  for (const ProgramLayout::Item& item : layout.items()) {
    if (item.kind != ProgramLayout::Item::Kind::label) continue;
    const QString text = item.label->text.text();
    EXPECT_TRUE(text.startsWith('v') || text.startsWith("'t") || text == "=" || text.startsWith("= ")) << text.toStdString();
    EXPECT_GT(item.label->size.width(), 0);
    ++labels;
  }
  EXPECT_GE(labels, 600);
}

TEST(ProgramView, LaysOutAgainOnlyWhenToldTheTreeChanged) {
  Fixture f;
  ProgramView view;
  view.resize(500, 300);
  view.setProgram(f.program);
  view.show();
  const std::uint64_t before = view.programLayout().buildCount();
  view.setStepBlock(f.assign);
  view.setDraggingBlock(f.loop);
  view.scrollToBlock(f.bye, 0.5, 0);
  view.resize(520, 280);
  view.grab();
  EXPECT_EQ(view.programLayout().buildCount(), before);

  // An edit the view has not been told of is not seen; once told, the layout has it.
  f.cond->children->push_back(placed("print({0})", {std::string("'otra'")}, "salida"));
  EXPECT_EQ(view.programLayout().find(f.cond->children->back().get()), nullptr);
  view.programChanged();
  EXPECT_EQ(view.programLayout().buildCount(), before + 1);
  EXPECT_NE(view.programLayout().find(f.cond->children->back().get()), nullptr);
}

TEST(ProgramView, TapsOnHolesAndBlocksComeOutAsSignalsAndADraggedPressIsNoTap) {
  Fixture f;
  ProgramView view;
  view.resize(500, 400);
  view.setProgram(f.program);
  view.show();
  QSignalSpy holes(&view, &ProgramView::holeTapped);
  QSignalSpy blocks(&view, &ProgramView::blockTapped);

  const ProgramLayout& layout = view.programLayout();
  const QPoint hole = view.fromProgram(at(layout, f.show, 70, 20));
  QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.viewport()->mapFrom(&view, hole));
  ASSERT_EQ(holes.count(), 1);
  EXPECT_EQ(holes.at(0).at(0).value<PlacedBlockPtr>(), f.show);
  EXPECT_EQ(holes.at(0).at(1).value<std::size_t>(), 0u);

  const QPoint label = view.viewport()->mapFrom(&view, view.fromProgram(at(layout, f.bye, 10, 20)));
  QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, label);
  ASSERT_EQ(blocks.count(), 1);
  EXPECT_EQ(blocks.at(0).at(0).value<PlacedBlockPtr>(), f.bye);

  QTest::mousePress(view.viewport(), Qt::LeftButton, {}, label);
  QTest::mouseMove(view.viewport(), label + QPoint(30, 0));
  QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, label + QPoint(30, 0));
  EXPECT_EQ(blocks.count(), 1);
  EXPECT_EQ(holes.count(), 1);
}

TEST(ProgramView, ScrollsAPausedBlockIntoViewAndMarksItWithADot) {
  auto program = std::make_shared<BlockList>();
  for (int i = 0; i < 60; ++i) program->push_back(placed("print({0})", {std::to_string(i)}, "salida"));
  ProgramView view;
  view.resize(400, 300);
  view.setProgram(program);
  view.show();
  const PlacedBlockPtr target = program->at(50);
  EXPECT_FALSE(view.viewport()->rect().intersects(view.blockRect(target.get())));
  view.setStepBlock(target);
  view.scrollToBlock(target, 0.5, 0);
  const QRect rect = view.blockRect(target.get());
  ASSERT_TRUE(view.viewport()->rect().contains(view.viewport()->mapFrom(&view, rect.center())));

  const QImage image = view.grab().toImage();
  const QPoint dot = rect.topLeft() + QPoint(-4 - 5, 12 + 4);  // the dot's centre
  EXPECT_EQ(image.pixelColor(dot).rgb(), QColor(0xFF7A1030).rgb());
  view.setStepBlock(nullptr);
  EXPECT_NE(view.grab().toImage().pixelColor(dot).rgb(), QColor(0xFF7A1030).rgb());

  // A request for a block not drawn yet waits for the layout that has it.
  const PlacedBlockPtr late = placed("print({0})", {std::string("'tarde'")}, "salida");
  view.scrollToBlock(late, 0.0, 0);
  view.verticalScrollBar()->setValue(0);
  program->push_back(late);
  view.programChanged();
  EXPECT_TRUE(view.viewport()->rect().contains(view.viewport()->mapFrom(&view, view.blockRect(late.get()).center())));
}

TEST(ProgramView, DrawsTheDraggedBlockFadedWithItsBody) {
  Fixture f;
  ProgramView view;
  view.resize(500, 400);
  view.setProgram(f.program);
  view.show();
  const QPoint inBody = view.blockRect(f.assign.get()).topLeft() + QPoint(4, 14);
  const QPoint outside = view.blockRect(f.bye.get()).topLeft() + QPoint(4, 14);
  const QColor bodyBefore = view.grab().toImage().pixelColor(inBody);
  const QColor outsideBefore = view.grab().toImage().pixelColor(outside);
  view.setDraggingBlock(f.loop);
  const QImage faded = view.grab().toImage();
  // Faded over the light ground: lighter than the block was.
  EXPECT_GT(faded.pixelColor(inBody).lightness(), bodyBefore.lightness() + 40);
  EXPECT_EQ(faded.pixelColor(outside), outsideBefore);
}

// The label and hole items of `block`'s own picture (not of values nested in it), in order.
std::vector<const ProgramLayout::Item*> piecesOf(const ProgramLayout& layout, const PlacedBlockPtr& block) {
  const ProgramLayout::Block* box = layout.find(block.get());
  std::vector<const ProgramLayout::Item*> out;
  if (!box) return out;
  auto nested = [&](std::size_t i) {
    for (const ProgramLayout::Block& b : layout.blocks())
      if (b.owner == block && i >= b.firstItem && i < b.endItem) return true;
    return false;
  };
  for (std::size_t i = box->firstItem + 1; i < box->endItem; ++i) {
    const ProgramLayout::Item& item = layout.items()[i];
    if (nested(i)) continue;
    if (item.kind == ProgramLayout::Item::Kind::picture) break;  // a container's arm
    // A hole's own text lies inside the hole: not a piece of the row.
    if (item.kind == ProgramLayout::Item::Kind::label && !out.empty() &&
        out.back()->kind == ProgramLayout::Item::Kind::hole && out.back()->rect.contains(item.rect))
      continue;
    if (item.kind == ProgramLayout::Item::Kind::label || item.kind == ProgramLayout::Item::Kind::hole)
      out.push_back(&item);
  }
  return out;
}

// print(···) + a nested reporter: the taller piece sets the row's height, the others sit
// centred on it, 3 apart.
TEST(ProgramLayoutFlow, PiecesOfARowAreThreeApartAndCentredOnTheTallest) {
  const PlacedBlockPtr len = placed("len({0})", {std::string("nombres")}, "reportero");
  const PlacedBlockPtr show = placed("print({0}, {1})", {std::string("'hola'"), len}, "salida");
  TextMeasureCache texts;
  ProgramLayout layout;
  layout.build(std::make_shared<BlockList>(BlockList{show}), texts, 600);
  const std::vector<const ProgramLayout::Item*> pieces = piecesOf(layout, show);
  ASSERT_EQ(pieces.size(), 5u);  // "print(", 'hola', ", ", len(...), ")"
  const int centre = pieces[3]->rect.center().y();
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    EXPECT_NEAR(pieces[i]->rect.center().y(), centre, 1) << i;
    if (i > 0) {
      EXPECT_EQ(pieces[i]->rect.left(), pieces[i - 1]->rect.right() + 1 + ProgramLayout::kPieceGap) << i;
    }
  }
}

// A block longer than the program is wide flows into rows and grows downwards: the program
// never becomes wider than its view, at the top level or in a body, nor does a long text.
TEST(ProgramLayoutFlow, ALongBlockWrapsIntoRowsWithinTheWidthItHasAtEveryDepth) {
  const std::string words = "'una frase bastante larga que no cabe en una sola fila del programa'";
  const std::string word(90, 'x');
  const struct {
    const char* what;
    std::string text;
    int depth;
  } cases[] = {{"words at the top level", words, 0}, {"words in a body", words, 1}, {"one long word", word, 0}};
  for (const auto& c : cases) {
    const PlacedBlockPtr line = placed("print({0}, {1}, {2})", {c.text, std::string("'b'"), std::string("'c'")}, "salida");
    const PlacedBlockPtr holder = placed("while {0}:", {std::string("True")}, "control", {});
    BlockListPtr program = std::make_shared<BlockList>(BlockList{c.depth == 0 ? line : holder});
    if (c.depth == 1) holder->children->push_back(line);
    TextMeasureCache texts;
    ProgramLayout wide;
    wide.build(program, texts, 2000);
    ProgramLayout narrow;
    narrow.build(program, texts, 320);
    const QRect one = wide.find(line.get())->picture;
    const QRect rows = narrow.find(line.get())->picture;
    EXPECT_LE(narrow.size().width(), 320) << c.what;
    EXPECT_LE(rows.right() + 1, 320) << c.what;
    EXPECT_GT(rows.height(), one.height()) << c.what;
    EXPECT_FALSE(narrow.fitsWithoutRewrap(2000)) << c.what;
    EXPECT_TRUE(wide.fitsWithoutRewrap(one.right() + 1)) << c.what;
    for (const ProgramLayout::Item* item : piecesOf(narrow, line)) EXPECT_LE(item->rect.right() + 1, rows.right() + 1 - 8) << c.what;
  }
}

TEST(ProgramView, ALongBlockNeverScrollsSidewaysAndFlowsAgainWhenTheViewChangesWidth) {
  const PlacedBlockPtr line = placed(
      "print({0})", {std::string("'Hola, me llamo Ana y tengo doce años; me gusta programar tortugas y dibujar estrellas'")},
      "salida");
  ProgramView view;
  view.resize(420, 300);
  view.setProgram(std::make_shared<BlockList>(BlockList{line}));
  view.show();
  EXPECT_EQ(view.horizontalScrollBar()->maximum(), 0);
  const int narrowHeight = view.blockRect(line.get()).height();
  EXPECT_LE(view.blockRect(line.get()).right(), view.viewport()->width());
  view.resize(1200, 300);
  EXPECT_LT(view.blockRect(line.get()).height(), narrowHeight);  // one row again
  view.resize(420, 300);
  EXPECT_EQ(view.blockRect(line.get()).height(), narrowHeight);
  EXPECT_EQ(view.horizontalScrollBar()->maximum(), 0);
}

}  // namespace
}  // namespace trevalin::testing

namespace trevalin::testing {
namespace {

// A window with the program view and, below it, the trash.
struct DragFixture {
  Fixture f;
  QWidget window;
  ProgramView* view = new ProgramView(&window);
  QWidget* trash = new QWidget(&window);

  DragFixture() {
    window.resize(520, 560);
    view->setGeometry(0, 0, 520, 480);
    trash->setGeometry(10, 490, 200, 60);
    view->setProgram(f.program);
    view->setTrashTarget(trash);
    window.show();
  }
  QWidget* vp() const { return view->viewport(); }
  // A point of the program in viewport coordinates.
  QPoint onProgram(QPoint programPoint) const { return vp()->mapFrom(view, view->fromProgram(programPoint)); }
  QPoint onBlock(const PlacedBlockPtr& block, int dx, int dy) const {
    return onProgram(at(view->programLayout(), block, dx, dy));
  }
  QPoint onTrash() const { return vp()->mapFromGlobal(trash->mapToGlobal(trash->rect().center())); }

  // Long press at `from`, then the pointer through `to` and let go there.
  void drag(QPoint from, QPoint to) {
    QTest::mousePress(vp(), Qt::LeftButton, {}, from);
    // The long press picks the block up once its time has passed, however busy the machine.
    EXPECT_TRUE(QTest::qWaitFor([this] { return view->draggingBlock() != nullptr; }, 10'000)) << "never picked up";
    QTest::mouseMove(vp(), (from + to) / 2);
    QTest::mouseMove(vp(), to);
    QTest::mouseRelease(vp(), Qt::LeftButton, {}, to);
  }
};

TEST(ProgramViewDrag, ALongPressPicksABlockUpAndADropOnASeamOfItsBodyMovesItThere) {
  DragFixture d;
  QSignalSpy started(d.view, &ProgramView::dragStarted);
  QSignalSpy seams(d.view, &ProgramView::droppedOnSeam);
  QSignalSpy ended(d.view, &ProgramView::dragEnded);
  const QPoint from = d.onBlock(d.f.cond, 8, 16);
  QTest::mousePress(d.vp(), Qt::LeftButton, {}, from);
  QTest::qWait(ProgramView::kLongPressMs / 2);
  EXPECT_EQ(started.count(), 0);  // not yet
  ASSERT_TRUE(QTest::qWaitFor([&] { return started.count() == 1; }, 10'000));
  EXPECT_EQ(started.at(0).at(0).value<PlacedBlockPtr>(), d.f.cond);
  EXPECT_EQ(d.view->draggingBlock(), d.f.cond);
  ASSERT_NE(d.view->floatingPicture(), nullptr);

  // A paused run's steps go on meanwhile: they repaint, they do not lay out or end the drag.
  const std::uint64_t layouts = d.view->programLayout().buildCount();
  d.view->setStepBlock(d.f.hello);
  d.view->setStepBlock(d.f.bye);
  EXPECT_EQ(d.view->programLayout().buildCount(), layouts);

  // Below the last block of the loop's body: the seam at index 2 of that body.
  const QRect show = d.view->programLayout().find(d.f.show.get())->picture;
  const QPoint to = d.onProgram(QPoint(show.left() + 30, show.bottom() + 4));
  QTest::mouseMove(d.vp(), to);
  EXPECT_EQ(d.view->dropTarget().kind, ProgramView::DropTarget::Kind::seam);
  EXPECT_EQ(d.view->dropTarget().list, d.f.loop->children);
  // The picture floats where the block was taken, following the pointer.
  EXPECT_EQ(d.view->floatingPicture()->geometry().topLeft(),
            d.vp()->mapTo(&d.window, to) - (from - d.onBlock(d.f.cond, 0, 0)));
  QTest::mouseRelease(d.vp(), Qt::LeftButton, {}, to);
  ASSERT_EQ(seams.count(), 1);
  EXPECT_EQ(std::get<PlacedBlockPtr>(seams.at(0).at(0).value<DropPayload>()), d.f.cond);
  EXPECT_EQ(seams.at(0).at(1).value<BlockListPtr>(), d.f.loop->children);
  EXPECT_EQ(seams.at(0).at(2).value<std::size_t>(), 2u);
  EXPECT_EQ(ended.count(), 1);
  EXPECT_EQ(d.view->draggingBlock(), nullptr);
  EXPECT_EQ(d.view->floatingPicture(), nullptr);
}

TEST(ProgramViewDrag, DropsGoIntoAnotherBodyOntoTheTrashAndNowhereWhenLetGoInPlace) {
  DragFixture d;
  QSignalSpy seams(d.view, &ProgramView::droppedOnSeam);
  QSignalSpy trashed(d.view, &ProgramView::droppedOnTrash);
  QSignalSpy ended(d.view, &ProgramView::dragEnded);

  const QRect idle = d.view->programLayout().find(d.f.idle.get())->picture;
  d.drag(d.onBlock(d.f.bye, 10, 20), d.onProgram(QPoint(idle.left() + 60, idle.bottom() + 4)));
  ASSERT_EQ(seams.count(), 1);
  EXPECT_EQ(seams.at(0).at(1).value<BlockListPtr>(), d.f.idle->children);  // the empty body
  EXPECT_EQ(seams.at(0).at(2).value<std::size_t>(), 0u);

  QTest::mousePress(d.vp(), Qt::LeftButton, {}, d.onBlock(d.f.hello, 10, 20));
  QTest::qWait(ProgramView::kLongPressMs + 80);
  QTest::mouseMove(d.vp(), d.onTrash());
  EXPECT_EQ(d.view->dropTarget().kind, ProgramView::DropTarget::Kind::trash);
  EXPECT_TRUE(d.trash->property("hovering").toBool());
  QTest::mouseRelease(d.vp(), Qt::LeftButton, {}, d.onTrash());
  ASSERT_EQ(trashed.count(), 1);
  EXPECT_EQ(trashed.at(0).at(0).value<PlacedBlockPtr>(), d.f.hello);
  EXPECT_FALSE(d.trash->property("hovering").toBool());

  // Held and let go without moving: the drag ends, nothing is dropped.
  const QPoint still = d.onBlock(d.f.show, 10, 20);
  QTest::mousePress(d.vp(), Qt::LeftButton, {}, still);
  QTest::qWait(ProgramView::kLongPressMs + 80);
  QTest::mouseRelease(d.vp(), Qt::LeftButton, {}, still);
  EXPECT_EQ(ended.count(), 3);
  EXPECT_EQ(seams.count(), 1);
  EXPECT_EQ(trashed.count(), 1);
}

// The border of the empty body's hint at the middle of its top edge, as painted now.
QColor hintBorder(ProgramView& view, const BlockList& body) {
  for (const ProgramLayout::Item& item : view.programLayout().items())
    if (item.kind == ProgramLayout::Item::Kind::emptyBody && item.list == &body) {
      const QPoint edge = view.viewport()->mapFrom(&view, view.fromProgram(QPoint(item.rect.center().x(), item.rect.top())));
      return view.viewport()->grab().toImage().pixelColor(edge * view.devicePixelRatio());
    }
  ADD_FAILURE() << "no empty body";
  return {};
}

TEST(ProgramViewDrag, AnyPayloadGrowsTheNearestSeamAndLightsAnEmptyBodyButAValueGoesIntoAHoleThatTakesIt) {
  DragFixture d;
  QSignalSpy seams(d.view, &ProgramView::droppedOnSeam);
  QSignalSpy holes(d.view, &ProgramView::valueDroppedInHole);
  QPixmap picture(40, 20);
  picture.fill(Qt::red);
  const QPoint outside = d.window.mapToGlobal(QPoint(400, 540));  // below the view
  const QRect idle = d.view->programLayout().find(d.f.idle.get())->picture;
  const QPoint overBody = d.vp()->mapToGlobal(d.onProgram(QPoint(idle.left() + 60, idle.bottom() + 8)));
  const QPoint overSeam = d.vp()->mapToGlobal(d.onBlock(d.f.bye, 60, -2));  // just above print('fin')
  const QColor rest = hintBorder(*d.view, *d.f.idle->children);
  const struct {
    const char* name;
    DropPayload payload;
  } cases[] = {
      {"palette block", kind("print({0})", 1, "salida")},
      {"strip reporter", ReporterDrag{kind("len({0})", 1, "reportero", true)}},
      {"variable name", std::string("edad")},
  };
  for (const auto& c : cases) {
    d.view->beginChipDrag(ChipDrag{c.payload, picture, QPoint(5, 5), {}}, outside);
    d.view->moveChipDrag(overBody);
    EXPECT_EQ(d.view->dropTarget().kind, ProgramView::DropTarget::Kind::seam) << c.name;
    EXPECT_EQ(d.view->dropTarget().list, d.f.idle->children) << c.name;
    EXPECT_EQ(hintBorder(*d.view, *d.f.idle->children), QColor(0xFF306998)) << c.name;
    d.view->moveChipDrag(overSeam);
    EXPECT_EQ(d.view->dropTarget().list, d.f.program) << c.name;
    EXPECT_EQ(d.view->dropTarget().index, 3u) << c.name;
    d.view->endChipDrag(overSeam);
    EXPECT_EQ(hintBorder(*d.view, *d.f.idle->children), rest) << c.name;
  }
  ASSERT_EQ(seams.count(), 3);
  EXPECT_TRUE(std::holds_alternative<ReporterDrag>(seams.at(1).at(0).value<DropPayload>()));
  EXPECT_EQ(std::get<std::string>(seams.at(2).at(0).value<DropPayload>()), "edad");

  // Over the empty hole of print(___) a reporter goes into the hole; a palette block, which no
  // hole takes, to the seam nearest the pointer.
  QPoint overHole;
  for (const ProgramLayout::Hole& h : d.view->programLayout().holes())
    if (h.block == d.f.show) overHole = d.vp()->mapToGlobal(d.onProgram(h.rect.center()));
  d.view->beginChipDrag(ChipDrag{cases[1].payload, picture, QPoint(5, 5), {}}, outside);
  d.view->endChipDrag(overHole);
  EXPECT_EQ(holes.count(), 1);
  d.view->beginChipDrag(ChipDrag{cases[0].payload, picture, QPoint(5, 5), {}}, outside);
  d.view->endChipDrag(overHole);
  EXPECT_EQ(holes.count(), 1);
  EXPECT_EQ(seams.count(), 4);
}

TEST(ProgramViewDrag, APlacedBlockLetGoOverAnotherBlocksHoleGoesToTheNearestSeam) {
  DragFixture d;
  QSignalSpy seams(d.view, &ProgramView::droppedOnSeam);
  QSignalSpy holes(d.view, &ProgramView::droppedInHole);
  // print('fin') over the text hole of print('hola'), which takes no statement.
  const ProgramLayout::Hole* hole = nullptr;
  for (const ProgramLayout::Hole& h : d.view->programLayout().holes())
    if (h.block == d.f.hello) hole = &h;
  ASSERT_NE(hole, nullptr);
  d.drag(d.onBlock(d.f.bye, 10, 20), d.onProgram(hole->rect.center()));
  EXPECT_EQ(holes.count(), 0);
  ASSERT_EQ(seams.count(), 1);
  EXPECT_EQ(std::get<PlacedBlockPtr>(seams.at(0).at(0).value<DropPayload>()), d.f.bye);
  EXPECT_EQ(seams.at(0).at(1).value<BlockListPtr>(), d.f.program);
}

TEST(ProgramViewDrag, ANestedValueMovesOutOfItsHoleIntoAnotherThatTakesIt) {
  const BlockDefPtr lenKind = kind("len({0})", 1, "reportero", true);
  const PlacedBlockPtr len = PlacedBlock::create(lenKind);
  len->values[0] = std::string("nombres");
  const PlacedBlockPtr total = placed("total = {0}", {len}, "variables");
  const PlacedBlockPtr show = placed("print({0})", {std::monostate{}}, "salida");
  const PlacedBlockPtr name = placed("{0} = {1}", {std::monostate{}, std::string("1")}, "variables");
  ProgramView view;
  view.resize(500, 300);
  view.setProgram(std::make_shared<BlockList>(BlockList{total, show, name}));
  view.show();
  QSignalSpy holes(&view, &ProgramView::droppedInHole);
  QSignalSpy seams(&view, &ProgramView::droppedOnSeam);
  auto holeCentre = [&view](const PlacedBlockPtr& block, std::size_t n) {
    for (const ProgramLayout::Hole& h : view.programLayout().holes())
      if (h.block == block && h.hole == n && !h.part) return view.viewport()->mapFrom(&view, view.fromProgram(h.rect.center()));
    ADD_FAILURE() << "no hole";
    return QPoint();
  };
  auto drag = [&view](QPoint from, QPoint to) {
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, from);
    QTest::qWait(ProgramView::kLongPressMs + 80);
    QTest::mouseMove(view.viewport(), to);
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, to);
  };

  // Into the name hole of "{0} = {1}", which takes names only, and below the program: the
  // nearest seam takes the value, as any payload, and the editor makes no statement of it.
  drag(holeCentre(total, 0), holeCentre(name, 0));
  drag(holeCentre(total, 0), view.viewport()->mapFrom(&view, view.fromProgram(QPoint(40, 260))));
  EXPECT_EQ(holes.count(), 0);
  ASSERT_EQ(seams.count(), 2);
  EXPECT_EQ(std::get<PlacedBlockPtr>(seams.at(1).at(0).value<DropPayload>()), len);
  EXPECT_EQ(seams.at(1).at(2).value<std::size_t>(), 3u);

  drag(holeCentre(total, 0), holeCentre(show, 0));
  ASSERT_EQ(holes.count(), 1);
  EXPECT_EQ(holes.at(0).at(0).value<PlacedBlockPtr>(), len);
  EXPECT_EQ(holes.at(0).at(1).value<PlacedBlockPtr>(), show);
  EXPECT_EQ(holes.at(0).at(2).value<std::size_t>(), 0u);
}

}  // namespace
}  // namespace trevalin::testing
