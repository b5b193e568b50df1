// Steps many journeys share: reaching the home screen, opening a node, writing print(…) into
// the program with the pointer and the keyboard, running it.
#pragma once

#include <algorithm>
#include <limits>

#include <QImage>
#include <QLabel>

#include <functional>

#include "app/screens/home/home_screen.h"
#include "app/screens/home/level_path_view.h"
#include "app/theme.h"
#include "app/widgets/isometric_level_node.h"
#include "journeys/journey_app.h"

namespace trevalin::journeys {

// How long a step may take to show its answer. Far beyond what one takes, so a machine loaded
// by a parallel test run cannot fail a journey; a step that answers returns at once.
constexpr int kStepMs = 20000;

// The number a counter chip of the home screen shows.
inline QString chipText(QWidget* chip) {
  if (!chip) return "(no chip)";
  for (QLabel* label : chip->findChildren<QLabel*>())
    if (label->isVisible() && !label->text().isEmpty()) return label->text();
  return "(empty)";
}

// Taps the tile of the home path's challenge node titled `title`.
// The path is scrolled with the wheel until the node shows.
inline bool tapNode(JourneyApp& app, const QString& title) {
  for (ChallengeNodeView* node : app.topScreen()->findChildren<ChallengeNodeView*>()) {
    bool titled = false;
    // A long title wraps onto two lines, and the full title is the label's tool tip.
    for (QLabel* label : node->findChildren<QLabel*>())
      titled = titled || label->text().simplified() == title || label->toolTip() == title;
    if (!titled) continue;
    const QPoint middle(JourneyApp::kWidth / 2, JourneyApp::kHeight / 2);
    // The later worlds lie far below the top of the path: a learner scrolls a long way there.
    for (int turn = 0; turn < 400 && !app.reachable(node->tile()); ++turn) {
      const bool below = node->tile()->mapTo(app.window(), node->tile()->rect().center()).y() > middle.y();
      app.wheel(middle, QPoint(0, below ? -120 : 120));
      app.pump(20);
    }
    return app.tap(node->tile());
  }
  ADD_FAILURE() << "no node titled " << title.toStdString();
  return false;
}

inline HomeScreen* home(const JourneyApp& app) { return qobject_cast<HomeScreen*>(app.topScreen()); }

// Puts print(…) into the program by dragging it from the palette, opens its hole and types
// `answer` into it, as the learner does.
inline void writePrint(JourneyApp& app, const QString& answer) {
  QWidget* block = app.paletteBlock("print({0})");
  ASSERT_NE(block, nullptr) << "no print block in the palette";
  app.dragAndDrop(block, app.programArea()->mapTo(app.window(), QPoint(60, 30)));
  ASSERT_TRUE(app.waitUntil([&] { return app.programHole(0).has_value(); }, kStepMs)) << "the block did not land";
  EXPECT_TRUE(app.programHoleText(0).isNull()) << "a fresh hole is empty";
  app.tapAt(app.programHole(0)->center());
  ASSERT_TRUE(app.waitUntil([&] { return app.shows("Escribirlo yo"); }, kStepMs)) << "the hole's picker did not open";
  ASSERT_TRUE(app.tapText("Escribirlo yo"));
  ASSERT_TRUE(app.waitUntil([&] { return app.shows("Listo"); }, kStepMs)) << "no typing dialog";
  app.typeText(answer);
  app.key(Qt::Key_Return);
  ASSERT_TRUE(app.waitUntil([&] { return app.programHoleText(0) == answer; }, kStepMs))
      << "the hole shows '" << app.programHoleText(0).toStdString() << "'";
}

// Taps "Ejecutar" and waits until the run has printed its end.
inline void run(JourneyApp& app) {
  ASSERT_TRUE(app.tapText("Ejecutar"));
  ASSERT_TRUE(app.waitUntil([&] { return app.consoleLines().contains("— programa terminado —"); }, kStepMs))
      << app.consoleLines().join(" | ").toStdString();
}

// Taps hole `index` of the program and fills it: with the picker's option titled `value` when
// it offers one, else through "Escribirlo yo" by typing `value` and Return.
inline void fillHole(JourneyApp& app, std::size_t index, const QString& value) {
  // As a learner does, wait until the last hole's sheet or dialog has gone: a tap while it
  // slides out lands on its backdrop.
  ASSERT_TRUE(app.waitUntil([&] { return !app.shows("Escribirlo yo") && !app.shows("Listo"); }, kStepMs))
      << "the last hole's picker stays open";
  const std::optional<QRect> hole = app.programHole(index);
  ASSERT_TRUE(hole.has_value()) << "no hole " << index;
  app.tapAt(hole->center());
  ASSERT_TRUE(app.waitUntil([&] { return app.shows("Escribirlo yo"); }, kStepMs)) << "hole " << index << " did not open";
  if (QWidget* option = app.findText(value); option && qobject_cast<QAbstractButton*>(option)) {
    ASSERT_TRUE(app.tap(option));
  } else {
    ASSERT_TRUE(app.tapText("Escribirlo yo"));
    ASSERT_TRUE(app.waitUntil([&] { return app.shows("Listo"); }, kStepMs)) << "hole " << index << ": no typing dialog";
    app.key(Qt::Key_A, Qt::ControlModifier);
    app.typeText(value);
    app.key(Qt::Key_Return);
  }
  ASSERT_TRUE(app.waitUntil([&] { return app.programHoleText(index) == value; }, kStepMs))
      << "hole " << index << " shows '" << app.programHoleText(index).toStdString() << "'";
}

// Taps the palette block `templateText`, which appends it to the program.
inline void tapBlock(JourneyApp& app, const std::string& templateText) {
  QWidget* block = app.paletteBlock(templateText);
  ASSERT_NE(block, nullptr) << "no " << templateText << " in the palette";
  ASSERT_TRUE(app.tap(block));
}

// From the splash to the home screen of a returning player (one tap on the logo).
inline void goHome(JourneyApp& app) {
  app.tapAt({JourneyApp::kWidth / 2, JourneyApp::kHeight / 2});
  ASSERT_TRUE(app.waitUntil([&] { return home(app) != nullptr; })) << app.topScreenClass().toStdString();
}

// From the splash to the workspace of the first challenge, "¡Hola, Zentoria!".
inline void openFirstChallenge(JourneyApp& app) {
  ASSERT_NO_FATAL_FAILURE(goHome(app));
  ASSERT_TRUE(tapNode(app, "¡Hola, Zentoria!"));
  ASSERT_TRUE(app.waitUntil([&] { return app.challenge() != nullptr; }));
}

// From the home screen to the free-mode workspace, through the "Más" sheet.
inline void openFreeMode(JourneyApp& app) {
  ASSERT_TRUE(app.tap(home(app)->moreMenuButton()));
  ASSERT_TRUE(app.waitUntil([&] { return app.shows("Modo libre"); }));
  // The sheet ignores presses on its backdrop for a double-click interval; its rows take them.
  ASSERT_TRUE(app.tapText("Modo libre"));
  ASSERT_TRUE(app.waitUntil([&] { return app.challenge() != nullptr; })) << app.topScreenClass().toStdString();
}

// Pixels of `widget` (inside `box`, its own coordinates, when given), as drawn now, whose
// colour `matches`.
inline int countPixels(QWidget* widget, const std::function<bool(const QColor&)>& matches, QRect box = {}) {
  const QImage image = widget->grab().toImage();
  const QRect area = box.isNull() ? image.rect() : box.intersected(image.rect());
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (matches(image.pixelColor(x, y))) ++count;
  return count;
}

// Pixels of `widget` (inside `box`, its own coordinates, when given), as drawn now, in the
// focus ring's yellow.
inline int ringPixels(QWidget* widget, QRect box = {}) {
  const QColor ring = QColor::fromRgba(kFocusRingColor);
  return countPixels(
      widget,
      [&](const QColor& c) {
        return std::abs(c.red() - ring.red()) < 30 && std::abs(c.green() - ring.green()) < 30 &&
               std::abs(c.blue() - ring.blue()) < 40;
      },
      box);
}

// Ring-coloured pixels of the window inside `widget`'s box grown by the width of a mark drawn
// around it.
inline int ringPixelsAround(QWidget* window, QWidget* widget) {
  const QRect box(widget->mapTo(window, QPoint(0, 0)), widget->size());
  return ringPixels(window, box.adjusted(-4, -4, 4, 4));
}

// The ring-coloured pixels of the window that go when the focus leaves the widget that has it:
// those of the focus mark that widget shows (the game's own yellow stays). The focus is put
// back, as a program would put it, before this answers.
inline int markPixels(JourneyApp& app) {
  QWidget* focus = QApplication::focusWidget();
  if (!focus) return 0;
  // Twice, keeping the smaller difference: what moves on the screen meanwhile (a notice fading
  // in, the wave) changes the count between two looks, but not the same way both times.
  int mark = std::numeric_limits<int>::max();
  for (int look = 0; look < 2; ++look) {
    app.settle();
    const int with = ringPixels(app.window());
    focus->clearFocus();
    app.settle();
    const int without = ringPixels(app.window());
    focus->setFocus(Qt::OtherFocusReason);
    app.settle();
    mark = std::min(mark, with - without);
  }
  return mark;
}

}  // namespace trevalin::journeys
