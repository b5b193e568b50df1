// Finds scroll bars that are not drawn in the look of the panel they scroll: each bar shown
// under a root, moved to the middle of its range, must show plain track at both ends (no arrow
// buttons) in the panel's colour. Painting the bar itself is what a learner sees, so this works
// on pixels: a platform bar (light, with arrow boxes) fails it on any panel.
#pragma once

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

namespace trevalin::testing {

// Each finding names the bar's area and the first pixel that is not the panel's colour.
inline QStringList barsNotInTheLookOf(QWidget* root, const QColor& panel) {
  QStringList out;
  for (QScrollBar* bar : root->findChildren<QScrollBar*>()) {
    if (!bar->isVisibleTo(root->window()) || bar->maximum() <= bar->minimum()) continue;
    const int kept = bar->value();
    bar->setValue((bar->minimum() + bar->maximum()) / 2);
    QApplication::processEvents();
    const QImage image = bar->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    bar->setValue(kept);
    const bool vertical = bar->orientation() == Qt::Vertical;
    const int along = vertical ? image.height() : image.width();
    const int across = vertical ? image.width() : image.height();
    const auto far = [&](QRgb pixel) {
      return std::max({std::abs(qRed(pixel) - panel.red()), std::abs(qGreen(pixel) - panel.green()),
                       std::abs(qBlue(pixel) - panel.blue())}) > 24;
    };
    const QString area = bar->parentWidget() && bar->parentWidget()->parentWidget()
                             ? bar->parentWidget()->parentWidget()->objectName()
                             : QString();
    bool found = false;
    // Six pixels at each end: where a platform bar draws its arrow buttons.
    for (int a = 0; a < along && !found; ++a) {
      if (a >= 6 && a < along - 6) continue;
      for (int c = 0; c < across && !found; ++c) {
        const QRgb pixel = vertical ? image.pixel(c, a) : image.pixel(a, c);
        if (far(pixel)) {
          out << QString("%1 bar of \"%2\" (%3x%4): %5 at %6 of its end, the panel is %7")
                     .arg(vertical ? "vertical" : "horizontal", area)
                     .arg(image.width()).arg(image.height())
                     .arg(QColor(pixel).name()).arg(a).arg(panel.name());
          found = true;
        }
      }
    }
  }
  return out;
}

}  // namespace trevalin::testing
