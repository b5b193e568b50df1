#include "app/screens/workspace/challenge_screen.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QIcon>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "app/theme.h"
#include "app/widgets/app_bar.h"
#include "app/widgets/program/block_palette.h"
#include "app/widgets/console/console_input_field.h"
#include "app/widgets/console/console_lines_view.h"
#include "app/widgets/console/terminal_page.h"
#include "app/widgets/overlays.h"
#include "app/widgets/program/function_reference_sheet.h"
#include "app/widgets/world/panel_icons.h"
#include "app/widgets/pictograms.h"
#include "app/widgets/plain_label.h"
#include "app/widgets/program/program_view.h"
#include "app/widgets/qt_run_driver.h"
#include "app/widgets/guidance/result_dialog.h"
#include "app/widgets/world/data_panel.h"
#include "app/widgets/world/experiment_panel.h"
#include "app/widgets/world/turtle_canvas.h"
#include "app/widgets/program/trash_target.h"
#include "app/widgets/world/turtle_view_controls.h"
#include "app/widgets/program/value_picker.h"
#include "app/widgets/program/workspace_box.h"
#include "app/workspace/world_views.h"
#include "app/widgets/guidance/guidance_widgets.h"
#include "app/screens/workspace/challenge_guidance.h"
#include "app/screens/workspace/workspace_sources.h"
#include "app/widgets/scroll_bars.h"

namespace trevalin {
namespace {

QString toQString(const std::u16string& text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// The definition of hole `hole` of `block`, when it has one.
const SlotDef* slotDefOf(const PlacedBlock& block, std::size_t hole) {
  return hole < block.def->slots.size() ? &block.def->slots[hole] : nullptr;
}

// The console panel's three window dots: red, amber and green, 10 px each, 6 and 6 apart.
class WindowDots : public QWidget {
 public:
  WindowDots() { setFixedSize(10 * 3 + 6 * 2, 10); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QRgb colors[] = {0xFFFF5F56, 0xFFFFBD2E, 0xFF27C93F};
    for (int i = 0; i < 3; ++i) {
      p.setBrush(QColor::fromRgba(colors[i]));
      p.drawEllipse(QRectF(i * 16, 0, 10, 10));
    }
  }
};

// The trash stands in for "Limpiar" while a placed block is dragged.
bool isTrash(const RowControl& control) { return control.id == RowControlId::clearOrTrash && control.label.empty(); }

// Takes a widget out of the row at once and frees it later (a click may still be on its way).
void retire(QWidget* widget) {
  widget->hide();
  widget->deleteLater();
}

// The waste bin of "Limpiar", in the grey of the row's labels.
QIcon wasteBinIcon() {
  QPixmap bin(QSize(36, 36));
  bin.setDevicePixelRatio(2);
  bin.fill(Qt::transparent);
  QPainter p(&bin);
  TrashTarget::paintBin(p, QRectF(0, 0, 18, 18), QColor(0xFF616161));
  p.end();
  return QIcon(bin);
}

// The pictogram of a row icon, black on transparent; the bin and the trash are drawn apart.
QIcon pictogramOf(RowIcon icon) {
  switch (icon) {
    case RowIcon::group: return pictograms::group();
    case RowIcon::copy: return pictograms::copy();
    case RowIcon::flask: return panel_icons::flask(Qt::black);
    case RowIcon::pause: return pictograms::pause();
    case RowIcon::play: return pictograms::play();
    case RowIcon::arrow: return pictograms::step();
    case RowIcon::skip: return pictograms::skip();
    case RowIcon::hourglass: return pictograms::hourglass();
    case RowIcon::forward: return pictograms::forward();
    case RowIcon::wasteBin:
    case RowIcon::trash: break;
  }
  return {};
}

// The row's icons are grey on the light screen and white at 70 % on a secret level's dark
// one; the run button's are white on the theme's filled face.
QIcon rowIcon(RowIcon icon, bool secretLevel) {
  if (icon == RowIcon::wasteBin) return wasteBinIcon();
  return pictograms::tinted(pictogramOf(icon), secretLevel ? QColor(255, 255, 255, 178) : QColor(0xFF616161));
}
QIcon runIcon(RowIcon icon) { return pictograms::tinted(pictogramOf(icon), Qt::white); }

// Every control between "Limpiar" and the run button is an icon with its text as tooltip.
bool isIconControl(RowControlId id) { return id != RowControlId::clearOrTrash && id != RowControlId::run; }

// "Limpiar" and the run button: the theme's outlined and filled buttons, icon and label on one
// line, the label cut with an ellipsis when the button is narrower than both. The size it asks
// for is the whole label's, so a label cut in a narrow window comes back whole when the window
// widens.
class ElidedButton : public QPushButton {
 public:
  // The gap after the icon.
  static constexpr int kIconGap = 8;

  ElidedButton() : paddingX_(buildTheme().buttonPaddingH) {}

  void setLabel(const QString& label) {
    if (label == label_) return;
    label_ = label;
    fitLabel();
    updateGeometry();
  }
  const QString& label() const { return label_; }

  // The label's exact width rounded up, and a pixel more: at exactly its rounded width the
  // eliding may already cut it.
  QSize sizeHint() const override {
    const int text = static_cast<int>(std::ceil(QFontMetricsF(font()).horizontalAdvance(label_))) + 1;
    return {2 * paddingX_ + iconSize().width() + kIconGap + text, QPushButton::sizeHint().height()};
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QPushButton::resizeEvent(event);
    fitLabel();
  }

 private:
  void fitLabel() {
    const int room = width() - 2 * paddingX_ - iconSize().width() - kIconGap;
    const QString shown = fontMetrics().elidedText(label_, Qt::ElideRight, std::max(room, 0));
    if (shown != text()) setText(shown);
  }

  int paddingX_;
  QString label_;
};

}  // namespace

ChallengeScreen::ChallengeScreen(ChallengeScreenArgs args, AudioManager& audio, ChallengeScreenClocks clocks,
                                 std::function<void()> onLeave, QWidget* parent)
    : QWidget(parent),
      driver_(clocks.driver ? std::move(clocks.driver) : std::make_shared<QtRunDriver>()),
      scheduler_(std::move(clocks.scheduler)),
      audio_(audio),
      onLeave_(std::move(onLeave)) {
  setObjectName("challengeScreen");
  setAutoFillBackground(true);
  QPalette pal = QWidget::palette();
  // The theme's screen colour, the app bar's too: no seam shows between them.
  pal.setColor(QPalette::Window, args.isSecretLevel ? QColor(0xFF0B0E1A) : buildTheme().screenBackground);
  setPalette(pal);

  QPointer<ChallengeScreen> self(this);
  WorkspaceView view;
  view.redraw = [self] {
    if (self) self->scheduleRedraw();
  };
  view.showNotice = [self](const std::string& text) {
    if (self) Notice::post(self, QString::fromStdString(text));
  };
  view.copyToClipboard = [](const std::string& text) {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(QString::fromStdString(text));
  };
  view.programChanged = [self](const ProgramChange& change) {
    if (!self || !self->programView_) return;
    // The palette's variable strip follows the program.
    self->paletteStale_ = true;
    // Picking a block up or letting it go fades it or not: a repaint, not a new layout.
    if (change.kind == ProgramChange::Kind::dragStarted || change.kind == ProgramChange::Kind::dragEnded) {
      self->programView_->setDraggingBlock(self->state_->editor().draggingBlock());
    } else {
      self->programView_->programChanged();
    }
  };
  view.revealBlock = [self](const PlacedBlockPtr& block) {
    if (self && self->programView_) self->programView_->scrollToBlock(block);
  };
  view.showResultDialog = [self](std::function<void(std::optional<bool>)> done) {
    if (self) {
      self->showResultDialog(std::move(done));
    } else {
      done(std::nullopt);
    }
  };
  const QString title = QString::fromStdString(args.title);
  state_ = std::make_unique<ChallengeScreenState>(std::move(args), *driver_, audio, scheduler_.get(), std::move(view));

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  appBar_ = new AppBar(title, [self] {
    if (self && self->onLeave_) self->onLeave_();
  });
  layout->addWidget(appBar_);
  guidance_ = std::make_unique<ChallengeGuidance>(this, *state_, appBar_, layout, 1, [self] {
    if (self && self->onLeave_) self->onLeave_();
  });

  main_ = new QWidget;
  // The main area grows and shrinks with the banners above it, not only with the window.
  main_->installEventFilter(this);
  layout->addWidget(main_, 1);

  programView_ = new ProgramView;
  programView_->setProgram(state_->placed());
  workspaceBox_ = new WorkspaceBox(programView_, main_);
  workspaceBox_->setObjectName("workspaceBox");
  workspaceBox_->setSecretLevel(state_->args().isSecretLevel);
  connectProgramView();

  const auto setViews = [self](WorldViewFlags (*toggle)(WorldViewFlags)) {
    if (!self) return;
    ChallengeScreenState& s = *self->state_;
    const WorldViewFlags flags = toggle({s.consoleVisible(), s.turtleView(), s.dataView()});
    if (flags.consoleVisible != s.consoleVisible()) s._toggleConsole();
    s._showTurtleView(flags.turtleView);
    s._showDataView(flags.dataView);
    self->redrawNow();
  };
  BlockPalette::Actions paletteActions;
  paletteActions.append = [self](const BlockDefPtr& def) {
    if (self) self->state_->_appendAtEnd(def);
  };
  paletteActions.toggleConsole = [self] {
    if (!self) return;
    self->state_->_toggleConsole();
    self->redrawNow();
  };
  paletteActions.toggleTurtle = [setViews] { setViews(&PaletteRules::toggleTurtleView); };
  paletteActions.toggleData = [setViews] { setViews(&PaletteRules::toggleDataView); };
  paletteActions.save = [self] {
    if (self) self->saveProgram();
  };
  paletteActions.open = [self] {
    if (self) self->openProgram();
  };
  paletteActions.canvasSettings = [self] {
    if (self) self->showTurtleWorldSheet();
  };
  paletteActions.canvasImage = [self] {
    if (self) self->exportTurtleAsImage();
  };
  paletteActions.openedBook = [self] {
    if (self) self->state_->_tutorialEvent(TutorialEvent::openedBook);
  };
  palette_ = new BlockPalette(std::move(paletteActions), this, main_);
  palette_->setChipDragSink(programView_, programView_);

  consolePanel_ = new QFrame(main_);
  consolePanel_->setObjectName("consolePanel");
  consolePanel_->setStyleSheet(QStringLiteral("QFrame#consolePanel { background: %1; border-radius: 16px; }")
                                   .arg(QColor::fromRgba(kConsolePanelColor).name()));
  auto* consoleLayout = new QVBoxLayout(consolePanel_);
  consoleLayout->setContentsMargins(kConsolePadding, kConsolePadding, kConsolePadding, kConsolePadding);
  consoleLayout->setSpacing(kConsoleHeaderGap);
  auto* consoleHeader = new QHBoxLayout;
  consoleHeader->setSpacing(0);
  consoleHeader->addWidget(new WindowDots);
  consoleHeader->addSpacing(10);
  consoleTitle_ = plainLabel({}, monoStyle().withSize(12).withColor(QColor(255, 255, 255, 138)));
  consoleTitle_->setObjectName("consoleTitle");
  consoleHeader->addWidget(consoleTitle_, 1);
  consoleLink_ = new QPushButton;
  consoleLink_->setObjectName("consoleLink");
  consoleLink_->setFlat(true);
  consoleLink_->setCursor(Qt::PointingHandCursor);
  consoleLink_->setFont(monoStyle().withSize(12).font());
  consoleLink_->setStyleSheet("QPushButton { color: #FFD43B; border: none; text-decoration: underline; padding: 3px 6px; }");
  connect(consoleLink_, &QPushButton::clicked, this, [this] { state_->_toggleTerminal(); });
  consoleHeader->addWidget(consoleLink_);
  turtleCount_ = plainLabel({}, monoStyle().withSize(12).withColor(QColor(255, 255, 255, 178)));
  turtleCount_->setToolTip(QStringLiteral("Tortugas activas (máximo 10000)"));
  consoleHeader->addWidget(turtleCount_);
  consoleHeader->addSpacing(6);
  turtleReset_ = new QPushButton;
  turtleReset_->setObjectName("turtleReset");
  turtleReset_->setFlat(true);
  turtleReset_->setCursor(Qt::PointingHandCursor);
  turtleReset_->setStyleSheet("QPushButton { border: none; padding: 0 4px; }");
  turtleReset_->setIconSize(QSize(18, 18));
  connect(turtleReset_, &QPushButton::clicked, this, [this] { state_->_resetTurtles(); });
  consoleHeader->addWidget(turtleReset_);
  // The header is as high as the link from the start, so the view below stays put when the
  // first line brings the link in.
  consoleLink_->ensurePolished();
  consoleHeader->addStrut(consoleLink_->sizeHint().height());
  consoleLayout->addLayout(consoleHeader);
  consoleViews_ = new QStackedWidget;
  codeView_ = new QPlainTextEdit;
  codeView_->setObjectName("codeView");
  codeView_->setReadOnly(true);
  codeView_->setFont(monoStyle().font());
  codeView_->setStyleSheet("QPlainTextEdit { background: transparent; color: white; border: none; }");
  styleScrollBars(codeView_, QColor::fromRgba(kConsolePanelColor));
  consoleViews_->addWidget(codeView_);
  consoleSource_ = std::make_unique<SessionConsoleSource>(state_->session());
  consoleModel_ = std::make_unique<ConsoleLineModel>(*consoleSource_);
  consoleLines_ = new ConsoleLinesView(*consoleModel_);
  // A print loop's frames are drawn while its run sleeps, not between its steps.
  if (auto* qtDriver = dynamic_cast<QtRunDriver*>(driver_.get())) {
    consoleLines_->setFrameGate([this, qtDriver](std::function<void()> show) {
      if (state_->session().running()) {
        qtDriver->atNextWait(std::move(show));
      } else {
        show();
      }
    });
  }
  runningMark_ = plainLabel(QStringLiteral("ejecutando…"), monoStyle().withSize(12).withColor(QColor(255, 255, 255, 97)));
  runningMark_->setObjectName("runningMark");
  runningMark_->setContentsMargins(ConsoleLinesView::kPadding, 0, ConsoleLinesView::kPadding, ConsoleLinesView::kPadding);
  runningMark_->hide();
  inputRow_ = new QWidget;
  inputRow_->setObjectName("inputRow");
  auto* inputLayout = new QHBoxLayout(inputRow_);
  inputLayout->setContentsMargins(ConsoleLinesView::kPadding, 0, ConsoleLinesView::kPadding, ConsoleLinesView::kPadding);
  inputLayout->setSpacing(0);
  inputPrompt_ = plainLabel({}, monoStyle().withColor(Qt::white));
  inputLayout->addWidget(inputPrompt_);
  inputField_ = new ConsoleInputField;
  inputField_->setObjectName("inputField");
  inputField_->setFont(monoStyle().font());
  inputField_->setFrame(false);
  inputField_->setStyleSheet("QLineEdit { color: #FFD43B; background: transparent; border: none; }");
  connect(inputField_, &QLineEdit::returnPressed, this, [this] {
    state_->_submitInput(inputField_->text().toStdU16String());
    redrawNow();
  });
  inputLayout->addWidget(inputField_, 1);
  inputRow_->hide();
  terminal_ = new TerminalPage(consoleLines_, {runningMark_, inputRow_});
  consoleViews_->addWidget(terminal_);
  turtlePage_ = new QWidget;
  auto* turtleLayout = new QVBoxLayout(turtlePage_);
  turtleLayout->setContentsMargins(0, 0, 0, 0);
  turtleLayout->setSpacing(kSpeedRowGap);
  speedRow_ = _turtleSpeedRow(state_->session().stepDelayMs(), [self](double delayMs) {
    if (self) self->state_->_setStepDelayMs(delayMs);
  });
  turtleLayout->addWidget(speedRow_);
  turtleView_ = _turtleCanvasWithInput(state_->world(), nullptr, std::nullopt, nullptr);
  turtleLayout->addWidget(turtleView_, 1);
  consoleViews_->addWidget(turtlePage_);
  dataPanel_ = new DataPanel(state_->world(), [self](const std::u16string& name, double value) {
    if (self) self->state_->_setSliderValue(name, value);
  });
  consoleViews_->addWidget(dataPanel_);
  consoleLayout->addWidget(consoleViews_, 1);

  // A challenge whose palette draws or charts opens its console on that view.
  const WorldViews views = worldViewsFor(state_->args().palette, state_->args().challenge.has_value());
  if (views.opensOn == ConsoleView::turtle) state_->_showTurtleView(true);
  else if (views.opensOn == ConsoleView::data) state_->_showDataView(true);

  bottomRow_ = new QWidget;
  bottomRow_->setObjectName("bottomRow");
  bottomLayout_ = new QHBoxLayout(bottomRow_);
  bottomLayout_->setContentsMargins(12, 0, 12, 12);
  bottomLayout_->setSpacing(0);
  layout->addWidget(bottomRow_);

  if (state_->args().isSecretLevel) applySecretLook();
  state_->open();
  redrawNow();
  guidance_->opened();
}

// A secret level's dark neon: the app bar on the screen's night blue with cyan icons and a
// large white title (the workspace box paints its own night face), the program on night blue.
void ChallengeScreen::applySecretLook() {
  appBar_->setStyleSheet(QStringLiteral("QWidget[themeRole=\"titleBar\"] { background: #0B0E1A; color: #00E5FF; }"
                                        "QLabel[themeRole=\"title\"] { color: white; font-size: 24px; font-weight: 700; }"
                                        "QToolButton { color: #00E5FF; background: transparent; border: none;"
                                        " border-radius: 8px; }"
                                        "QToolButton:hover, QToolButton:focus { background: rgba(0, 229, 255, 40); }"));
  if (QToolButton* back = appBar_->backButton())
    back->setIcon(pictograms::tinted(pictograms::back(), QColor(0xFF00E5FF)));
  programView_->setBackground(QColor(0xFF141B2E));
}

ChallengeScreen::~ChallengeScreen() { state_->close(); }

void ChallengeScreen::setTurtlePictures(std::shared_ptr<const TurtlePictures> pictures) {
  auto* layout = static_cast<QVBoxLayout*>(turtlePage_->layout());
  TurtleView* old = turtleView_;
  turtleView_ = _turtleCanvasWithInput(state_->world(), std::move(pictures), std::nullopt, nullptr);
  delete layout->replaceWidget(old, turtleView_);
  old->hide();
  old->deleteLater();
}

void ChallengeScreen::scheduleRedraw() {
  if (redrawPending_) return;
  redrawPending_ = true;
  QPointer<ChallengeScreen> self(this);
  const bool flood = state_->session().running() && sinceRedraw_.isValid();
  const qint64 since = flood ? sinceRedraw_.elapsed() : kRedrawIntervalMs;
  const int wait = since >= kRedrawIntervalMs ? 0 : static_cast<int>(kRedrawIntervalMs - since);
  QTimer::singleShot(wait, Qt::PreciseTimer, this, [self] {
    if (self && self->redrawPending_) self->redrawNow();
  });
}

void ChallengeScreen::redrawNow() {
  redrawPending_ = false;
  sinceRedraw_.start();
  refreshProgram();
  const bool newChips = refreshPalette();
  refreshConsole();
  rebuildBottomRow();
  guidance_->refresh();
  layoutMain();
  focusNewInputRow();
  // The palette's new chips are laid out at the next turn of the loop; the tutorial's hand
  // follows them then. Most redraws (a run's) keep the chips, and finding them costs a walk
  // over every widget of the palette.
  if (!newChips) return;
  QPointer<ChallengeScreen> self(this);
  QTimer::singleShot(0, this, [self] {
    if (self) self->layoutGuidance();
  });
}

// The palette is rebuilt only when what it shows changed: most redraws come from the run
// (a console line, a turtle move) and a rebuild of every chip would cost each of them a frame.
bool ChallengeScreen::refreshPalette() {
  PaletteInputs inputs = paletteInputsOf(*state_);
  // The program's text stands for its variables and functions, however the program changed.
  std::string program = state_->programText();
  const bool same = !paletteStale_ && paletteShown_ && program == paletteProgram_ && paletteShown_->palette == inputs.palette &&
                    paletteShown_->placed == inputs.placed && paletteShown_->hasChallenge == inputs.hasChallenge &&
                    paletteShown_->isTutorial == inputs.isTutorial && paletteShown_->isSecretLevel == inputs.isSecretLevel &&
                    paletteShown_->consoleVisible == inputs.consoleVisible && paletteShown_->turtleView == inputs.turtleView &&
                    paletteShown_->dataView == inputs.dataView && paletteShown_->edgeModeX == inputs.edgeModeX &&
                    paletteShown_->edgeModeY == inputs.edgeModeY && paletteShown_->tutorialStep == inputs.tutorialStep;
  if (same) return false;
  paletteStale_ = false;
  palette_->refresh(inputs);
  paletteShown_ = std::move(inputs);
  paletteProgram_ = std::move(program);
  return true;
}

void ChallengeScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layoutMain();
}

void ChallengeScreen::layoutMain() {
  // The main area's geometry comes from the screen's layout; make sure it is current.
  if (QLayout* l = layout()) l->activate();
  layoutMainArea();
}

// The main area changes height on its own when a banner above it settles (the intro card
// wraps its text once shown): its parts follow at once, not at the next redraw, which may be
// the one that starts a run.
bool ChallengeScreen::eventFilter(QObject* watched, QEvent* event) {
  if (watched == main_ && event->type() == QEvent::Resize) layoutMainArea();
  return QWidget::eventFilter(watched, event);
}

void ChallengeScreen::layoutMainArea() {
  const QRect area = main_->rect();
  const bool console = state_->consoleVisible();
  consolePanel_->setVisible(console);
  if (isWide()) {
    const int left = console ? area.width() * 3 / 5 : area.width();
    const int programHeight = area.height() * 5 / 8;
    workspaceBox_->setGeometry(0, 0, left, programHeight);
    palette_->setGeometry(0, programHeight, left, area.height() - programHeight);
    // 12 above, to the right and below; on the left the workspace box's and the palette's own
    // margins keep it apart.
    if (console) consolePanel_->setGeometry(left, 12, area.width() - left - 12, area.height() - 24);
    layoutGuidance();
    return;
  }
  const int panelHeight = console ? narrowConsoleHeight(area.width() - 24) : 0;
  const int consoleHeight = console ? panelHeight + 24 : 0;
  const int rest = std::max(0, area.height() - consoleHeight);
  // Workspace and palette share the rest 5 : 3, but the palette's header row stays whole when
  // a tall console leaves little rest.
  const int programHeight = std::max(0, std::min(rest * 5 / 8, rest - palette_->headerHeight()));
  workspaceBox_->setGeometry(0, 0, area.width(), programHeight);
  if (console) consolePanel_->setGeometry(12, programHeight + 12, area.width() - 24, panelHeight);
  palette_->setGeometry(0, programHeight + consoleHeight, area.width(), rest - programHeight);
  layoutGuidance();
}

// The terminal and the code view take the height of what they show, up to their limit; the
// canvas and the data panel have a height of their own.
int ChallengeScreen::narrowViewHeight(ConsoleView view, int width) const {
  switch (view) {
    case ConsoleView::turtle: return kNarrowCanvasHeight + TurtleSpeedRow::kHeight + kSpeedRowGap;
    case ConsoleView::data: return kNarrowDataHeight;
    case ConsoleView::terminal: {
      int height = consoleLines_->contentHeightUpTo(width, kNarrowTerminalHeight);
      for (QWidget* below : {static_cast<QWidget*>(runningMark_), inputRow_})
        if (below->isVisibleTo(terminal_)) height += below->sizeHint().height();
      return std::min(height, kNarrowTerminalHeight);
    }
    case ConsoleView::code: {
      const double margin = codeView_->document()->documentMargin();
      const int room = std::max(1, width - static_cast<int>(std::ceil(2 * margin)));
      const QRect text = codeView_->fontMetrics().boundingRect(QRect(0, 0, room, kNarrowCodeHeight * 4),
                                                               Qt::TextWordWrap, codeView_->toPlainText());
      return std::min(text.height() + static_cast<int>(std::ceil(2 * margin)) + 2 * codeView_->frameWidth(),
                      kNarrowCodeHeight);
    }
  }
  return kNarrowTerminalHeight;
}

// The panel's natural height in the narrow layout: its padding, the header row, the gap and
// the view at its narrow height for a panel `width` wide.
int ChallengeScreen::narrowConsoleHeight(int width) const {
  const int header = consolePanel_->layout()->itemAt(0)->sizeHint().height();
  const int inner = width - 2 * kConsolePadding;
  return 2 * kConsolePadding + header + kConsoleHeaderGap + narrowViewHeight(state_->_consoleView(), inner);
}

// The tutorial's ghost covers the workspace box and the palette; it starts, and the hand
// points, at the chip of the palette's first block.
void ChallengeScreen::layoutGuidance() {
  if (!guidance_) return;
  const QRect box(workspaceBox_->mapTo(this, QPoint(0, 0)), workspaceBox_->size());
  const QRect palette(palette_->mapTo(this, QPoint(0, 0)), palette_->size());
  // The chip of the palette's first block, wherever its category puts it among the groups.
  QRect chip;
  if (const PaletteChip* pointed = palette_->pointedChip())
    chip = QRect(pointed->mapTo(this, QPoint(0, 0)), pointed->size());
  guidance_->layoutOverlays(box.united(palette), chip);
}

// --- the console panel's actions -------------------------------------------------------

NoticeTarget ChallengeScreen::noticeTarget() {
  QPointer<ChallengeScreen> self(this);
  return {[self] { return self && self->state_->shown(); },
          [self](const std::string& text) {
            if (self) Notice::post(self, QString::fromStdString(text));
          }};
}

// The sweep runs the live program on the screen's driver; the dialog is the screen's child,
// so closing the screen ends the sweep with it.
void ChallengeScreen::openExperiment() {
  if (state_->placed()->empty() || state_->session().running()) return;
  if (experiment_) return;
  experiment_ = ExperimentDialog::open(this, state_->placed(), *driver_, noticeTarget());
}

ExperimentDialog* ChallengeScreen::experimentDialog() const { return qobject_cast<ExperimentDialog*>(experiment_.data()); }

void ChallengeScreen::showTurtleWorldSheet() {
  QPointer<ChallengeScreen> self(this);
  _showTurtleWorldSheet(this, state_->session().edgeModeX(), state_->session().edgeModeY(),
                        [self](EdgeAxis axis, TurtleWorldEdgeMode mode) {
                          if (!self) return;
                          self->state_->_setEdgeMode(axis == EdgeAxis::horizontal, mode);
                          // The palette's gear turns green while either axis is not free.
                          self->redrawNow();
                        });
}

void ChallengeScreen::exportTurtleAsImage() { _exportTurtleAsImage(turtleView_, noticeTarget()); }

void ChallengeScreen::saveProgram() { guidance_->files()._saveProgram(); }
void ChallengeScreen::openProgram() { guidance_->files()._openProgram(); }

// --- the program -------------------------------------------------------------------------

void ChallengeScreen::connectProgramView() {
  ProgramView* view = programView_;
  connect(view, &ProgramView::holeTapped, this,
          [this](const PlacedBlockPtr& block, std::size_t hole, std::optional<std::size_t>, QRect rect) {
            pickSlot(block, hole, QRect(programView_->mapTo(this, rect.topLeft()), rect.size()));
          });
  // A palette block is placed on the seam, a placed block moved there; nothing else is a
  // statement (a value stays in its hole).
  connect(view, &ProgramView::droppedOnSeam, this,
          [this](const DropPayload& payload, const BlockListPtr& list, std::size_t at) { state_->_onDrop(list, at, payload); });
  connect(view, &ProgramView::valueDroppedInHole, this,
          [this](const DropPayload& payload, const PlacedBlockPtr& target, std::size_t hole) {
            state_->_dropInHole(target, hole, payload);
          });
  connect(view, &ProgramView::dragStarted, this, [this](const PlacedBlockPtr& block) {
    state_->_startDrag(block);
    // "Limpiar" becomes the trash at once, before the pointer moves on.
    rebuildBottomRow();
  });
  connect(view, &ProgramView::droppedInHole, this,
          [this](const PlacedBlockPtr& block, const PlacedBlockPtr& target, std::size_t hole) {
            state_->_moveNestedInto(target, hole, block);
          });
  connect(view, &ProgramView::droppedOnTrash, this,
          [this](const PlacedBlockPtr& block) { state_->_removeBlock(block); });
  connect(view, &ProgramView::dragEnded, this, [this](const PlacedBlockPtr& block) {
    state_->_endDrag(block);
    programView_->setDraggingBlock(state_->editor().draggingBlock());
    rebuildBottomRow();
  });
}

// What a redraw changes in the program view: the step marker and the faded dragged block,
// both painted over the retained layout.
void ChallengeScreen::refreshProgram() {
  programView_->setStepBlock(state_->session().stepBlock());
  workspaceBox_->setPaused(state_->session().running() && state_->session().paused());
  if (!programView_->isDragging()) programView_->setDraggingBlock(state_->editor().draggingBlock());
}

// --- holes -------------------------------------------------------------------------------

// A tap on a hole: the menu of a fixed choice, else the picker sheet (the hole's options, the
// program's variables, "Escribirlo yo"). What it answers is applied only while the screen is
// still shown. A template hole without a definition has nothing to offer.
void ChallengeScreen::pickSlot(const PlacedBlockPtr& block, std::size_t hole, QRect anchor) {
  const SlotDef* slot = slotDefOf(*block, hole);
  if (!slot || hole >= block->values.size()) return;
  const auto* text = std::get_if<std::string>(&block->values[hole]);
  QPointer<ChallengeScreen> self(this);
  const auto shown = [self] { return self && self->state_->shown(); };
  if (slot->dropdown) {
    const std::vector<std::string> options = slot->options;
    const std::string current = text ? *text : (options.empty() ? std::string() : options.front());
    ChoiceMenu::open(this, anchor, options, current, [self, shown, block, hole, options](std::optional<std::size_t> row) {
      if (!shown() || !row || *row >= options.size()) return;
      self->state_->_chooseOption(block, hole, options[*row]);
      self->redrawNow();
    });
    return;
  }
  // The typing dialog's way into the function reference, with the turtle's entries while the
  // turtle view is on.
  ReferencePicker reference = [self](QWidget* host, std::function<void(std::optional<QString>)> done) {
    showFunctionReferenceSheet(host, self && self->state_->turtleView(),
                               [done = std::move(done)](std::optional<std::string> entry) {
                                 done(entry ? std::optional<QString>(QString::fromStdString(*entry)) : std::nullopt);
                               });
  };
  pickValue(
      this, slot->options, PaletteRules::_knownVariables(*state_->placed()),
      text ? std::optional<std::string>(*text) : std::nullopt,
      [self, shown, block, hole](std::optional<ValuePick> pick) {
        if (!shown() || !pick) return;
        if (pick->kind == ValuePick::Kind::variable) {
          self->state_->_fillSlotWithVariable(block, hole, pick->value);
        } else {
          self->state_->_fillHole(block, hole, pick->value);
        }
        self->redrawNow();
      },
      std::move(reference));
}

// --- console and bottom row -------------------------------------------------------------

void ChallengeScreen::refreshConsole() {
  const ConsoleView view = state_->_consoleView();
  consoleTitle_->setText(QString::fromUtf8(ChallengeScreenState::consoleViewName(view)));
  const std::optional<std::string> link = state_->consoleHeaderLink();
  consoleLink_->setVisible(link.has_value());
  if (link) consoleLink_->setText(QString::fromStdString(*link));
  const QString code = QString::fromStdString(state_->programText());
  if (codeView_->toPlainText() != code) codeView_->setPlainText(code);
  switch (view) {
    case ConsoleView::turtle:
      consoleViews_->setCurrentWidget(turtlePage_);
      turtleView_->worldChanged();
      break;
    case ConsoleView::data:
      consoleViews_->setCurrentWidget(dataPanel_);
      dataPanel_->refresh();
      break;
    case ConsoleView::terminal: consoleViews_->setCurrentWidget(terminal_); break;
    case ConsoleView::code: consoleViews_->setCurrentWidget(codeView_); break;
  }
  const bool turtle = view == ConsoleView::turtle;
  const std::size_t turtles = state_->world()->turtles.size();
  turtleCount_->setVisible(turtle && turtles > 1);
  turtleCount_->setText(QStringLiteral("🐢×") + QString::number(turtles));
  turtleReset_->setVisible(turtle);
  const bool running = state_->session().running();
  const QString reset = running ? QStringLiteral("Detener tortuga") : QStringLiteral("Reiniciar tortuga");
  if (turtleReset_->toolTip() != reset) {
    turtleReset_->setIcon(running ? panel_icons::stop(Qt::white) : panel_icons::replay(Qt::white));
    turtleReset_->setToolTip(reset);
    turtleReset_->setAccessibleName(reset);
  }
  consoleModel_->sync();
  refreshInputRow();
}

void ChallengeScreen::refreshInputRow() {
  const RunSession& session = state_->session();
  const bool wanted = session.waitingForInput();
  if (wanted && inputRowFor_ != session.inputCount()) {
    inputRowFor_ = session.inputCount();
    inputPrompt_->setText(toQString(session.inputPrompt().value_or(std::u16string())));
    inputField_->clear();
  }
  inputRow_->setVisible(wanted);
  runningMark_->setVisible(!wanted && session.running());
  terminal_->place();
}

// Called once the redraw has laid the screen out: only then is the row in sight (the console
// panel is placed by the layout), and a field out of sight cannot take the focus.
void ChallengeScreen::focusNewInputRow() {
  const RunSession& session = state_->session();
  if (!session.waitingForInput() || !inputField_->isVisible() || inputFocusedFor_ == session.inputCount()) return;
  inputFocusedFor_ = session.inputCount();
  inputField_->setFocus(Qt::OtherFocusReason);
}

QWidget* ChallengeScreen::workspaceBox() const { return workspaceBox_; }
TrashTarget* ChallengeScreen::trashTarget() const { return trash_.data(); }

QWidget* ChallengeScreen::terminal() const { return terminal_; }

QLineEdit* ChallengeScreen::inputField() const { return inputRow_->isVisible() ? inputField_ : nullptr; }

// The row keeps the button of every control that stays, restyled where it stands (a run
// starting or ending, "Pausar" becoming "Reanudar"), and shows the buttons that come in at
// once: the change is drawn in one frame, never as an empty row, and a press on a button that
// stays keeps its release.
void ChallengeScreen::rebuildBottomRow() {
  // Most redraws (a console line, a run step) leave the row as it is.
  std::vector<RowControl> controls = state_->bottomRow();
  if (controls == rowShown_ && (!rowButtons_.empty() || trash_)) return;
  rowShown_ = std::move(controls);
  while (QLayoutItem* item = bottomLayout_->takeAt(0)) delete item;  // the widgets stay
  std::map<RowControlId, QPushButton*> leaving;
  leaving.swap(rowButtons_);
  const bool trashShown = !rowShown_.empty() && isTrash(rowShown_.front());
  if (!trashShown && trash_) {
    retire(trash_);
    trash_ = nullptr;
  }
  const bool secretLevel = state_->args().isSecretLevel;
  RowControlId previous = RowControlId::clearOrTrash;
  for (const RowControl& control : rowShown_) {
    // 8 px after the first control and 4 px before the run button (which takes the rest of
    // the row) when icons stand between them.
    if (control.id != RowControlId::clearOrTrash && previous == RowControlId::clearOrTrash) {
      bottomLayout_->addSpacing(8);
    } else if (control.id == RowControlId::run) {
      bottomLayout_->addSpacing(4);
    }
    previous = control.id;
    if (isTrash(control)) {
      // While a block is dragged the first control is the trash, a drop target only.
      if (!trash_) {
        trash_ = new TrashTarget;
        trash_->setMinimumWidth(120);
      }
      bottomLayout_->addWidget(trash_);
      trash_->show();
      continue;
    }
    const auto found = leaving.find(control.id);
    QPushButton* button = found != leaving.end() ? found->second : makeRowButton(control.id);
    if (found != leaving.end()) leaving.erase(found);
    const QString label = QString::fromStdString(control.label);
    if (control.id == RowControlId::run) {
      static_cast<ElidedButton*>(button)->setLabel(label);
      button->setIcon(runIcon(control.icon));
    } else if (isIconControl(control.id)) {
      button->setIcon(rowIcon(control.icon, secretLevel));
      button->setToolTip(label);
      button->setAccessibleName(label);
    } else {
      static_cast<ElidedButton*>(button)->setLabel(label);
    }
    button->setEnabled(control.enabled);
    bottomLayout_->addWidget(button, control.id == RowControlId::run ? 1 : 0);
    button->show();
    rowButtons_[control.id] = button;
  }
  for (auto& [id, button] : leaving) retire(button);
  // Placed now, not at the next turn of the loop, so the frame that shows them has them.
  bottomLayout_->activate();
  programView_->setTrashTarget(trash_);
}

QPushButton* ChallengeScreen::makeRowButton(RowControlId id) {
  QPushButton* button = isIconControl(id) ? new QPushButton : new ElidedButton;
  // A narrow window squeezes the labels rather than growing the screen past the window.
  button->setMinimumSize(40, 40);
  button->setCursor(Qt::PointingHandCursor);
  if (id == RowControlId::clearOrTrash) {
    button->setObjectName("clearButton");
    button->setProperty(kThemeRole, kRoleOutlined);
    // The outline is drawn on the button's edge, inside its padding, so "Limpiar" stands as
    // high as the filled run button beside it. On a secret level's night face its label and
    // bin take the light text of that look.
    const Theme theme = buildTheme();
    const int border = static_cast<int>(theme.outlinedButtonBorderWidth);
    QString sheet = QStringLiteral("QPushButton { padding: %1px %2px; }")
                        .arg(theme.buttonPaddingV - border)
                        .arg(theme.buttonPaddingH - border);
    if (state_->args().isSecretLevel) sheet += QStringLiteral(" QPushButton:enabled { color: #E0E0E0; }");
    button->setStyleSheet(sheet);
    button->setIcon(state_->args().isSecretLevel ? pictograms::tinted(wasteBinIcon(), QColor(0xFFE0E0E0)) : wasteBinIcon());
  }
  if (isIconControl(id)) {
    button->setFixedSize(40, 40);
    button->setIconSize(QSize(22, 22));
    button->setStyleSheet("QPushButton { background: transparent; border: none; border-radius: 20px; padding: 0; }"
                          " QPushButton:hover { background: rgba(128, 128, 128, 0.16); }");
  } else {
    // The trash that stands in for "Limpiar" while a block is dragged is as high as these two,
    // so the row, and the whole main area above it, keeps its height under the finger.
    button->setMinimumHeight(TrashTarget::kHeight);
  }
  if (id == RowControlId::run) button->setObjectName("runButton");
  connect(button, &QPushButton::clicked, this, [this, id] { onRowControl(id); });
  return button;
}

QPushButton* ChallengeScreen::rowButton(RowControlId id) const {
  const auto found = rowButtons_.find(id);
  return found == rowButtons_.end() ? nullptr : found->second;
}

void ChallengeScreen::onRowControl(RowControlId id) {
  ChallengeScreenState& s = *state_;
  switch (id) {
    case RowControlId::clearOrTrash:
      if (const PlacedBlockPtr dragged = s.editor().draggingBlock()) {
        s._removeBlock(dragged);
      } else {
        s._clearWorkspace();
      }
      break;
    case RowControlId::share:
      guidance_->files()._shareToCommunity();
      break;
    case RowControlId::experiment:
      openExperiment();
      break;
    case RowControlId::copyCode:
      s._copyCode(s.programText());
      break;
    case RowControlId::pauseResume:
      if (s.session().paused()) {
        s._resumeRun();
      } else {
        s._pauseRun();
      }
      break;
    case RowControlId::stepOnce:
      s._stepOnce();
      break;
    case RowControlId::stepToNextChange:
      s._stepToNextChange();
      break;
    case RowControlId::run:
      if (s.solved()) {
        if (onLeave_) onLeave_();
        return;
      }
      if (s.challenge()) {
        s._verify();
      } else {
        s._runFree();
      }
      break;
  }
  scheduleRedraw();
}

// The verdict of a challenge run, with its rewards, in the result dialog.
void ChallengeScreen::showResultDialog(std::function<void(std::optional<bool>)> done) {
  const ChallengeScreenArgs& args = state_->args();
  ResultDialog::judgeAndOpen(this, *args.challenge, args.pack.indentSize, *state_->placed(), args.grantsWorldKey,
                             args.isSecretLevel, audio_,
                             [done = std::move(done)](bool solved) { done(solved); });
}

}  // namespace trevalin
