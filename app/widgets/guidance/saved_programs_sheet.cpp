/*
 * Builds the saved-programs sheet as one vertical column: a heading, a tappable import row, a
 * divider only when there are programs, then one list row per entry of `rows`. Each program row's
 * tap, and its share and remove buttons, emit a signal carrying that row's position in `rows`. The
 * sheet keeps pointers to each row's widgets in `rows_`, in the same order, so the accessors can
 * return them by that index. It acts on no request itself: listeners of the signals do.
 */
#include "app/widgets/guidance/saved_programs_sheet.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

#include "app/theme.h"
#include "app/widgets/account_icons.h"
#include "app/widgets/pictograms.h"
#include "app/widgets/plain_label.h"
#include "app/widgets/tap_gesture.h"

namespace trevalin {
namespace {

// Opaque ARGB colours: `kIconColor` tints the share and bin icons, `kAccent` the upload icon.
constexpr QRgb kIconColor = 0xFF49454F;
constexpr QRgb kAccent = 0xFF306998;
constexpr auto pictogram = pictograms::outlined;

// A sheet of paper with a folded corner and an arrow going up out of it.
QIcon uploadFileIcon() {
  // `closeSubpath` draws the diagonal from (18, 7) back to (14, 3), which is the cut corner; the
  // polyline after it draws the fold.
  return pictogram(QColor(kAccent), [](QPainter& p) {
    QPainterPath page;
    page.moveTo(14, 3);
    page.lineTo(6, 3);
    page.lineTo(6, 21);
    page.lineTo(18, 21);
    page.lineTo(18, 7);
    page.closeSubpath();
    p.drawPath(page);
    p.drawPolyline(QPolygonF({QPointF(14, 3), QPointF(14, 7), QPointF(18, 7)}));
    // The arrow's shaft runs up from y 18 to 11, and its chevron's tip sits at y 10.5, just above
    // the shaft's end.
    p.drawLine(QPointF(12, 18), QPointF(12, 11));
    p.drawPolyline(QPolygonF({QPointF(9, 13.5), QPointF(12, 10.5), QPointF(15, 13.5)}));
  });
}

// Three dots joined by two lines: handing something on.
QIcon shareIcon() {
  return pictogram(QColor(kIconColor), [](QPainter& p) {
    p.drawLine(QPointF(8.6, 10.5), QPointF(15.4, 6.5));
    p.drawLine(QPointF(8.6, 13.5), QPointF(15.4, 17.5));
    // The brush is set only after the two lines, so it fills the three dots.
    p.setBrush(QColor(kIconColor));
    p.drawEllipse(QPointF(18, 5), 2.5, 2.5);
    p.drawEllipse(QPointF(6, 12), 2.5, 2.5);
    p.drawEllipse(QPointF(18, 19), 2.5, 2.5);
  });
}

// A list row: leading icon (optional), a title over a subtitle, trailing buttons; a tap on
// the row outside the buttons calls `onTap`.
class ListRow : public QWidget {
 public:
  ListRow(std::function<void()> onTap, QWidget* parent = nullptr) : QWidget(parent) {
    new TapWatcher(this, std::move(onTap));
    setCursor(Qt::PointingHandCursor);
    // `WA_Hover` makes Qt repaint the row when the mouse enters or leaves it, which is what keeps
    // `underMouse()` in `paintEvent` current.
    setAttribute(Qt::WA_Hover);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    // Off hover nothing is painted, so the row shows the sheet behind it; on hover it gets a faint
    // black rounded highlight at alpha 10.
    if (!underMouse()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 10, 10);
    p.fillPath(path, QColor(0, 0, 0, 10));
  }

};

// Builds a theme on each call; it is called once per subtitle label.
TextStyle subtitleStyle() {
  const Theme theme = buildTheme();
  return theme.text.bodyMedium.withColor(theme.colors.onSurfaceVariant);
}

QToolButton* iconButton(const QIcon& icon, const QString& tip, const char* name, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setIcon(icon);
  button->setIconSize(QSize(22, 22));
  button->setToolTip(tip);
  // The tooltip text doubles as the accessible name, since the button shows only an icon.
  button->setAccessibleName(tip);
  button->setAutoRaise(true);
  button->setCursor(Qt::PointingHandCursor);
  button->setFixedSize(40, 40);
  return button;
}

// The title over its subtitle, left-aligned in the free width.
QVBoxLayout* titleColumn(QLabel* title, QLabel* subtitle) {
  auto* column = new QVBoxLayout;
  column->setSpacing(2);
  column->addWidget(title);
  column->addWidget(subtitle);
  return column;
}

}  // namespace

SavedProgramsSheet::SavedProgramsSheet(const std::vector<SavedProgramRow>& rows, QWidget* parent) : QWidget(parent) {
  setObjectName("savedProgramsSheet");
  const Theme theme = buildTheme();
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(8, 4, 8, 16);
  column->setSpacing(4);
  auto* heading = plainLabel("Tus programas guardados", TextStyle{kInterfaceFamily, 700, 16, QColor(0xFF1B1B1B)}, this);
  heading->setContentsMargins(8, 0, 8, 4);
  column->addWidget(heading);

  // The import row's tap emits `importRequested`; the lambda captures `this`, and the row is a
  // child of the sheet.
  auto* import = new ListRow([this] { Q_EMIT importRequested(); }, this);
  import->setObjectName("importRow");
  auto* importLine = new QHBoxLayout(import);
  importLine->setContentsMargins(8, 8, 8, 8);
  importLine->setSpacing(16);
  auto* upload = new QLabel(import);
  upload->setObjectName("importIcon");
  // The pixmap is made at the screen's pixel ratio so the 24 px icon stays sharp; the fixed label
  // size keeps it from stretching.
  upload->setPixmap(uploadFileIcon().pixmap(QSize(24, 24), devicePixelRatioF()));
  upload->setFixedSize(24, 24);
  importLine->addWidget(upload, 0, Qt::AlignVCenter);
  // Stretch 1 gives the title column all the width the icon leaves.
  importLine->addLayout(titleColumn(plainLabel("Importar desde archivo", theme.text.bodyLarge.withWeight(600), import),
                                    plainLabel("Un archivo .json que alguien más te compartió", subtitleStyle(),
                                               import, LabelWrap::words)),
                        1);
  import_ = import;
  column->addWidget(import);

  // The divider appears only when at least one program follows the import row.
  if (!rows.empty()) {
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet("color: #E0E0E0;");
    column->addWidget(divider);
  }
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // The index is copied into each lambda as an `int`, so row 2's tap and buttons always emit 2,
    // whatever happens to `rows` later.
    const int index = static_cast<int>(i);
    auto* row = new ListRow([this, index] { Q_EMIT openRequested(index); }, this);
    row->setObjectName("programRow");
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(8, 4, 0, 4);
    line->setSpacing(4);
    QLabel* name = plainLabel(rows[i].name, monoStyle().withColor(QColor(0xFF1B1B1B)), row, LabelWrap::words);
    name->setObjectName("programName");
    QLabel* subtitle = plainLabel(rows[i].savedAt, subtitleStyle(), row);
    subtitle->setObjectName("programSavedAt");
    line->addLayout(titleColumn(name, subtitle), 1);
    QToolButton* share = iconButton(shareIcon(), "Compartir", "shareProgram", row);
    connect(share, &QToolButton::clicked, this, [this, index] { Q_EMIT shareRequested(index); });
    line->addWidget(share, 0, Qt::AlignVCenter);
    QToolButton* remove = iconButton(account_icons::bin(QColor(kIconColor)), "Borrar", "removeProgram", row);
    connect(remove, &QToolButton::clicked, this, [this, index] { Q_EMIT removeRequested(index); });
    line->addWidget(remove, 0, Qt::AlignVCenter);
    column->addWidget(row);
    // Pushed in loop order, so `rows_[i]` belongs to `rows[i]` and to the index its signals carry.
    rows_.push_back({row, name, subtitle, share, remove});
  }
}

const SavedProgramsSheet::Row* SavedProgramsSheet::row(int index) const {
  // Negative or past-the-end indexes give null, for example index 3 with three rows.
  return index >= 0 && index < static_cast<int>(rows_.size()) ? &rows_[static_cast<std::size_t>(index)] : nullptr;
}
QWidget* SavedProgramsSheet::programRow(int index) const { return row(index) ? row(index)->row : nullptr; }
QLabel* SavedProgramsSheet::programName(int index) const { return row(index) ? row(index)->name : nullptr; }
QLabel* SavedProgramsSheet::programSubtitle(int index) const { return row(index) ? row(index)->subtitle : nullptr; }
QToolButton* SavedProgramsSheet::shareButton(int index) const { return row(index) ? row(index)->share : nullptr; }
QToolButton* SavedProgramsSheet::removeButton(int index) const { return row(index) ? row(index)->remove : nullptr; }

}  // namespace trevalin
