// The palette panel with real pointer events: what each mode shows, taps and drags of chips,
// and the book opening the function reference, whose choice lands on the clipboard.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include "app/theme.h"
#include "app/widgets/program/block_palette.h"
#include "app/widgets/program/function_reference_sheet.h"
#include "app/widgets/overlays.h"
#include "app/services/service_ports.h"
#include "app/workspace/palette_rules.h"
#include "screens/shell_fixture.h"
#include "widgets/drag_lists.h"
#include "widgets/scroll_bar_probe.h"
#include "widgets/shots.h"

namespace trevalin {
namespace {

// Builds a minimal block definition from template text and a category, with `holes` default slots.
BlockDefPtr def(std::string templateText, std::string category, std::size_t holes = 0) {
  auto d = std::make_shared<BlockDef>();
  d->templateText = std::move(templateText);
  d->category = std::move(category);
  d->slots.assign(holes, SlotDef{});
  return d;
}

// Sends a press and a release at the widget's centre straight to it, with no move between: a tap.
// The release carries no held buttons.
void click(QWidget* widget) {
  const QPointF at = QRectF(widget->rect()).center();
  QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(widget, &release);
}

// Escape sent straight to the widget; the book test uses it to close the reference sheet without a
// choice.
void pressEscape(QWidget* widget) {
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(widget, &escape);
}

struct PaletteFixture {
  PaletteFixture() {
    // The turtle button's picture comes from the real asset folder.
    ServicePorts ports = saved;
    ports.assets = std::make_shared<testing::SourceAssetBundle>();
    Services::install(std::move(ports));
    BlockPalette::Actions actions;
    // Each tap appends through this callback, so `appended` lists the tapped definitions in order.
    actions.append = [this](const BlockDefPtr& d) { appended.push_back(d); };
    actions.openedBook = [this] { ++booksOpened; };
    host.resize(800, 700);
    palette = new BlockPalette(std::move(actions), &host, &host);
    palette->setGeometry(0, 200, 800, 500);
    host.show();
  }
  // The header's tooltips in display order.
  QStringList tooltips() const {
    QStringList out;
    // Walks each id from 0 up to canvasImage and keeps only the buttons the palette returns for
    // the current mode, so the list shrinks when tools are hidden.
    for (int id = 0; id <= static_cast<int>(HeaderButtonId::canvasImage); ++id)
      if (QToolButton* b = palette->headerButton(static_cast<HeaderButtonId>(id))) out << b->toolTip();
    return out;
  }
  // Reinstalls the ports read at construction, so later tests see the services as they were.
  ~PaletteFixture() { Services::install(saved); }

  ServicePorts saved = Services::ports();
  QWidget host;
  BlockPalette* palette;
  std::vector<BlockDefPtr> appended;
  int booksOpened = 0;
};

TEST(BlockPaletteView, FreeModeShowsTheReporterStripsAndItsToolsAChallengeOnlyItsBlocks) {
  PaletteFixture f;
  PaletteInputs in;
  in.palette = {def("print({0})", "salida", 1), def("if {0}:", "control", 1)};
  // Without a challenge the palette shows five reporter strips. Its groups follow the categories
  // in the order of in.palette.
  f.palette->refresh(in);
  EXPECT_EQ(f.palette->stripCaptions(),
            (QStringList{"Lógica — arrastra una comparación a un hueco", "Matemáticas — arrastra una operación a un hueco",
                         "Valores — arrastra una función a un hueco", "Texto — arrastra un método a un hueco",
                         "Listas — arrastra un bloque a un hueco"}));
  EXPECT_FALSE(f.palette->reporterChips().isEmpty());
  EXPECT_EQ(f.tooltips(), (QStringList{"Mostrar terminal", "Guardar programa", "Abrir programa guardado",
                                       "Ver mundo de la tortuga", "Ver panel de datos", "Funciones disponibles"}));
  EXPECT_EQ(f.palette->groupLabels(), (QStringList{"Salida", "Control"}));
  testing::saveShotIfAsked(f.palette, "palette_free_mode");

  // A challenge with a placed assignment replaces the five strips with one variable strip that
  // lists `edad`. It also hides every header tool but the terminal and the book.
  in.hasChallenge = true;
  auto assign = PlacedBlock::create(def("{0} = {1}", "variables", 2));
  assign->values = {std::string("edad"), std::string("12")};
  in.placed->push_back(assign);
  f.palette->refresh(in);
  EXPECT_EQ(f.palette->stripCaptions(), QStringList{"Arrastra una variable a un hueco"});
  EXPECT_EQ(f.palette->variableNames(), QStringList{"edad"});
  EXPECT_TRUE(f.palette->reporterChips().isEmpty());
  EXPECT_EQ(f.tooltips(), (QStringList{"Mostrar terminal", "Funciones disponibles"}));
}

TEST(BlockPaletteView, TheTitleIsTheThemesSmallTitleInBold) {
  PaletteFixture f;
  f.palette->refresh(PaletteInputs{});
  const QLabel* title = f.palette->findChild<QLabel*>("paletteTitle");
  ASSERT_NE(title, nullptr);
  const TextStyle small = buildTheme().text.titleSmall;
  EXPECT_EQ(title->font().pixelSize(), static_cast<int>(small.size));
  EXPECT_EQ(title->font().weight(), QFont::Bold);
  EXPECT_EQ(title->font().letterSpacing(), small.font().letterSpacing());
  EXPECT_GT(title->font().letterSpacing(), 0);
  EXPECT_EQ(title->palette().color(QPalette::WindowText), small.color);
}

TEST(BlockPaletteView, ATapAppendsAPaletteBlockAndAReporterTapDoesNothing) {
  PaletteFixture f;
  PaletteInputs in;
  in.palette = {def("print({0})", "salida", 1), def("if {0}:", "control", 1)};
  f.palette->refresh(in);
  ASSERT_EQ(f.palette->chips().size(), 2);
  // Taps the second block chip, then a reporter chip. Only the block reaches `append`, handing
  // over the same definition pointer that was given.
  click(f.palette->chips()[1]);
  click(f.palette->reporterChips()[0]);
  ASSERT_EQ(f.appended.size(), 1u);
  EXPECT_EQ(f.appended[0], in.palette[1]);
}

// Stands for the program view: records what the chips hand over.
struct RecordingSink : ChipDragSink {
  // beginChipDrag also records the start point in `moves`, so `moves` holds the start before any
  // later move.
  std::vector<ChipDrag> begun;
  std::vector<QPoint> moves;
  std::vector<QPoint> ends;
  void beginChipDrag(ChipDrag drag, QPoint global) override {
    begun.push_back(std::move(drag));
    moves.push_back(global);
  }
  void moveChipDrag(QPoint global) override { moves.push_back(global); }
  void endChipDrag(QPoint global) override {
    ends.push_back(global);
    // Runs the drag's `ended` callback as the program view would; the chip returns to full opacity
    // only after this.
    if (!begun.empty() && begun.back().ended) begun.back().ended();
  }
};

void sendMouse(QWidget* widget, QEvent::Type type, QPoint at) {
  // A press or move holds the left button, while a release holds none, as in a real drag.
  const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

TEST(BlockPaletteView, ADraggedChipHandsItsPayloadToTheSinkAndStaysBehindAtFortyPercent) {
  PaletteFixture f;
  RecordingSink sink;
  QWidget sinkOwner;
  f.palette->setChipDragSink(&sink, &sinkOwner);
  PaletteInputs in;
  in.palette = {def("print({0})", "salida", 1)};
  in.placed = std::make_shared<BlockList>(BlockList{PlacedBlock::create(def("{0} = {1}", "variables", 2))});
  in.placed->at(0)->values = {std::string("edad"), std::string("12")};
  f.palette->refresh(in);
  // The new chips are shown and laid out on the next turns of the loop.
  for (int turn = 0; turn < 4; ++turn) QApplication::processEvents();
  ASSERT_FALSE(f.palette->reporterChips().isEmpty());
  // The variable chip exists because the placed assignment names `edad`.
  auto* variable = f.palette->findChild<VariableChip*>();
  ASSERT_NE(variable, nullptr);

  struct Case {
    const char* what;
    DragChip* chip;
    DropPayload expected;
  };
  const ReporterChip* reporter = f.palette->reporterChips()[0];
  // One case per kind of chip, each paired with the payload variant it must hand over: the
  // definition, a reporter drag of the strip's definition, or the variable's name.
  const Case cases[] = {
      {"a palette block", f.palette->chips()[0], DropPayload(in.palette[0])},
      {"a strip reporter", f.palette->reporterChips()[0], DropPayload(ReporterDrag{reporter->def()})},
      {"a variable", variable, DropPayload(std::string("edad"))},
  };
  for (const Case& c : cases) {
    sink = RecordingSink{};
    const QPoint start = c.chip->rect().center();
    sendMouse(c.chip, QEvent::MouseButtonPress, start);
    sendMouse(c.chip, QEvent::MouseMove, start + QPoint(1, 0));  // within the drag distance
    EXPECT_TRUE(sink.begun.empty()) << c.what;
    // A 40-pixel move passes the threshold that the 1-pixel move stayed under, so exactly one drag
    // begins.
    sendMouse(c.chip, QEvent::MouseMove, start + QPoint(40, 0));
    ASSERT_EQ(sink.begun.size(), 1u) << c.what;
    const ChipDrag& drag = sink.begun[0];
    // Matching variant indexes show the kind is right; the branches then compare the value each
    // kind holds.
    EXPECT_EQ(drag.payload.index(), c.expected.index()) << c.what;
    if (const auto* d = std::get_if<BlockDefPtr>(&drag.payload)) {
      EXPECT_EQ(*d, std::get<BlockDefPtr>(c.expected));
    } else if (const auto* r = std::get_if<ReporterDrag>(&drag.payload)) {
      EXPECT_EQ(r->def, std::get<ReporterDrag>(c.expected).def);
    } else if (const auto* n = std::get_if<std::string>(&drag.payload)) {
      EXPECT_EQ(*n, std::get<std::string>(c.expected));
    }
    // The grab offset is the press point in chip coordinates, and the picture has the chip's
    // logical size.
    EXPECT_EQ(drag.grabOffset, start) << c.what;
    EXPECT_EQ(drag.picture.deviceIndependentSize().toSize(), c.chip->size()) << c.what;
    // During the drag the chip stays in place, drawn at kLeftBehindOpacity.
    EXPECT_DOUBLE_EQ(c.chip->shownOpacity(), DragChip::kLeftBehindOpacity) << c.what;
    // Moves and the release that still reach the chip go on to the sink.
    sendMouse(c.chip, QEvent::MouseMove, start + QPoint(80, -30));
    sendMouse(c.chip, QEvent::MouseButtonRelease, start + QPoint(90, -40));
    // The sink receives global positions, mapped from the chip's local ones.
    EXPECT_EQ(sink.moves.back(), c.chip->mapToGlobal(start + QPoint(80, -30))) << c.what;
    ASSERT_EQ(sink.ends.size(), 1u) << c.what;
    EXPECT_EQ(sink.ends[0], c.chip->mapToGlobal(start + QPoint(90, -40)));
    EXPECT_DOUBLE_EQ(c.chip->shownOpacity(), 1.0) << c.what;  // back once the drag ended
  }
  EXPECT_TRUE(f.appended.empty());  // a drag is not a tap

  // A sink whose widget is gone gets nothing; the chip still taps.
  sink = RecordingSink{};
  f.palette->setChipDragSink(&sink, nullptr);
  PaletteChip* chip = f.palette->chips()[0];
  sendMouse(chip, QEvent::MouseButtonPress, QPoint(10, 20));
  // A 50-pixel move would begin a drag with a live sink; with no owner widget it must not.
  sendMouse(chip, QEvent::MouseMove, QPoint(60, 20));
  sendMouse(chip, QEvent::MouseButtonRelease, QPoint(60, 20));
  EXPECT_TRUE(sink.begun.empty());
  EXPECT_DOUBLE_EQ(chip->shownOpacity(), 1.0);
}

// A long palette scrolls when dragged by a group's caption; a drag that starts on a chip
// carries its block out and leaves the palette where it was.
TEST(BlockPaletteView, ADragOffTheChipsScrollsTheListADragOnAChipCarriesItsBlock) {
  PaletteFixture f;
  RecordingSink sink;
  QWidget sinkOwner;
  f.palette->setChipDragSink(&sink, &sinkOwner);
  PaletteInputs in;
  in.hasChallenge = true;  // a challenge's palette: its blocks in groups, no reporter strips
  const char* categories[] = {"salida", "control", "variables", "tortuga", "datos", "sonido"};
  for (const char* category : categories)
    for (int i = 0; i < 6; ++i) in.palette.push_back(def("print({0}) # " + std::to_string(i), category, 1));
  f.palette->refresh(in);
  // Waits for the host to be exposed and for layout to settle before the scroll range is read and
  // window drags are sent.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.host));
  for (int turn = 0; turn < 4; ++turn) QApplication::processEvents();
  auto* scroll = f.palette->findChild<QAbstractScrollArea*>("paletteScroll");
  ASSERT_NE(scroll, nullptr);
  QScrollBar* bar = scroll->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 200) << "the palette must be long enough to scroll";

  QLabel* caption = f.palette->findChild<QLabel*>("categoryLabel");
  ASSERT_NE(caption, nullptr);
  // Dragging a caption up by 120 pixels scrolls the list by exactly 120, with no drag sent to the
  // sink.
  testing::dragThroughWindow(caption, caption->rect().center(), {0, -120});
  EXPECT_EQ(bar->value(), 120);
  EXPECT_TRUE(sink.begun.empty());
  EXPECT_TRUE(f.appended.empty());  // the release that ends a scroll is not a tap

  PaletteChip* chip = nullptr;
  // Picks the first chip whose centre is visible after the scroll, so the next drag starts on a
  // chip on screen.
  for (PaletteChip* c : f.palette->chips())
    if (!chip && c->visibleRegion().boundingRect().contains(c->rect().center())) chip = c;
  ASSERT_NE(chip, nullptr);
  testing::dragThroughWindow(chip, chip->rect().center(), {0, -120});
  // A drag on a chip leaves the scroll at 120, and the sink sees one begin and one end.
  EXPECT_EQ(bar->value(), 120);
  EXPECT_EQ(sink.begun.size(), 1u);
  EXPECT_EQ(sink.ends.size(), 1u);
}

TEST(BlockPaletteView, ALongPaletteScrollsWithABarInThePanelsLookByDayAndByNight) {
  for (const bool night : {false, true}) {
    PaletteFixture f;
    PaletteInputs in;
    in.hasChallenge = true;
    // isSecretLevel gives the night look, and the bars are checked against the background colour
    // of each look.
    in.isSecretLevel = night;
    for (const char* category : {"salida", "control", "variables", "datos"})
      for (int i = 0; i < 8; ++i) in.palette.push_back(def("print({0}) # " + std::to_string(i), category, 1));
    f.palette->refresh(in);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.host));
    for (int turn = 0; turn < 4; ++turn) QApplication::processEvents();
    // 32 blocks must overflow the panel so that there is a scroll bar to check.
    ASSERT_GT(f.palette->findChild<QAbstractScrollArea*>("paletteScroll")->verticalScrollBar()->maximum(), 0);
    // Expects the probe to report no scroll bar outside the look of the given colour.
    EXPECT_EQ(testing::barsNotInTheLookOf(f.palette, QColor::fromRgba(night ? 0xFF0F1526 : 0xFFF4F1EA)), QStringList())
        << (night ? "night" : "day");
  }
}

TEST(BlockPaletteView, TheBookCopiesTheChosenEntryAndAlwaysCountsAsOpened) {
  PaletteFixture f;
  PaletteInputs in;
  // The turtle view adds the turtle category, giving 15 categories here against 14 when the sheet
  // is opened without it.
  in.turtleView = true;
  f.palette->refresh(in);
  // A known clipboard value shows whether closing without a choice leaves the clipboard alone.
  QApplication::clipboard()->setText("antes");

  // Closed without a choice: nothing copied, no notice, still opened for the tutorial.
  click(f.palette->headerButton(HeaderButtonId::book));
  FunctionReferenceSheet* sheet = f.host.findChild<FunctionReferenceSheet*>();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->categories().size(), 15u);  // the turtle view is on
  pressEscape(sheet);
  EXPECT_EQ(f.booksOpened, 1);
  EXPECT_EQ(QApplication::clipboard()->text(), "antes");
  EXPECT_EQ(f.host.findChild<Notice*>(), nullptr);
  // Flushes deferred deletes so the closed sheet is gone and findChild finds the newly opened
  // sheet rather than the old one.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  click(f.palette->headerButton(HeaderButtonId::book));
  sheet = f.host.findChild<FunctionReferenceSheet*>();
  ASSERT_NE(sheet, nullptr);
  const std::string first = sheet->categories()[0]->entries[0].name;
  // Tapping the first row of the first category copies its name, counts a second opening and shows
  // a notice with that name.
  click(sheet->entryRows()[0]);
  EXPECT_EQ(f.booksOpened, 2);
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), first);
  const Notice* notice = f.host.findChild<Notice*>();
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->text().toStdString(), "Copiado: " + first);
}

TEST(FunctionReferenceSheetView, CategoriesChipsAndTheChosenEntryExactly) {
  QWidget host;
  host.resize(800, 700);
  host.show();
  std::vector<std::optional<std::string>> answers;
  // Opened with false, so there is no turtle category: 14 chips, none of them
  // kTurtleReferenceCategory.
  FunctionReferenceSheet* sheet =
      showFunctionReferenceSheet(&host, false, [&](std::optional<std::string> entry) { answers.push_back(entry); });
  ASSERT_EQ(sheet->categoryChips().size(), 14);
  for (QPushButton* chip : sheet->categoryChips()) EXPECT_NE(chip->text(), kTurtleReferenceCategory);
  // The panel height is 65 percent of the host in integer arithmetic: 700 × 65 / 100 = 455.
  EXPECT_EQ(sheet->sheetPanel()->height(), 700 * 65 / 100);
  // The first category is selected when the sheet opens.
  EXPECT_EQ(sheet->selectedCategory(), 0);

  // Another category: its entries replace the list.
  click(sheet->categoryChips()[2]);
  EXPECT_EQ(sheet->selectedCategory(), 2);
  testing::saveShotIfAsked(&host, "function_reference_sheet");
  const FunctionRefCategory& third = *sheet->categories()[2];
  ASSERT_EQ(sheet->entryRows().size(), static_cast<qsizetype>(third.entries.size()));
  const auto* firstName = sheet->entryRows()[0]->findChild<QLabel*>("entryName");
  EXPECT_EQ(firstName->text().toStdString(), third.entries[0].name);
  // Tapping the last row answers once with that entry's name.
  click(sheet->entryRows().back());
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0], third.entries.back().name);
}

TEST(FunctionReferenceSheetView, ASwipeDownOnTheHeaderClosesItAShortPullPutsItBack) {
  QWidget host;
  host.resize(800, 700);
  host.show();
  std::vector<std::optional<std::string>> answers;
  FunctionReferenceSheet* sheet =
      showFunctionReferenceSheet(&host, false, [&](std::optional<std::string> entry) { answers.push_back(entry); });
  QWidget* panel = sheet->sheetPanel();
  const QRect rest = panel->geometry();
  // Presses on the handle, moves by `distance`, then releases at the press point in panel
  // coordinates.
  const auto pull = [&](int distance) {
    const QPoint at(panel->width() / 2, 10);  // on the drag handle
    const auto send = [&](QEvent::Type type, QPoint local, Qt::MouseButtons buttons) {
      QMouseEvent e(type, local, panel->mapToGlobal(QPointF(local)), Qt::LeftButton, buttons, Qt::NoModifier);
      QApplication::sendEvent(panel, &e);
    };
    send(QEvent::MouseButtonPress, at, Qt::LeftButton);
    send(QEvent::MouseMove, at + QPoint(0, distance), Qt::LeftButton);
    // The panel follows the finger, so the finger is over the handle again when it lifts.
    EXPECT_EQ(panel->y(), rest.y() + distance);
    send(QEvent::MouseButtonRelease, at, Qt::NoButton);
  };
  // A 30-pixel pull is short: there is no answer, and the panel goes back to its resting geometry.
  pull(30);
  EXPECT_TRUE(answers.empty());
  EXPECT_EQ(panel->geometry(), rest);

  // A 120-pixel pull closes the sheet, which answers once with no entry.
  pull(120);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0], std::nullopt);
}

}  // namespace
}  // namespace trevalin
