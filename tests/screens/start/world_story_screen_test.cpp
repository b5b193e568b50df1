// The world story page: reached from a world's card, its panel with or without a story, the
// element cards and their block previews, and the button that returns home.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <memory>

#include "app/screens/home/home_screen.h"
#include "app/screens/start/world_story_screen.h"
#include "app/widgets/outlined_label.h"
#include "app/widgets/program/scratch_block.h"
#include "screens/shell_fixture.h"

namespace trevalin {
namespace {

using testing::ShellRoot;

// Gathers the text of every QLabel anywhere below the screen, nested ones included, so a test can
// check what is shown without knowing the layout.
QStringList texts(QWidget* screen) {
  QStringList all;
  for (QLabel* label : screen->findChildren<QLabel*>()) all << label->text();
  return all;
}

TEST(TemplatePieces, SplitTextAndHolesInOrder) {
  // Pieces split at each "{n}": "print({0})" gives the text "print(", a hole, then the text ")",
  // with the hole's own piece carrying no text check.
  const auto pieces = templatePieces("print({0})");
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_EQ(pieces[0].text, "print(");
  EXPECT_TRUE(pieces[1].hole);
  EXPECT_EQ(pieces[2].text, ")");
  const auto onlyHole = templatePieces("{0}");
  ASSERT_EQ(onlyHole.size(), 1u);
  EXPECT_TRUE(onlyHole[0].hole);
  const auto noHole = templatePieces("pass");
  ASSERT_EQ(noHole.size(), 1u);
  EXPECT_FALSE(noHole[0].hole);
  // "for {0} in range({1}):" gives five pieces: "for ", hole, " in range(", hole, "):".
  EXPECT_EQ(templatePieces("for {0} in range({1}):").size(), 5u);
}

TEST(MiniBlockPreview, ItsPiecesWrapWithinANarrowWidthAndKeepTheirReadingOrder) {
  std::unique_ptr<QWidget> block(miniBlockPreview("for {0} in range({1}, {2}):", "control"));
  QWidget* row = block->findChild<QWidget*>("miniBlockRow");
  ASSERT_NE(row, nullptr);
  ASSERT_TRUE(block->hasHeightForWidth());
  // The height at a width of 2000 stands for the block laid out on one line; at 110 px the pieces
  // must wrap, so the height grows.
  const int oneLine = block->heightForWidth(2000);
  const int narrow = 110;
  ASSERT_GT(block->heightForWidth(narrow), oneLine);

  // Sizing the block and activating both layouts lays the pieces out now, so their geometries can
  // be read without running the event loop.
  block->resize(narrow, block->heightForWidth(narrow));
  block->layout()->activate();
  row->layout()->activate();
  const QList<QWidget*> pieces = row->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
  ASSERT_EQ(pieces.size(), 7);  // "for ", hole, " in range(", hole, ", ", hole, "):"
  QPoint previous(-1, -1);
  int lines = 0;
  for (QWidget* piece : pieces) {
    const QRect r = piece->geometry();
    // A piece may stick out only when it is itself wider than the row, so the limit is the larger
    // of the two widths.
    EXPECT_LE(r.right(), std::max(row->width(), r.width()) - 1) << "a piece runs out of the block";
    // Left to right on a line, then down to the next.
    const bool newLine = r.top() > previous.y();
    EXPECT_TRUE(newLine || r.left() > previous.x());
    if (newLine) ++lines;
    // The previous piece's bottom is kept, so a piece whose top lies below it starts a new line;
    // the first piece counts as a line because previous starts at -1.
    previous = QPoint(r.left(), r.bottom());
  }
  // Lines above one means at least one wrap happened at 110 px.
  EXPECT_GT(lines, 1);
}

TEST(WorldStory, TappingAWorldCardTellsItsStoryAndTheButtonReturnsHome) {
  ShellRoot shell;
  auto* home = new HomeScreen(*shell.root);
  shell.stack().push(home);
  shell.root->show();
  ASSERT_TRUE(home->pack().has_value());
  // The second world in the pack is matched with the second world card, so the pack's order must
  // be the cards' order.
  const World& world = home->pack()->worlds[1];
  QWidget* card = home->findChildren<QWidget*>("worldCard").at(1);
  testing::click(card);
  auto* story = qobject_cast<WorldStoryScreen*>(shell.stack().top());
  ASSERT_NE(story, nullptr);
  const QStringList shown = texts(story);
  EXPECT_TRUE(shown.contains(QString::fromStdString(world.title)));
  EXPECT_TRUE(shown.contains("CAPÍTULO DEL ZENTORIA"));
  // Chapter title and elements are checked only when the pack's world has a story.
  if (world.story) {
    EXPECT_TRUE(shown.contains(QString::fromStdString(world.story->chapterTitle)));
    if (!world.story->elements.empty()) {
      EXPECT_TRUE(shown.contains("Lo que encontrarás en este mundo"));
      EXPECT_TRUE(shown.contains(QString::fromStdString(world.story->elements.front().name)));
    }
  }
  // Closing pops the story screen, leaving home on top of the stack.
  story->closeButton()->click();
  EXPECT_EQ(shell.stack().top(), home);
}

TEST(WorldStory, AWorldWithoutAStoryShowsItsTitleAndDescriptionOnly) {
  ShellRoot shell;
  World world;
  world.title = "Mundo sin historia";
  world.description = "Solo una descripción.";
  auto* story = new WorldStoryScreen(*shell.root, world, QColor(0xFF306998));
  shell.stack().push(story);
  const QStringList shown = texts(story);
  EXPECT_EQ(shown.count("Mundo sin historia"), 2);  // title bar and chapter title
  EXPECT_TRUE(shown.contains("Solo una descripción."));
  EXPECT_FALSE(shown.contains("Lo que encontrarás en este mundo"));
  EXPECT_EQ(story->findChildren<ScratchBlock*>().size(), 0);
}

TEST(WorldStory, ElementsShowTheirBlockOnlyWithATemplateAndTheExampleWhenGiven) {
  ShellRoot shell;
  World world;
  world.title = "Aldea";
  WorldStory chapter;
  chapter.chapterTitle = "Capítulo de prueba";
  chapter.intro = "Intro.";
  // Only the first element fills its last two fields, a block template and an example, so one
  // ScratchBlock and one "Ejemplo: " label are expected.
  StoryElement withBlock{"🖨️", "Imprimir", "print", "Muestra texto.", std::nullopt, "print({0})", "print(\"hola\")"};
  StoryElement plain{"📦", "Caja", "variable", "Guarda un valor.", std::nullopt, std::nullopt, std::nullopt};
  chapter.elements = {withBlock, plain};
  world.story = chapter;
  auto* story = new WorldStoryScreen(*shell.root, world, QColor(0xFFE8B900));
  shell.stack().push(story);
  const QStringList shown = texts(story);
  EXPECT_TRUE(shown.contains("Capítulo de prueba"));
  EXPECT_TRUE(shown.contains("Imprimir"));
  EXPECT_TRUE(shown.contains("Caja"));
  EXPECT_EQ(shown.count("Ejemplo: "), 1);
  EXPECT_EQ(story->findChildren<ScratchBlock*>().size(), 1);
}

}  // namespace
}  // namespace trevalin
