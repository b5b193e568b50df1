/*
 * Paints the run world into the widget inside a white rounded frame that also clips everything:
 * patch grids first, then fills, dots and trails through the TrailRaster, stamps, writings,
 * turtles and, last, legends, so each layer covers the ones before it. Grid images and turned icon
 * pictures are cached: grids by grid pointer and change count, pictures by source image, device
 * size and whole degree. worldChanged throttles repaints with a single-shot timer whose delay
 * grows with how long the last paint took, and paintEvent records that duration. Pictures come
 * from an asset bundle, loaded once by the fixed path list below.
 */
#include "app/widgets/world/turtle_canvas.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "app/data/image_catalog.h"
#include "app/platform/asset_bundle.h"
#include "app/theme.h"
#include "app/widgets/visible_text.h"

namespace trevalin {
namespace {

namespace img = images;

// Every picture the canvas may draw; load tries exactly these paths and assetPaths hands out the
// same list.
constexpr std::array<std::string_view, 32> kCanvasPictures = {
    img::kTortugaIcono, img::kTortugaIconoAzul, img::kTortugaIconoRosa, img::kTortugaIconoVerde,
    img::kTortugaIconoNegra, img::kTortugaIconoBlanca,
    img::kLoboIcono, img::kLoboIconoCafe, img::kLoboIconoCeleste, img::kLoboIconoGris,
    img::kLoboIconoNegro,
    img::kObejaIcono, img::kObejaIconoBlanca, img::kObejaIconoCafe, img::kObejaIconoCaqui,
    img::kObejaIconoCeleste, img::kObejaIconoGris, img::kObejaIconoRosa,
    img::kAbejaIcono, img::kHormigaIcono, img::kAveIcono, img::kArbolIconoA,
    img::kCamionIconoA, img::kVehiculoIconoA, img::kHumanoIconoHombre, img::kHumanoIconoMujer,
    img::kPcComputadoraAmarilla, img::kPcComputadoraAzul, img::kPcComputadoraNegra,
    img::kPcComputadoraVerde, img::kServidorComputadora, img::kHuellaIconoStamp};

template <std::size_t N>
std::string_view bySeed(const std::array<std::string_view, N>& pictures, std::uint32_t seed) {
  // The same seed always gets the same picture: seed 7 over 4 pictures gives index 3.
  return pictures[seed % N];
}

// QColor::fromRgba reads the value as 0xAARRGGBB, so the top byte is the alpha.
QColor argb(std::uint32_t value) { return QColor::fromRgba(value); }

QPointF at(const WorldTransform& to, double x, double y) {
  const CanvasPoint c = to.toCanvas(x, y);
  return {c.x, c.y};
}
QPointF at(const WorldTransform& to, const TurtlePoint& point) { return at(to, point.x, point.y); }

// Positions with NaN or infinity are skipped before drawing stamps, writings and turtles.
bool finite(const TurtlePoint& point) { return std::isfinite(point.x) && std::isfinite(point.y); }

// Device pixels per logical unit of the painter (2 on a doubled screen or capture).
double deviceScale(const QPainter& p) {
  const QTransform& t = p.deviceTransform();
  // The length of the transform's first column is the x scale even under rotation: a plain
  // scale(2, 2) gives m11 = 2, m12 = 0, so 2.
  const double scale = std::sqrt(t.m11() * t.m11() + t.m12() * t.m12());
  return scale > 0 && std::isfinite(scale) ? scale : 1.0;
}

// A degree turn as a whole degree in [0, 360); what is no number turns nothing.
int wholeDegrees(double degrees) {
  if (!std::isfinite(degrees)) return 0;
  // Example: -90 gives fmod -90, then 270; 359.6 rounds to 360 and the final modulo makes it 0, so
  // a cached picture serves every turn that rounds alike.
  double d = std::fmod(degrees, 360.0);
  if (d < 0) d += 360.0;
  return static_cast<int>(std::lround(d)) % 360;
}

}  // namespace

// No shape counts as "turtle"; the returned flag says whether the picture turns with the heading,
// which paintTurtles reads.
TurtleIcon _iconFor(const std::optional<std::string>& shape, std::uint32_t seed) {
  using K = TurtleIcon::Kind;
  const std::string name = shape.value_or("turtle");
  if (name == "point") return {K::point, {}, false};
  if (name == "flecha") return {K::arrow, {}, true};
  if (name == "wolf") return {K::picture, bySeed(img::kWolfPictures, seed), false};
  if (name == "sheep") return {K::picture, bySeed(img::kSheepPictures, seed), false};
  if (name == "bee") return {K::picture, img::kAbejaIcono, true};
  if (name == "ant") return {K::picture, img::kHormigaIcono, true};
  if (name == "bird") return {K::picture, img::kAveIcono, true};
  if (name == "arbol") return {K::picture, img::kArbolIconoA, false};
  if (name == "vehiculo") return {K::picture, bySeed(img::kVehiclePictures, seed), true};
  if (name == "persona") return {K::picture, bySeed(img::kPersonPictures, seed), false};
  if (name == "computadora") return {K::picture, bySeed(img::kComputerPictures, seed), false};
  if (name == "servidor") return {K::picture, img::kServidorComputadora, false};
  // "turtle" turns with its heading; a name the canvas does not know stands upright.
  return {K::picture, bySeed(img::kTurtlePictures, seed), name == "turtle"};
}

std::span<const std::string_view> TurtlePictures::assetPaths() { return kCanvasPictures; }

std::shared_ptr<TurtlePictures> TurtlePictures::load(platform::AssetBundle* assets) {
  auto pictures = std::make_shared<TurtlePictures>();
  // Without a bundle the set stays empty, and find then answers null, so icons and stamps are just
  // not drawn.
  if (!assets) return pictures;
  for (const std::string_view path : kCanvasPictures) {
    const std::string file = assets->filePath(std::string(path));
    QImage image;
    // A path the bundle cannot resolve or an image that fails to load is skipped, leaving that
    // picture absent rather than failing the load.
    if (file.empty() || !image.load(QString::fromStdString(file))) continue;
    pictures->insert(path, std::move(image));
  }
  return pictures;
}

void TurtlePictures::insert(std::string_view path, QImage image) {
  if (image.isNull()) return;
  // Null images are never stored; a second insert for a path replaces the first, and every stored
  // picture is converted to premultiplied ARGB32.
  images_.insert_or_assign(std::string(path), image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

const QImage* TurtlePictures::find(std::string_view path) const {
  const auto it = images_.find(path);
  return it == images_.end() ? nullptr : &it->second;
}

QString legendBoundText(double value) {
  // Bounds print whole values without decimals and others with one, for example 3.14 as "3.1"; the
  // buffer fits the widest %.0f of a double, which runs to 309 digits.
  if (std::isnan(value)) return QStringLiteral("NaN");
  if (std::isinf(value)) return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
  char text[400];
  const bool whole = value == std::round(value);
  std::snprintf(text, sizeof text, whole ? "%.0f" : "%.1f", value);
  QString result = QString::fromLatin1(text);
  // Negative zero is whole and prints as "-0", which is shown as "0".
  if (result == QLatin1String("-0")) result = QStringLiteral("0");
  return result;
}

TurtleCanvas::TurtleCanvas(mini_python::RunWorldPtr world, std::shared_ptr<const TurtlePictures> pictures,
                           std::optional<int> height, QWidget* parent)
    : QWidget(parent), world_(std::move(world)), pictures_(std::move(pictures)), height_(height) {
  // The rounded frame leaves the corners unpainted, so the widget does not claim to cover every
  // pixel.
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  // worldChanged starts this timer when a repaint must wait; the timeout only asks for an update.
  frame_.setSingleShot(true);
  frame_.setTimerType(Qt::PreciseTimer);
  connect(&frame_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
  if (height_) {
    setFixedHeight(*height_);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  } else {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  }
}

QSize TurtleCanvas::sizeHint() const { return QSize(320, height_.value_or(320)); }

void TurtleCanvas::worldChanged() {
  // A pending timer already covers this change, so calls while it runs are merged into one
  // repaint.
  if (frame_.isActive()) return;
  // The gap is kIdleShare times the last paint's duration, kept between kFrameIntervalMs and
  // kLongestGapMs; before the first paint the elapsed time counts as the whole gap, so the first
  // change repaints at once. Example: a 20 ms gap with 5 ms elapsed starts the timer for 15 ms.
  const double gapMs = std::clamp<double>(kIdleShare * lastPaintMs_, kFrameIntervalMs, kLongestGapMs);
  const double sinceMs = sinceLastPaint_.isValid() ? static_cast<double>(sinceLastPaint_.nsecsElapsed()) / 1e6 : gapMs;
  if (sinceMs >= gapMs) {
    update();
  } else {
    frame_.start(static_cast<int>(std::ceil(gapMs - sinceMs)));
  }
}

void TurtleCanvas::paintEvent(QPaintEvent*) {
  QElapsedTimer clock;
  clock.start();
  {
    QPainter p(this);
    paintCanvas(p, QSizeF(size()));
  }
  lastPaintMs_ = static_cast<double>(clock.nsecsElapsed()) / 1e6;
  sinceLastPaint_.start();
}

void TurtleCanvas::paintCanvas(QPainter& p, const QSizeF& size) {
  const WorldTransform to(size.width(), size.height());
  // Save and restore keep the caller's clip and hints; with no world or an invalid transform only
  // the white frame is drawn.
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  QPainterPath frame;
  frame.addRoundedRect(QRectF(QPointF(0, 0), size), kCornerRadius, kCornerRadius);
  p.fillPath(frame, Qt::white);
  p.setClipPath(frame);
  if (world_ && to.valid()) {
    if (!world_->patchGrids.empty()) paintGrids(p, to);
    paintTrails(p, to, frame);
    paintStamps(p, to);
    paintWritings(p, to, size);
    paintTurtles(p, to);
    paintLegends(p, size);
  }
  p.restore();
}

const QImage& TurtleCanvas::gridImage(std::size_t index, const std::shared_ptr<PatchGrid>& grid) {
  // paintGrids already sizes the cache, but this keeps a direct call with a new index in bounds.
  if (gridImages_.size() <= index) gridImages_.resize(index + 1);
  GridImage& cached = gridImages_[index];
  // A cached image is reused only for the same grid object with an unchanged change count;
  // anything else rebuilds it and bumps gridImageBuilds_.
  if (cached.grid == grid && cached.changeCount == grid->changeCount()) return cached.image;
  const int rows = grid->rows();
  const int cols = grid->cols();
  QImage image(cols, rows, QImage::Format_ARGB32);
  // Row 0 is the bottom row of the world: the last line of the image.
  for (int r = 0; r < rows; ++r) {
    // With 3 rows, world row 0 goes to scanline 2 and row 2 to scanline 0.
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(rows - 1 - r));
    for (int c = 0; c < cols; ++c) line[c] = grid->colorAt(r, c);
  }
  cached = {grid, grid->changeCount(), std::move(image)};
  ++gridImageBuilds_;
  return cached.image;
}

void TurtleCanvas::paintGrids(QPainter& p, const WorldTransform& to) {
  const auto& grids = world_->patchGrids;
  // Shrinking drops cached images of grids that are gone.
  gridImages_.resize(grids.size());
  // World y points up and canvas y down, so the world's top-left corner (-half, half) maps to the
  // square's top-left.
  const QRectF square(at(to, -WorldTransform::kWorldHalf, WorldTransform::kWorldHalf),
                      at(to, WorldTransform::kWorldHalf, -WorldTransform::kWorldHalf));
  p.save();
  // Plain rectangles: no anti-aliasing and no smoothing, so patches meet without seams.
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setRenderHint(QPainter::SmoothPixmapTransform, false);
  for (std::size_t i = 0; i < grids.size(); ++i) {
    if (!grids[i]) continue;
    // Each grid is stretched over the whole world square, later grids over earlier ones.
    p.drawImage(square, gridImage(i, grids[i]));
  }
  p.restore();
}

void TurtleCanvas::paintTrails(QPainter& p, const WorldTransform& to, const QPainterPath& frame) {
  // The painter's device scale lets the raster keep its images at device resolution.
  trails_.paint(p, to, frame, deviceScale(p), world_->turtles);
}

const QImage& TurtleCanvas::turnedPicture(const QImage& picture, double side, int degrees, double scale) const {
  const int deviceSide = std::max(1, static_cast<int>(std::lround(side * scale)));
  const IconKey key{picture.cacheKey(), deviceSide, degrees};
  if (const auto it = turnedPictures_.find(key); it != turnedPictures_.end()) return it->second;
  // The cache is emptied in one go when it reaches kMaxTurnedPictures, rather than evicting single
  // entries.
  if (turnedPictures_.size() >= kMaxTurnedPictures) turnedPictures_.clear();
  const QImage fitted = picture.scaled(deviceSide, deviceSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  // A turned square needs its diagonal plus a margin: side 20 gives ceil(28.28) + 2 = 31; an
  // unturned picture keeps its side.
  const int box = degrees == 0 ? deviceSide : static_cast<int>(std::ceil(deviceSide * std::numbers::sqrt2)) + 2;
  QImage turned(box, box, QImage::Format_ARGB32_Premultiplied);
  turned.fill(Qt::transparent);
  {
    QPainter ip(&turned);
    ip.setRenderHint(QPainter::SmoothPixmapTransform, true);
    ip.translate(box / 2.0, box / 2.0);
    if (degrees != 0) ip.rotate(degrees);
    ip.drawImage(QPointF(-deviceSide / 2.0, -deviceSide / 2.0), fitted);
  }
  // With the device pixel ratio set, the image is laid out at box / scale logical units, one image
  // pixel per device pixel.
  turned.setDevicePixelRatio(scale);
  return turnedPictures_.emplace(key, std::move(turned)).first->second;
}

void TurtleCanvas::_drawRotatedIcon(QPainter& p, const QImage& picture, QPointF centre, double side,
                                    double degrees) const {
  const double scale = deviceScale(p);
  const QImage& turned = turnedPicture(picture, side, wholeDegrees(degrees), scale);
  // Half the turned box in logical units, so the box's centre, which is the picture's centre,
  // lands on `centre`.
  const double half = turned.width() / scale / 2;
  // The picture is already at device size: a plain copy, no filtering per frame.
  p.save();
  p.setRenderHint(QPainter::SmoothPixmapTransform, false);
  p.drawImage(QPointF(centre.x() - half, centre.y() - half), turned);
  p.restore();
}

void TurtleCanvas::paintStamps(QPainter& p, const WorldTransform& to) const {
  // Without the footprint picture no stamp is drawn; each stamp turns by its own recorded heading.
  const QImage* stamp = pictures_ ? pictures_->find(img::kHuellaIconoStamp) : nullptr;
  if (!stamp) return;
  for (const auto& turtle : world_->turtles)
    for (const TurtleStamp& s : turtle->stamps())
      if (finite(s.position)) _drawRotatedIcon(p, *stamp, at(to, s.position), kStampSide, s.heading);
}

void TurtleCanvas::paintWritings(QPainter& p, const WorldTransform& to, const QSizeF& size) const {
  p.save();
  const QFont font = makeFont(QString::fromLatin1(kInterfaceFamily), 700, 12);
  p.setFont(font);
  // Lines of a writing stand as far apart as Qt sets the lines of one text.
  const QFontMetricsF metrics(font);
  const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip;
  // The line step is how much a second line adds to the text's height, at least 1.
  const double step = std::max(1.0, metrics.boundingRect(QRectF(), flags, QStringLiteral("x\nx")).height() -
                                        metrics.boundingRect(QRectF(), flags, QStringLiteral("x")).height());
  // Rows a writing can show at most (one more for the one cut by the edge).
  const auto rowsInSight = static_cast<std::size_t>(std::ceil(size.height() / step)) + 1;
  for (const auto& turtle : world_->turtles) {
    for (const TurtleWriting& w : turtle->writings()) {
      if (!finite(w.position)) continue;
      // The text's corner sits 4 right of and 10 above the writing's position.
      const QPointF corner = at(to, w.position) + QPointF(4, -10);
      // The text runs right and down from its corner.
      if (corner.x() >= size.width() || corner.y() >= size.height()) continue;
      // What a line can show from its start to the right edge (kWritingReach).
      const double reach = size.width() - std::max(corner.x(), -kWritingReach * size.width());
      const std::size_t columns = visible_text::unitsFor(reach);
      // The text is read no further than the rows in sight could show, so a line longer than
      // that hides the lines after it.
      const std::size_t budget = rowsInSight * (columns + 1);
      const std::u16string_view text(w.text);
      p.setPen(argb(w.colorHex));
      std::size_t at = 0;
      for (std::size_t line = 0; at <= text.size(); ++line) {
        const double top = corner.y() + static_cast<double>(line) * step;
        if (top >= size.height()) break;
        // Once `at` passes the budget, the search window is empty, so the line ends there and the
        // loop stops.
        const std::size_t look = std::min(text.size() - at, budget - std::min(budget, at));
        const std::size_t found = text.substr(at, look).find(u'\n');
        const std::size_t end = found == std::u16string_view::npos ? at + look : at + found;
        // Lines wholly above the canvas are skipped but still advance `at`.
        if (top + step > 0) {
          const std::u16string_view shown = visible_text::start(text.substr(at, end - at), reach);
          p.drawText(QRectF(QPointF(corner.x(), top), QSizeF(0, 0)), flags,
                     QString::fromUtf16(shown.data(), static_cast<qsizetype>(shown.size())));
        }
        if (found == std::u16string_view::npos) break;
        at = end + 1;
      }
    }
  }
  p.restore();
}

void TurtleCanvas::paintTurtles(QPainter& p, const WorldTransform& to) const {
  p.save();
  p.setPen(Qt::NoPen);
  for (const auto& turtle : world_->turtles) {
    // Hidden turtles and turtles at a non-finite position are not drawn.
    if (!turtle->visible() || !finite(turtle->position())) continue;
    const QPointF centre = at(to, turtle->position());
    const double heading = turtle->heading();
    const TurtleIcon icon = _iconFor(turtle->shape(), turtle->iconSeed());
    switch (icon.kind) {
      case TurtleIcon::Kind::point: {
        // A point is a square filled in the turtle's colour, sized from its pen width.
        const double side = turtle->penWidth() * kPenWidthFactor;
        p.fillRect(QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side), argb(turtle->colorHex()));
        break;
      }
      case TurtleIcon::Kind::arrow: {
        const double h = heading * std::numbers::pi / 180;
        // Heading 0 gives d = (0, -1), up on the canvas, and heading 90 gives (1, 0), right, so
        // headings turn clockwise from up; n is square to d.
        const QPointF d(std::sin(h), -std::cos(h));
        const QPointF n(std::cos(h), std::sin(h));
        const QPointF base = centre - 6.4 * d;
        // The tip lies 9.6 ahead of the centre and the base 6.4 behind it, 5 to either side.
        const QPointF corners[] = {centre + 9.6 * d, base + 5 * n, base - 5 * n};
        p.setBrush(argb(turtle->colorHex()));
        p.drawPolygon(corners, 3);
        break;
      }
      case TurtleIcon::Kind::picture: {
        const QImage* picture = pictures_ ? pictures_->find(icon.path) : nullptr;
        // A missing picture draws nothing; a picture that does not turn is drawn at 0 degrees.
        if (picture) _drawRotatedIcon(p, *picture, centre, kIconSide, icon.turns ? heading : 0);
        break;
      }
    }
  }
  p.restore();
}

void TurtleCanvas::paintLegends(QPainter& p, const QSizeF& size) const {
  constexpr double kBarWidth = 120, kBarHeight = 10, kPadH = 8, kPadV = 6, kGap = 4;
  const QFont labelFont = makeFont(QString::fromLatin1(kInterfaceFamily), 700, 11);
  const QFont boundFont = makeFont(QString::fromLatin1(kInterfaceFamily), 400, 9);
  const QFontMetricsF labelMetrics(labelFont), boundMetrics(boundFont);

  struct Box {
    const PatchLegend* legend;
    QString label;
    double contentWidth;
  };
  std::vector<Box> boxes;
  // Only grids with a legend get a box; the label is cut to the canvas width, and the box is as
  // wide as the wider of bar and label.
  for (const auto& grid : world_->patchGrids) {
    if (!grid || !grid->legend()) continue;
    const QString label = visible_text::shown(grid->legend()->label, size.width());
    boxes.push_back({&*grid->legend(), label, std::max(kBarWidth, labelMetrics.horizontalAdvance(label))});
  }
  if (boxes.empty()) return;
  const double boxHeight =
      kPadV + labelMetrics.height() + 4 + kBarHeight + 2 + boundMetrics.height() + kPadV;
  // Boxes stack upward from 8 above the bottom edge: two boxes of height H start at height - 8 -
  // (2H + 4). The list is known not to be empty here.
  double y = size.height() - 8 - (boxHeight * static_cast<double>(boxes.size()) +
                                  kGap * static_cast<double>(boxes.size() - 1));
  p.save();
  for (const Box& box : boxes) {
    const QRectF frame(8, y, box.contentWidth + 2 * kPadH, boxHeight);
    QPainterPath background;
    background.addRoundedRect(frame, 8, 8);
    // The box background is black at 55% opacity.
    p.fillPath(background, QColor(0, 0, 0, static_cast<int>(std::lround(0.55 * 255))));

    double top = y + kPadV;
    const double left = frame.left() + kPadH;
    p.setFont(labelFont);
    p.setPen(Qt::white);
    p.drawText(QRectF(left, top, box.contentWidth, labelMetrics.height()), Qt::AlignLeft | Qt::AlignTop, box.label);
    top += labelMetrics.height() + 4;

    QLinearGradient heat(left, 0, left + kBarWidth, 0);
    heat.setColorAt(0, QColor::fromRgba(0xFF143CDC));
    heat.setColorAt(0.5, Qt::white);
    heat.setColorAt(1, QColor::fromRgba(0xFFDC1E14));
    QPainterPath bar;
    bar.addRoundedRect(QRectF(left, top, kBarWidth, kBarHeight), 4, 4);
    p.fillPath(bar, heat);
    top += kBarHeight + 2;

    p.setFont(boundFont);
    p.setPen(QColor(255, 255, 255, static_cast<int>(std::lround(0.70 * 255))));
    const QRectF row(left, top, kBarWidth, boundMetrics.height());
    // The grid legend's minimum is printed under the bar's left end and its maximum under its
    // right end.
    p.drawText(row, Qt::AlignLeft | Qt::AlignTop, legendBoundText(box.legend->min));
    p.drawText(row, Qt::AlignRight | Qt::AlignTop, legendBoundText(box.legend->max));
    y += boxHeight + kGap;
  }
  p.restore();
}

}  // namespace trevalin
