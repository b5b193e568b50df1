/*
 * Implements the experiment dialog, which runs the program many times while varying one slider
 * parameter and shows the results as a table. Field text is copied into the state's form by
 * `readFields`, checked by `checkExperimentForm`, and handed to `runParameterSweep`. The sweep's
 * progress and finish callbacks reach the state only through the weak `_alive` pointer; the state
 * then calls its redraw hook. The panel merges redraw calls into one queued `sync`, which shows
 * the page for the current phase, refreshes texts and the table, and emits `contentChanged` so the
 * dialog can re-place the panel. The panel owns the state and closes it on destruction, which
 * drops any sweep still running.
 */
#include "app/widgets/world/experiment_panel.h"

#include <QFontMetricsF>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPaintEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>

#include "app/engine/mini_python/number_reader.h"
#include "app/engine/mini_python/text.h"
#include "app/theme.h"
#include "app/widgets/world/data_export.h"
#include "app/widgets/world/panel_icons.h"
#include "app/widgets/pictograms.h"
#include "app/widgets/plain_text_block.h"
#include "app/widgets/drag_scroller.h"
#include "app/widgets/scroll_bars.h"

namespace trevalin {
namespace {

using mini_python::readIntText;
using mini_python::readRealText;
using mini_python::trimWhiteSpace;
using mini_python::utf16ToUtf8;
namespace msg = experiment_messages;

// Reads the trimmed text as a whole number and gives none when it is unreadable or below 1, so
// "0", "-3" and blank text all fail, while " 12 " gives 12.
std::optional<std::int64_t> positiveWhole(std::u16string_view text) {
  const auto value = readIntText(trimWhiteSpace(text));
  if (!value || *value < 1) return std::nullopt;
  return value;
}

// Opacity 0..1 becomes alpha 0..255 with rounding; for example 0.54 gives 137.7, which rounds to
// 138.
QColor white(double opacity) { return QColor(255, 255, 255, static_cast<int>(std::lround(opacity * 255))); }
QFont mono(double size, int weight = 500) { return makeFont(kCodeFamily, weight, size); }
// Writes alpha as its 0..255 integer, so white(0.54) becomes "rgba(255,255,255,138)".
QString css(const QColor& c) { return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha()); }

const QColor kBox = QColor::fromRgba(kConsolePanelColor);
const QColor kGreen = QColor::fromRgba(0xFF7CB342);
const QColor kErrorRed = QColor::fromRgba(0xFFFF4B4B);

constexpr const char* kExplanation =
    "Corre tu programa varias veces variando UN parámetro que ya declaraste con slider(\"nombre\", min, max, "
    "inicial), y junta el resultado de cada corrida en una tabla. El nombre, mínimo y máximo de acá abajo deben "
    "coincidir EXACTO con los que usa tu bloque slider(...).";

// The bar of the running phase: 8 high, rounded ends, filled to a fraction.
class ProgressBar : public QWidget {
 public:
  // A height of 8 with the corner radius 4 used in the paint makes both ends half circles.
  explicit ProgressBar(QWidget* parent) : QWidget(parent) { setFixedHeight(8); }
  // The clamp keeps the green fill between zero and the full track width.
  void setFraction(double fraction) {
    fraction_ = std::clamp(fraction, 0.0, 1.0);
    update();
  }

 protected:
  // The faint track is drawn over the whole widget, then the green fill from the left edge.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(white(0.12));
    p.drawRoundedRect(QRectF(rect()), 4, 4);
    if (fraction_ <= 0) return;
    p.setBrush(kGreen);
    // For example, a width of 300 and a fraction of 0.25 give a green part 75 wide.
    p.drawRoundedRect(QRectF(0, 0, width() * fraction_, height()), 4, 4);
  }

 private:
  double fraction_ = 0;
};

}  // namespace

// ---- form checks ---------------------------------------------------------------------------

std::variant<ExperimentSettings, std::string> checkExperimentForm(const ExperimentForm& form) {
  // The checks run in a fixed order and only the first failure's message is returned, so a form
  // with a blank name and a bad range reports only the name.
  ExperimentSettings settings;
  // Text that is only spaces trims to empty and is reported as a missing name.
  settings.param = std::u16string(trimWhiteSpace(form.name));
  if (settings.param.empty()) return std::string(msg::kNoName);
  // `!(*max > *min)` rejects equal bounds, reversed bounds and NaN on either side, because every
  // comparison with NaN is false; min 5 with max 5 fails.
  const auto min = readRealText(trimWhiteSpace(form.min));
  const auto max = readRealText(trimWhiteSpace(form.max));
  // "Infinity" reads as a number but spans no range that values could be spread over.
  if (!min || !max || !std::isfinite(*min) || !std::isfinite(*max) || !(*max > *min))
    return std::string(msg::kBadRange);
  settings.min = *min;
  settings.max = *max;
  const auto points = positiveWhole(form.points);
  if (!points) return std::string(msg::kBadPoints);
  const auto runs = positiveWhole(form.runsPerValue);
  if (!runs) return std::string(msg::kBadRuns);
  const auto steps = positiveWhole(form.maxSteps);
  if (!steps) return std::string(msg::kBadSteps);
  // The run total that sweepRunTotal gives for the two counts is capped by msg::kMaxRuns, and is
  // checked only after both counts are known to be positive.
  if (sweepRunTotal(*points, *runs) > msg::kMaxRuns) return std::string(msg::kTooManyRuns);
  settings.points = *points;
  settings.runsPerValue = *runs;
  settings.maxSteps = *steps;
  return settings;
}

// ---- the state -----------------------------------------------------------------------------

ExperimentPanelState::ExperimentPanelState(BlockListPtr blocks, mini_python::RunDriver& driver, Hooks hooks)
    : blocks(std::move(blocks)), _driver(driver), _hooks(std::move(hooks)),
      _alive(std::make_shared<ExperimentPanelState*>(this)) {}

// The sweep task is dropped first, while the driver reference and hooks it may still touch are
// intact.
ExperimentPanelState::~ExperimentPanelState() { _sweep.reset(); }

// Redraws are dropped after close() or when no hook is set, so a closed panel gets no more syncs.
void ExperimentPanelState::redraw() {
  if (_shown && _hooks.redraw) _hooks.redraw();
}

// A second click while a sweep runs is ignored, so two sweeps never overlap.
void ExperimentPanelState::_start() {
  if (_phase == ExperimentPhase::running) return;
  auto checked = checkExperimentForm(_form);
  // On a form error the phase is left unchanged and only the message is stored for the next sync
  // to show.
  if (auto* error = std::get_if<std::string>(&checked)) {
    _error = *error;
    redraw();
    return;
  }
  const ExperimentSettings settings = std::get<ExperimentSettings>(std::move(checked));
  // The old error is cleared, so a later return to the form shows no stale message.
  _error.reset();
  _phase = ExperimentPhase::running;
  _cancelled = false;
  // Progress starts at zero of the estimated total, so the running page reads "Corrida 0 de N…"
  // before the driver reports anything.
  _done = 0;
  _total = sweepRunTotal(settings.points, settings.runsPerValue);
  redraw();

  // Callbacks hold only a weak pointer; once this state is gone, lock fails, isCancelled reports
  // true so the sweep stops, and progress and results are ignored.
  std::weak_ptr<ExperimentPanelState*> alive = _alive;
  mini_python::SweepRequest request;
  request.isCancelled = [alive] {
    const auto self = alive.lock();
    return !self || (*self)->_cancelled;
  };
  request.maxSteps = settings.maxSteps;
  // The driver's counts overwrite the estimate, so the total shown can change while the sweep
  // runs.
  request.onProgress = [alive](std::int64_t done, std::int64_t total) {
    if (const auto self = alive.lock()) {
      (*self)->_done = done;
      (*self)->_total = total;
      (*self)->redraw();
    }
  };
  request.param = settings.param;
  request.runsPerValue = settings.runsPerValue;
  request.max = settings.max;
  request.min = settings.min;
  request.points = settings.points;
  request.program = blocks;
  // `_sweep` keeps the task handle; assigning it drops any handle held from an earlier sweep.
  _sweep = mini_python::runParameterSweep(_driver, std::move(request), [alive](std::vector<ExperimentRow> rows) {
    if (const auto self = alive.lock()) (*self)->finish(std::move(rows));
  });
}

// When the panel was closed, the rows are thrown away and the phase stays as it was.
void ExperimentPanelState::finish(std::vector<ExperimentRow> rows) {
  if (!_shown) return;
  _rows = std::move(rows);
  _phase = ExperimentPhase::results;
  // The task has ended; dropping it is posted, as this runs inside its own result callback.
  _driver.post([alive = std::weak_ptr<ExperimentPanelState*>(_alive)] {
    // The reset happens only if the task reports finished and no new sweep is running; a `_start`
    // that ran before this post would otherwise lose its new task.
    if (const auto self = alive.lock(); self && (*self)->_sweep && (*self)->_sweep->finished() &&
                                        (*self)->_phase != ExperimentPhase::running)
      (*self)->_sweep.reset();
  });
  redraw();
}

void ExperimentPanelState::_cancel() {
  if (_phase != ExperimentPhase::running) return;
  // The flag is set before the task is told, so isCancelled answers true at once and the next sync
  // disables Cancel; the phase stays running until finish arrives.
  _cancelled = true;
  redraw();
  if (_sweep) _sweep->cancel();
}

// The names are derived from the stored rows on each call and are not cached.
std::vector<std::u16string> ExperimentPanelState::_monitorNames() const { return experimentMonitorNames(_rows); }

// Without a save hook, export does nothing.
void ExperimentPanelState::_exportCsv() {
  if (!_hooks.save) return;
  // The parameter name goes into the CSV as the trimmed form text, converted to UTF-8.
  const std::string name = utf16ToUtf8(trimWhiteSpace(_form.name));
  _hooks.save(buildExperimentCsv(name, _rows), experimentCsvFileName(exportTimestamp()));
}

// Only the results phase can go back to the form; the field edits keep their texts, so a new
// experiment starts from the last settings.
void ExperimentPanelState::newExperiment() {
  if (_phase != ExperimentPhase::results) return;
  _phase = ExperimentPhase::form;
  redraw();
}

// After close(), redraw and finish do nothing, and the running task is dropped.
void ExperimentPanelState::close() {
  _shown = false;
  _sweep.reset();
}

// For example, done 3 and total 10 give "Corrida 3 de 10…".
std::string ExperimentPanelState::progressText() const {
  return "Corrida " + std::to_string(_done) + " de " + std::to_string(_total) + "…";
}

// A zero total gives 0 instead of dividing; 3 of 12 gives 0.25.
double ExperimentPanelState::progressFraction() const {
  return _total > 0 ? static_cast<double>(_done) / static_cast<double>(_total) : 0.0;
}

std::string ExperimentPanelState::rowCountText() const { return std::to_string(_rows.size()) + " corridas"; }

// ---- the table -----------------------------------------------------------------------------

namespace {
// The padding on each side of a cell, and the height of the header line and of each data line.
constexpr double kCellPadH = 10, kLineHeight = 24;
}

ExperimentTable::ExperimentTable(QWidget* parent) : QWidget(parent) {
  setFont(mono(11));
  // A fixed policy keeps the table at its own size, and the sideways scroll area scrolls it when
  // it is wider.
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Headers are the fixed columns followed by one per monitor name; each line is built from the same
// names, so its cells line up with the headers.
void ExperimentTable::setRows(const std::vector<ExperimentRow>& rows) {
  const std::vector<std::u16string> names = experimentMonitorNames(rows);
  headers_.clear();
  for (const char* header : kExperimentTableHeaders) headers_.push_back(QString::fromUtf8(header));
  for (const auto& name : names) headers_.push_back(QString::fromStdU16String(name));
  lines_.clear();
  for (const ExperimentRow& row : rows) {
    std::vector<QString> line;
    for (const std::string& cell : experimentTableLine(row, names)) line.push_back(QString::fromStdString(cell));
    lines_.push_back(std::move(line));
  }
  const QFontMetricsF metrics(font());
  columnWidths_.assign(headers_.size(), 0);
  for (std::size_t c = 0; c < headers_.size(); ++c) {
    double widest = metrics.horizontalAdvance(headers_[c]);
    // This relies on every line having one cell per header.
    for (const auto& line : lines_) widest = std::max(widest, metrics.horizontalAdvance(line[c]));
    // The widest text is capped at 240, rounded up, then padded on both sides: 97.3 gives 98 + 20
    // = 118, and 300 gives 260, with paint eliding the overflow.
    columnWidths_[c] = std::ceil(std::min(widest, 240.0)) + 2 * kCellPadH;
  }
  updateGeometry();
  // The scroll area holding the table does not resize it, so the table sets its own size here.
  resize(sizeHint());
  update();
}

QSize ExperimentTable::sizeHint() const {
  double width = 0;
  for (const double w : columnWidths_) width += w;
  // One header line plus one line per row; 5 rows give 6 × 24 = 144.
  return QSize(static_cast<int>(std::ceil(width)), static_cast<int>((lines_.size() + 1) * kLineHeight));
}

void ExperimentTable::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  const QFontMetricsF metrics(font());
  p.fillRect(QRectF(0, 0, width(), kLineHeight), white(0.06));
  const auto paintLine = [&](const std::vector<QString>& cells, double y, const QColor& color) {
    double x = 0;
    p.setPen(color);
    // Stops at whichever is shorter, the cells or the column widths, so a short line never indexes
    // past them.
    for (std::size_t c = 0; c < cells.size() && c < columnWidths_.size(); ++c) {
      const QRectF cell(x + kCellPadH, y, columnWidths_[c] - 2 * kCellPadH, kLineHeight);
      p.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter, metrics.elidedText(cells[c], Qt::ElideRight, cell.width()));
      x += columnWidths_[c];
    }
  };
  paintLine(headers_, 0, white(0.7));
  // Only rows touching the exposed rectangle are painted, plus one extra row each way; row i sits
  // at (i+1)×24 below the header. Top 100 and bottom 200 give first 3 and last min(n, 9).
  const int first = std::max(0, static_cast<int>(event->rect().top() / kLineHeight) - 1);
  const int last = std::min(static_cast<int>(lines_.size()), static_cast<int>(event->rect().bottom() / kLineHeight) + 1);
  for (int i = first; i < last; ++i) paintLine(lines_[static_cast<std::size_t>(i)], (i + 1) * kLineHeight, Qt::white);
}

// ---- the panel -----------------------------------------------------------------------------

namespace {

// A flat button in mono 12 with dim white text and a faint hover background.
QPushButton* textButton(const QString& label, const QIcon& icon, QWidget* parent) {
  auto* b = new QPushButton(icon, label, parent);
  b->setFlat(true);
  b->setFont(mono(12));
  b->setCursor(Qt::PointingHandCursor);
  b->setStyleSheet(QStringLiteral("QPushButton:flat { color: %1; padding: 4px 6px; }"
                                  "QPushButton:flat:hover { background: rgba(255,255,255,20); }")
                       .arg(css(white(0.54))));
  return b;
}

// Takes the theme's outlined role, then overrides its colours for the dark box.
QPushButton* outlinedButton(const QString& label, const QIcon& icon, QWidget* parent) {
  auto* b = new QPushButton(icon, label, parent);
  b->setProperty(kThemeRole, kRoleOutlined);
  b->setCursor(Qt::PointingHandCursor);
  // The theme's outlined colours are for light screens; this box is dark. The border is
  // opaque (white at 38 % over the box) so its rounded corners do not overlap visibly.
  b->setStyleSheet(QStringLiteral("QPushButton { color: %1; border-color: %2; padding: 10px 18px; }"
                                  "QPushButton:hover { background: rgba(255,255,255,20); }"
                                  "QPushButton:disabled { color: %3; border-color: %3; }")
                       .arg(css(white(0.87)), QStringLiteral("#7b7c78"), QStringLiteral("#55564f")));
  return b;
}

QLabel* plainLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  // Plain text format shows the text literally, so names from the user's program are never read as
  // markup.
  label->setTextFormat(Qt::PlainText);
  label->setFont(font);
  label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(css(color)));
  return label;
}

QFont floatingLabelFont() { return mono(11); }
QFont fieldTextFont() { return mono(13); }

// Returns the whole field and writes its line edit through `out`; this is how buildForm fills
// `fields_`.
QWidget* labelledField(const QString& label, const QString& hint, const std::u16string& text, QLineEdit** out,
                       QWidget* parent) {
  auto* field = new OutlinedField(label, hint, QString::fromStdU16String(text), parent);
  *out = field->edit();
  return field;
}

}  // namespace

// ---- one field ----------------------------------------------------------------------------

OutlinedField::OutlinedField(const QString& label, const QString& hint, const QString& text, QWidget* parent)
    : QWidget(parent), label_(label), hint_(hint) {
  setObjectName("outlinedField");
  edit_ = new QLineEdit(text, this);
  edit_->setFont(fieldTextFont());
  edit_->setFrame(false);
  edit_->setStyleSheet(QStringLiteral("QLineEdit { color: white; background: transparent; border: none;"
                                      " padding: 7px 0; }"));
  // The filter catches focus changes, which textChanged does not report, so follow() can float or
  // rest the label.
  edit_->installEventFilter(this);
  connect(edit_, &QLineEdit::textChanged, this, [this] { follow(); });
  follow();
}

// The label floats while the edit has focus or holds text; otherwise it rests where the text goes.
bool OutlinedField::labelFloats() const { return edit_->hasFocus() || !edit_->text().isEmpty(); }

// The border starts kLabelRoom down so a floating label can straddle its top edge; the 0.5 offsets
// put a 1-wide pen on pixel centres.
QRectF OutlinedField::borderRect() const { return QRectF(0.5, kLabelRoom + 0.5, width() - 1, height() - kLabelRoom - 1); }

QRectF OutlinedField::labelRect() const {
  return labelRectIn(QFontMetricsF(labelFloats() ? floatingLabelFont() : fieldTextFont(), this));
}

// The label's box for text measured by `metrics`: floating, centred on the top edge; resting,
// where the text goes. Never wider than the room between the side paddings.
QRectF OutlinedField::labelRectIn(const QFontMetricsF& metrics) const {
  const QRectF box = borderRect();
  // The room is clamped at zero, so a very narrow field gives a zero-width label rather than a
  // negative one.
  const double room = std::max(0.0, box.width() - 2 * kPaddingX);
  const double width = std::min(metrics.horizontalAdvance(label_), room);
  // A floating label is centred on kLabelRoom, which is the border's top edge; a resting label is
  // centred in the border box.
  const double top = labelFloats() ? kLabelRoom - metrics.height() / 2 : box.center().y() - metrics.height() / 2;
  return {static_cast<double>(kPaddingX), top, width, metrics.height()};
}

QSize OutlinedField::sizeHint() const {
  // The edit's width plus both side paddings; its height plus the label room plus 2 for the border
  // lines.
  return {edit_->sizeHint().width() + 2 * kPaddingX, kLabelRoom + edit_->sizeHint().height() + 2};
}

QSize OutlinedField::minimumSizeHint() const { return {2 * kPaddingX + 20, sizeHint().height()}; }

// Places the edit inside the border with kPaddingX on each side, centred vertically, and never
// narrower than zero.
void OutlinedField::resizeEvent(QResizeEvent*) {
  const QRectF box = borderRect();
  const int editHeight = edit_->sizeHint().height();
  edit_->setGeometry(kPaddingX, static_cast<int>(std::lround(box.center().y() - editHeight / 2.0)),
                     std::max(0, width() - 2 * kPaddingX), editHeight);
}

bool OutlinedField::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edit_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) follow();
  // Passing on to the base filter lets the focus events still reach the edit.
  return QWidget::eventFilter(watched, event);
}

// The hint takes the place of the text only once the label has floated out of its way.
void OutlinedField::follow() {
  // A resting label would overlap the placeholder, so the hint shows only while the label floats.
  edit_->setPlaceholderText(labelFloats() ? hint_ : QString());
  update();
}

void OutlinedField::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const bool focused = edit_->hasFocus();
  const bool floats = labelFloats();
  p.setFont(floats ? floatingLabelFont() : fieldTextFont());
  const QFontMetricsF metrics(p.font(), this);
  const QRectF label = labelRectIn(metrics);
  // The clip cuts a gap in the border so its line does not run through the floating label.
  if (floats) {
    // The gap in the top edge, 4 px either side of the label.
    QRegion outside(rect());
    outside -= QRegion(label.adjusted(-4, 0, 4, 0).toAlignedRect());
    p.setClipRegion(outside);
  }
  // A focused border is 2 wide; the rectangle is inset by half the pen minus 0.5, so its outer
  // edge stays where a 1-wide border's would be.
  const double border = focused ? 2 : 1;
  p.setPen(QPen(focused ? kGreen : white(0.3), border));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(borderRect().adjusted(border / 2 - 0.5, border / 2 - 0.5, 0.5 - border / 2, 0.5 - border / 2), 6, 6);
  p.setClipping(false);
  p.setPen(focused ? kGreen : white(floats ? 0.7 : 0.54));
  // Cut only when the label is wider than the room inside the border.
  const double room = std::max(0.0, borderRect().width() - 2 * kPaddingX);
  // Widening by 2 and TextDontClip keep glyph overhang at the end from being cut; the extra 0.5
  // stops a label that just fits from being elided through rounding.
  p.drawText(label.adjusted(0, 0, 2, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip,
             metrics.elidedText(label_, Qt::ElideRight, room + 0.5));
}

ExperimentPanel::ExperimentPanel(BlockListPtr blocks, mini_python::RunDriver& driver, NoticeTarget notices,
                                 std::function<void()> onClose, QWidget* parent)
    : QWidget(parent) {
  // The state holds these hooks, so each one checks `self` before touching the panel.
  QPointer<ExperimentPanel> self(this);
  ExperimentPanelState::Hooks hooks;
  // Many redraws between event-loop turns, such as a burst of progress reports, lead to one queued
  // sync; `syncQueued_` stays set until sync clears it.
  hooks.redraw = [self] {
    if (!self || self->syncQueued_) return;
    self->syncQueued_ = true;
    QTimer::singleShot(0, self.data(), [self] {
      if (self) self->sync();
    });
  };
  // Notice hooks left empty are filled in: visibility follows this panel, and notices are posted
  // on its parent widget.
  hooks.save = [notices = std::move(notices), self](std::string bytes, std::string fileName) {
    NoticeTarget target = notices;
    if (!target.isShown) target.isShown = [self] { return self && self->isVisible(); };
    if (!target.showNotice)
      target.showNotice = [self](const std::string& text) {
        if (self && self->parentWidget()) Notice::post(self->parentWidget(), QString::fromStdString(text));
      };
    saveOrShareBytes(std::move(target), std::move(bytes), std::move(fileName));
  };
  // The state must exist before the pages are built, because buildForm reads `state_->_form`.
  state_ = std::make_unique<ExperimentPanelState>(std::move(blocks), driver, std::move(hooks));

  setAttribute(Qt::WA_StyledBackground, false);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
  outer->setSpacing(0);

  auto* title = new QHBoxLayout;
  title->setSpacing(8);
  auto* flask = new QLabel(this);
  flask->setPixmap(panel_icons::flask(kGreen).pixmap(QSize(22, 22)));
  title->addWidget(flask);
  title->addWidget(plainLabel(QStringLiteral("Experimento"), mono(16, 700), Qt::white, this));
  title->addStretch();
  closeButton_ = new QPushButton(panel_icons::close(white(0.7)), QString(), this);
  closeButton_->setFlat(true);
  closeButton_->setToolTip(QStringLiteral("Cerrar"));
  closeButton_->setStyleSheet(QStringLiteral("QPushButton:flat { padding: 4px; }"));
  connect(closeButton_, &QPushButton::clicked, this, [onClose = std::move(onClose)] {
    if (onClose) onClose();
  });
  title->addWidget(closeButton_);
  outer->addLayout(title);
  outer->addSpacing(kTitleGap);

  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  // Only the phase shown is visible, so the body measures that phase alone.
  phases_ = new QWidget;
  auto* pages = new QVBoxLayout(phases_);
  pages->setContentsMargins(0, 0, 0, 0);
  // sync shows `pages_[phase]`, so this order must follow the order of ExperimentPhase's values.
  pages_ = {buildForm(), buildRunning(), buildResults()};
  for (QWidget* page : pages_) pages->addWidget(page);
  scroll->setWidget(phases_);
  styleScrollBars(scroll, kBox);
  scrollByDragging(scroll);
  outer->addWidget(scroll, 1);
  // The first sync leaves exactly one page visible before the first layout.
  sync();
}

// The state's hooks point back to this panel; close() stops redraws and drops the sweep before the
// panel goes.
ExperimentPanel::~ExperimentPanel() { state_->close(); }

// The preferred size is the widest allowed, with the height of the shown phase at that width.
QSize ExperimentPanel::sizeHint() const { return QSize(kMaxWidth, heightForWidth(kMaxWidth)); }

// The padding, the title row, its 4 of space and the phase shown, laid out at `width`. The
// page's layout is measured afresh: what a sync just changed (the message, the table) has not
// reached the layouts' cached heights yet.
int ExperimentPanel::heightForWidth(int width) const {
  const int inner = std::max(0, width - 2 * kPadding);
  // Before any page is shown, visiblePhase gives -1, and the clamp measures the form page instead.
  QLayout* page = pages_[static_cast<std::size_t>(std::max(0, visiblePhase()))]->layout();
  page->invalidate();
  const int body = page->hasHeightForWidth() ? page->totalHeightForWidth(inner) : page->totalSizeHint().height();
  const int title = layout()->itemAt(0)->sizeHint().height();
  return std::min(kMaxHeight, 2 * kPadding + title + kTitleGap + body);
}

void ExperimentPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(kBox);
  // The rounded dark box is the only background, because styled backgrounds are turned off in the
  // constructor.
  p.drawRoundedRect(QRectF(rect()), 16, 16);
}

QWidget* ExperimentPanel::buildForm() {
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(new PlainTextBlock(QString::fromUtf8(kExplanation), makeFont(kInterfaceFamily, 400, 12),
                                       white(0.54), 1.4, Qt::AlignLeft, page));
  column->addSpacing(14);
  const ExperimentForm& form = state_->_form;
  // The six edits are stored in form order (name, min, max, points, runs, steps), and readFields
  // depends on that order.
  fields_.assign(6, nullptr);
  column->addWidget(labelledField(QStringLiteral("Nombre del parámetro"), QStringLiteral("ej. tasa_natalidad"), form.name,
                                  &fields_[0], page));
  column->addSpacing(10);
  const auto pair = [&](const QString& a, const std::u16string& ta, QLineEdit** ea, const QString& b,
                        const std::u16string& tb, QLineEdit** eb) {
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(labelledField(a, QString(), ta, ea, page), 1);
    row->addWidget(labelledField(b, QString(), tb, eb, page), 1);
    column->addLayout(row);
    column->addSpacing(10);
  };
  pair(QStringLiteral("Mínimo"), form.min, &fields_[1], QStringLiteral("Máximo"), form.max, &fields_[2]);
  pair(QStringLiteral("Cuántos valores probar"), form.points, &fields_[3], QStringLiteral("Repeticiones por valor"),
       form.runsPerValue, &fields_[4]);
  column->addWidget(labelledField(QStringLiteral("Pasos máximos por corrida"),
                                  QStringLiteral("un while True: se corta acá y se toma la foto igual"), form.maxSteps,
                                  &fields_[5], page));
  column->addSpacing(10);
  // textEdited fires only for user edits, and each one copies all six texts into the form.
  for (QLineEdit* edit : fields_) connect(edit, &QLineEdit::textEdited, this, [this] { readFields(); });
  // The message and its 10 of space below come and go together.
  errorBox_ = new QWidget(page);
  auto* errorColumn = new QVBoxLayout(errorBox_);
  errorColumn->setContentsMargins(0, 0, 0, 10);
  error_ = plainLabel(QString(), makeFont(kInterfaceFamily, 500, 12), kErrorRed, errorBox_);
  error_->setWordWrap(true);
  errorColumn->addWidget(error_);
  column->addWidget(errorBox_);
  startButton_ = new QPushButton(pictograms::tinted(pictograms::play(), Qt::white), QStringLiteral("Correr experimento"), page);
  startButton_->setCursor(Qt::PointingHandCursor);
  connect(startButton_, &QPushButton::clicked, this, [this] {
    // The fields are read once more just before the check, so it sees exactly what they hold.
    readFields();
    state_->_start();
  });
  column->addWidget(startButton_);
  column->addStretch();
  return page;
}

QWidget* ExperimentPanel::buildRunning() {
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  progress_ = plainLabel(QString(), makeFont(kInterfaceFamily, 500, 13), white(0.7), page);
  column->addWidget(progress_);
  column->addSpacing(10);
  progressBar_ = new ProgressBar(page);
  column->addWidget(progressBar_);
  column->addSpacing(16);
  cancelButton_ = outlinedButton(QStringLiteral("Cancelar"), panel_icons::stop(Qt::white), page);
  connect(cancelButton_, &QPushButton::clicked, this, [this] { state_->_cancel(); });
  column->addWidget(cancelButton_, 0, Qt::AlignLeft);
  column->addStretch();
  return page;
}

QWidget* ExperimentPanel::buildResults() {
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* top = new QHBoxLayout;
  rowCount_ = plainLabel(QString(), makeFont(kInterfaceFamily, 500, 13), white(0.7), page);
  top->addWidget(rowCount_);
  top->addStretch();
  exportButton_ = textButton(QStringLiteral("Exportar CSV"), panel_icons::table(white(0.54)), page);
  connect(exportButton_, &QPushButton::clicked, this, [this] { state_->_exportCsv(); });
  top->addWidget(exportButton_);
  column->addLayout(top);
  column->addSpacing(8);
  auto* sideways = new QScrollArea(page);
  sideways->setFrameShape(QFrame::NoFrame);
  // A non-resizable scroll area keeps the table at its own width, so a wide table scrolls
  // sideways.
  sideways->setWidgetResizable(false);
  sideways->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  sideways->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  table_ = new ExperimentTable;
  sideways->setWidget(table_);
  styleScrollBars(sideways, kBox);
  scrollByDragging(sideways);
  column->addWidget(sideways);
  column->addSpacing(12);
  newButton_ = outlinedButton(QStringLiteral("Nuevo experimento"), panel_icons::replay(Qt::white), page);
  connect(newButton_, &QPushButton::clicked, this, [this] { state_->newExperiment(); });
  column->addWidget(newButton_, 0, Qt::AlignLeft);
  column->addStretch();
  return page;
}

// The order of `texts` must match the indices buildForm gave `fields_`.
void ExperimentPanel::readFields() {
  ExperimentForm& form = state_->_form;
  std::u16string* texts[] = {&form.name, &form.min, &form.max, &form.points, &form.runsPerValue, &form.maxSteps};
  for (std::size_t i = 0; i < fields_.size(); ++i) *texts[i] = fields_[i]->text().toStdU16String();
}

void ExperimentPanel::sync() {
  syncQueued_ = false;
  const ExperimentPanelState& s = *state_;
  // The phase is used as the index of the page to show.
  const auto shownPhase = static_cast<std::size_t>(s._phase);
  for (std::size_t i = 0; i < pages_.size(); ++i) pages_[i]->setVisible(i == shownPhase);
  error_->setText(s._error ? QString::fromStdString(*s._error) : QString());
  errorBox_->setVisible(s._error.has_value());
  progress_->setText(QString::fromStdString(s.progressText()));
  // `progressBar_` is created as a ProgressBar in buildRunning, and that is what this cast
  // assumes.
  static_cast<ProgressBar*>(progressBar_)->setFraction(s.progressFraction());
  // Cancel stays disabled once pressed, until `_start` clears `_cancelled` for the next sweep.
  cancelButton_->setEnabled(!s._cancelled);
  rowCount_->setText(QString::fromStdString(s.rowCountText()));
  if (s._phase == ExperimentPhase::results) {
    table_->setRows(s._rows);
    // The table's parent is the scroll area's viewport, whose parent is the scroll area. Its
    // height becomes the table's height, plus 12 for the scroll bar when the table is wider: 5
    // rows give 144, or 156.
    if (auto* area = qobject_cast<QScrollArea*>(table_->parentWidget()->parentWidget()))
      area->setFixedHeight(table_->sizeHint().height() + (table_->width() > area->width() ? 12 : 0));
  }
  // Lets the dialog re-place the panel for the new height.
  Q_EMIT contentChanged();
}

// Visibility is checked only up to `phases_`, so the message counts as shown even while the dialog
// itself is off screen.
QString ExperimentPanel::errorText() const { return errorBox_->isVisibleTo(phases_) ? error_->text() : QString(); }
QString ExperimentPanel::progressText() const { return progress_->text(); }
QString ExperimentPanel::rowCountText() const { return rowCount_->text(); }
// The index of the first page not hidden, or -1 when every page is hidden.
int ExperimentPanel::visiblePhase() const {
  for (std::size_t i = 0; i < pages_.size(); ++i)
    if (!pages_[i]->isHidden()) return static_cast<int>(i);
  return -1;
}

// ---- the dialog ----------------------------------------------------------------------------

ExperimentDialog::ExperimentDialog(QWidget* host, Answer done) : Overlay(host, std::move(done)) {}

ExperimentDialog* ExperimentDialog::open(QWidget* host, BlockListPtr blocks, mini_python::RunDriver& driver,
                                         NoticeTarget notices) {
  // The dialog's answer callback ignores the result.
  auto* dialog = new ExperimentDialog(host, [](std::optional<int>) {});
  QPointer<ExperimentDialog> self(dialog);
  if (!notices.showNotice)
    notices.showNotice = [host = QPointer<QWidget>(host)](const std::string& text) {
      if (host) Notice::post(host, QString::fromStdString(text));
    };
  // The close button dismisses the dialog; the panel is the dialog's child and goes with it.
  dialog->panel_ = new ExperimentPanel(std::move(blocks), driver, std::move(notices), [self] {
    if (self) self->dismiss();
  }, dialog);
  // Now, and once the panel's layouts have taken the change in.
  connect(dialog->panel_, &ExperimentPanel::contentChanged, dialog, [self] {
    if (!self) return;
    self->placePanel();
    QTimer::singleShot(0, self.data(), [self] {
      if (self) self->placePanel();
    });
  });
  // A first placement before showing, so the dialog never appears with the panel unplaced.
  dialog->placePanel();
  dialog->show();
  dialog->raise();
  return dialog;
}

// As wide as the window allows up to 520; as high as the phase shown needs, up to 640 (the
// body scrolls beyond).
void ExperimentDialog::placePanel() {
  if (!panel_) return;
  // A margin of 16 inside the dialog on every side; the panel is centred in what is left. A 1200
  // by 800 window leaves a 1168 by 768 area.
  const QRect area = rect().adjusted(16, 16, -16, -16);
  const int width = std::min(ExperimentPanel::kMaxWidth, area.width());
  const QSize size(width, std::min(panel_->heightForWidth(width), area.height()));
  panel_->setGeometry(QRect(area.center() - QPoint(size.width() / 2, size.height() / 2), size));
}

}  // namespace trevalin
