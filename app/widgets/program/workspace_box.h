// The box the program is built in: 12 in from the left and right, 18 corners, a 2 wide
// border, white (a dark face with a cyan edge on a secret level), the program view inside
// and, while a run is paused, the paused legend over its top right corner.
//
//   auto* box = new WorkspaceBox(programView);
//   box->setSecretLevel(args.isSecretLevel);
//   box->setPaused(session.running() && session.paused());
#pragma once

#include <QWidget>

namespace trevalin {

class ProgramView;

// "Pausado — puedes avanzar paso a paso" with a pause sign, amber (or the secret look). It
// lets the pointer through to the program under it.
class PausedLegend : public QWidget {
  Q_OBJECT
 public:
  static const QString& text();

  explicit PausedLegend(QWidget* parent = nullptr);
  void setSecretLevel(bool secret);
  bool secretLevel() const { return secret_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool secret_ = false;
};

class WorkspaceBox : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kSideMargin = 12;
  static constexpr int kCorner = 18;
  static constexpr int kBorder = 2;
  static constexpr int kLegendInset = 10;

  // Takes `view` as its child. While paused, when a block reaches under the legend, the view
  // starts below the legend, so the legend never covers the end of a row.
  explicit WorkspaceBox(ProgramView* view, QWidget* parent = nullptr);

  void setSecretLevel(bool secret);
  bool secretLevel() const { return secret_; }
  void setPaused(bool paused);
  bool paused() const { return paused_; }

  ProgramView* programView() const { return view_; }
  PausedLegend* legend() const { return legend_; }
  // The box itself, inside the side margins.
  QRect boxRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void place();
  // Where the legend lies, in the box's coordinates.
  QRect legendRect() const;
  // Whether any block of the program is drawn across the columns the legend covers.
  bool programReachesUnderLegend() const;

  ProgramView* view_;
  PausedLegend* legend_;
  bool secret_ = false;
  bool paused_ = false;
  // The view starts below the legend (paused, with a block reaching under it).
  bool belowLegend_ = false;
};

}  // namespace trevalin
