// The story chapter of one world: a read-only page that the home screen pushes when the
// player taps a world's card. It shows the chapter panel, one card per story element and a
// button that closes it; it changes no state.
#pragma once

#include "app/models/models.h"

#include <QColor>
#include <QWidget>
#include <string>
#include <vector>

class QPushButton;

namespace trevalin {

class AppRoot;

// How a block template reads on a block: text pieces and holes ("{0}") in order.
struct TemplatePiece {
  bool hole = false;
  std::string text;  // empty for a hole
};
std::vector<TemplatePiece> templatePieces(const std::string& templateText);

class WorldStoryScreen : public QWidget {
  Q_OBJECT
 public:
  WorldStoryScreen(AppRoot& root, World world, const QColor& color, QWidget* parent = nullptr);

  QPushButton* closeButton() const { return close_; }

 private:
  QWidget* _elementCard(const StoryElement& element);

  AppRoot& root_;
  World world_;
  QColor color_;
  QPushButton* close_ = nullptr;
};

// A small block showing `templateText` with its holes as "···" chips.
QWidget* miniBlockPreview(const std::string& templateText, const std::string& category);

}  // namespace trevalin
