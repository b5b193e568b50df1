// One block drawn outside the program: the face of a palette chip, the tutorial's ghost. It
// is the program's own layout and painter applied to that block alone, so a chip is, pixel
// for pixel, the block the learner gets by placing it; only its holes take nothing (and a
// fixed choice's arrow is lighter for it).
//
// The picture is as wide as its block, at most `maxWidth`: a longer block flows its pieces
// into rows, as it would in the program.
#pragma once

#include <QPixmap>
#include <QWidget>

#include "app/widgets/program/program_layout.h"

namespace trevalin {

class BlockPicture : public QWidget {
  Q_OBJECT
 public:
  explicit BlockPicture(PlacedBlockPtr block, int maxWidth = 0, QWidget* parent = nullptr);

  // Lays the picture out again when the limit changes how it flows (0: no limit).
  void setMaxWidth(int maxWidth);
  int maxWidth() const { return maxWidth_; }
  const ProgramLayout& pictureLayout() const { return layout_; }

  QSize sizeHint() const override { return layout_.size(); }
  QSize minimumSizeHint() const override { return layout_.size(); }
  // The picture alone on a transparent ground, at `ratio` image pixels per unit.
  QPixmap toPixmap(double ratio) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  PlacedBlockPtr block_;
  int maxWidth_ = 0;
  ProgramLayout layout_;
};

// The picture of a fresh block of `def` (its holes empty, fixed choices at their first option).
QPixmap freshBlockPixmap(const BlockDefPtr& def, double ratio, int maxWidth = 0);

}  // namespace trevalin
