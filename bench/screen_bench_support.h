// What the benchmarks that drive the real workspace screen share: a processor clock for this
// thread, a paint counter to hang on a widget, and placed blocks built from their templates.
#pragma once

#include <QEvent>
#include <QObject>
#include <ctime>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/models/models.h"

namespace trevalin::bench {

// This thread's processor time in milliseconds: steadier than wall time on a loaded machine.
inline double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Counts the paints of the widget it filters.
class PaintCounter : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

inline BlockDefPtr def(const std::string& templateText, std::size_t slots, std::string category) {
  auto d = std::make_shared<BlockDef>();
  d->templateText = templateText;
  d->slots.resize(slots);
  d->isContainer = templateText.ends_with(':');
  d->category = std::move(category);
  return d;
}

inline PlacedBlockPtr block(const std::string& templateText, std::vector<std::string> holes, std::string category,
                            std::vector<PlacedBlockPtr> children = {}) {
  auto b = PlacedBlock::create(def(templateText, holes.size(), std::move(category)));
  for (std::size_t i = 0; i < holes.size(); ++i) b->values[i] = holes[i];
  *b->children = std::move(children);
  return b;
}

}  // namespace trevalin::bench
