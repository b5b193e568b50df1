// Saves a picture of a widget for a person to look at, when TREVALIN_SHOT_DIR names a folder
// (run with QT_SCALE_FACTOR=2 for two image pixels per logical unit). Does nothing otherwise.
#pragma once

#include <QApplication>
#include <QString>
#include <QWidget>

namespace trevalin::testing {

inline void saveShotIfAsked(QWidget* widget, const char* name) {
  const QString dir = qEnvironmentVariable("TREVALIN_SHOT_DIR");
  if (dir.isEmpty()) return;
  // Children added to a shown widget appear on a later turn of the event loop, and each level
  // of nested layouts (a scroll area growing to its content's height for its width) settles
  // on a turn of its own.
  for (int turn = 0; turn < 8; ++turn) QApplication::processEvents();
  widget->grab().save(dir + "/" + name + ".png");
}

}  // namespace trevalin::testing
