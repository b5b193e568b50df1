// What a paint costs, counted rather than timed: the code units of the text items a painter
// is handed (a device that draws nothing and counts them), and the largest single allocation
// made while a piece of code runs (the sanitizer's allocation hooks; only the sanitizer build,
// the one the tests run in, can count it).
#pragma once

#include <QPaintDevice>
#include <QPaintEngine>
#include <QSize>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#if defined(__SANITIZE_ADDRESS__)
// From the sanitizer runtime (GCC ships the library but not this header).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, std::size_t),
                                                         void (*onFree)(const volatile void*));
#endif

namespace trevalin::testing {

class GlyphCounter : public QPaintDevice {
 public:
  explicit GlyphCounter(QSize size) : size_(size) {}
  QPaintEngine* paintEngine() const override { return &engine_; }
  // Code units of every text item drawn on this device so far.
  std::uint64_t units() const { return engine_.units; }

 protected:
  int metric(PaintDeviceMetric metric) const override {
    switch (metric) {
      case PdmWidth: return size_.width();
      case PdmHeight: return size_.height();
      case PdmWidthMM: return size_.width() * 254 / 960;
      case PdmHeightMM: return size_.height() * 254 / 960;
      case PdmNumColors: return 0x7FFFFFFF;
      case PdmDepth: return 32;
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY: return 96;
      case PdmDevicePixelRatio: return 1;
      case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
      default: return 0;
    }
  }

 private:
  struct Engine : QPaintEngine {
    Engine() : QPaintEngine(AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawTextItem(const QPointF&, const QTextItem& item) override {
      units += static_cast<std::uint64_t>(item.text().size());
    }
    Type type() const override { return User; }
    std::uint64_t units = 0;
  };
  mutable Engine engine_;
  QSize size_;
};

#if defined(__SANITIZE_ADDRESS__)
namespace largest_allocation {
inline std::atomic<bool> counting{false};
inline std::atomic<std::size_t> largest{0};
inline void onMalloc(const volatile void*, std::size_t size) {
  if (!counting.load(std::memory_order_relaxed)) return;
  std::size_t seen = largest.load(std::memory_order_relaxed);
  while (size > seen && !largest.compare_exchange_weak(seen, size)) {
  }
}
inline void onFree(const volatile void*) {}
}  // namespace largest_allocation
#endif

// The largest block allocated while `run` runs; none outside the sanitizer build.
inline std::optional<std::size_t> largestAllocationOf(const std::function<void()>& run) {
#if defined(__SANITIZE_ADDRESS__)
  namespace la = largest_allocation;
  static const bool installed = __sanitizer_install_malloc_and_free_hooks(la::onMalloc, la::onFree) != 0;
  if (!installed) return std::nullopt;
  la::largest = 0;
  la::counting = true;
  run();
  la::counting = false;
  return la::largest.load();
#else
  run();
  return std::nullopt;
#endif
}

}  // namespace trevalin::testing
