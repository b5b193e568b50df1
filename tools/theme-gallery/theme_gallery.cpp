// Renders the theme gallery into one PNG at two image pixels per logical unit: the blocks of
// every category, a short program with a container's body and closing arm, pixel panels of
// several sizes and radii, the level tile in each state, outlined text, and the themed buttons
// and card.
//
//   trevalin-theme-gallery OUT.png
#include <QApplication>
#include <QCommandLineParser>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdio>
#include <functional>

#include "app/theme.h"
#include "app/widgets/program/block_label.h"
#include "app/widgets/fonts.h"
#include "app/widgets/isometric_level_node.h"
#include "app/widgets/program/program_view.h"
#include "app/widgets/pictograms.h"
#include "app/widgets/pixel_panel.h"
#include "app/widgets/program/scratch_block.h"
#include "runner/plugins/file_asset_bundle.h"
#include "tools/common/tool_command_line.h"

namespace {

using namespace trevalin;

// Builds a parentless label; it belongs to whichever layout it is added to. Plain-text format
// keeps strings like "<" from being read as rich text. The colour goes through the palette's
// WindowText role, so the theme's stylesheet can still override it.
QLabel* text(const QString& s, const TextStyle& style) {
  auto* label = new QLabel(s);
  label->setTextFormat(Qt::PlainText);
  label->setFont(style.font());
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, style.color);
  label->setPalette(p);
  return label;
}

// Every section title shares this style: bold, size 18, dark ink.
QLabel* heading(const QString& s) { return text(s, TextStyle{kInterfaceFamily, 700, 18, QColor(0xFF2B2B2B)}); }

// A statement block as the workspace dresses it: padding 8, 9, 8, 8, tab and notch at 13.
ScratchBlock* block(const std::string& category, const QString& label) {
  // The label's text style and both fill colours come from the category, so every category in
  // blocksSection is drawn the same way except for its colours.
  return new ScratchBlock(new BlockLabel(label, blockTextStyle(category)), categoryColor(category), categoryColorDark(category),
                          BlockShapeStyle::trapezoid, QMargins(8, 9, 8, 8), 13, 13);
}

// Zero margins let nested rows line up with the page edge. The trailing stretch packs the widgets
// to the left, and align places each one within the row's height.
QWidget* row(const QList<QWidget*>& widgets, int spacing = 14, Qt::Alignment align = Qt::AlignBottom) {
  auto* w = new QWidget;
  auto* l = new QHBoxLayout(w);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(spacing);
  for (QWidget* x : widgets) l->addWidget(x, 0, align);
  l->addStretch();
  return w;
}

// Twelve entries fill a grid six rows deep. Entry i goes to row i % 6, with its caption in column
// (i / 6) * 2 and its block in the next column. For example, entry 7 ("booleano") lands in row 1,
// with the caption in column 2 and the block in column 3.
QWidget* blocksSection() {
  const std::vector<std::pair<std::string, QString>> rows = {
      {"salida", "print(\"Hola mundo\")"},  {"entrada", "nombre = input(\"¿Cómo te llamas?\")"},
      {"variables", "edad = 12"},           {"control", "if edad > 10:"},
      {"comentario", "# una nota"},         {"reportero", "len(lista)"},
      {"operador", "a + b"},                {"booleano", "x > 3 and y < 5"},
      {"referencia", "abs(n)"},             {"tortuga", "t.forward(100)"},
      {"sonido", "nota(\"do\", 0.5)"},      {"general", "pass"},
  };
  auto* grid = new QWidget;
  auto* l = new QGridLayout(grid);
  l->setContentsMargins(0, 0, 0, 0);
  l->setHorizontalSpacing(18);
  l->setVerticalSpacing(10);
  int i = 0;
  for (const auto& [category, label] : rows) {
    auto* caption = text(QString::fromStdString(category), monoStyle().withSize(11).withColor(QColor(0xFF757575)));
    l->addWidget(caption, i % 6, (i / 6) * 2, Qt::AlignRight | Qt::AlignVCenter);
    l->addWidget(block(category, label), i % 6, (i / 6) * 2 + 1, Qt::AlignLeft);
    ++i;
  }
  return grid;
}

// A placed block whose template is its whole label (no holes), with `children` as its body.
PlacedBlockPtr placed(const std::string& templateText, const std::string& category,
                      std::vector<PlacedBlockPtr> children = {}) {
  // The template text is the whole label. A text ending in ':' such as "for i in range(4):" marks
  // the block as a container, which is what gives the loop below its body.
  auto def = std::make_shared<BlockDef>();
  def->templateText = templateText;
  def->category = category;
  def->isContainer = templateText.ends_with(':');
  auto block = PlacedBlock::create(std::move(def));
  *block->children = std::move(children);
  return block;
}

// A short program as the workspace draws it: each tab in the notch above it, a loop with its
// indented body and closing arm.
QWidget* programSection() {
  // The loop holds two turtle blocks as its body, and the print after it shows the closing arm.
  auto program = std::make_shared<BlockList>(BlockList{
      placed("lado = 50", "variables"),
      placed("for i in range(4):", "control",
             {placed("t.forward(lado)", "tortuga"), placed("t.left(90)", "tortuga")}),
      placed("print(\"listo\")", "salida"),
  });
  auto* view = new ProgramView;
  view->setBackground(Qt::transparent);
  view->setFrameShape(QFrame::NoFrame);
  view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view->setFixedWidth(300);
  view->setProgram(program);
  // With both scroll bars off, the height must fit the whole program: the layout's height plus the
  // padding above and below. It is read after setProgram so it measures this program.
  view->setFixedHeight(view->programLayout().size().height() + 2 * ProgramView::kPadding);
  return view;
}

QWidget* panelsSection() {
  QList<QWidget*> panels;
  const struct {
    QColor color;
    QSize content;
    double radius, texel;
    QMargins padding;
    QString label;
  } rows[] = {
      {QColor(0xFF306998), {150, 70}, 20, 7, QMargins(16, 16, 16, 16), "radio 20, celda 7"},
      {QColor(0xFF7CB342), {200, 100}, 20, 9, QMargins(16, 16, 16, 16), "radio 20, celda 9"},
      {QColor(0xFFFF8C42), {110, 40}, 8, 5, QMargins(12, 12, 12, 12), "radio 8"},
      {QColor(0xFF8B5FBF), {60, 14}, 999, 3, QMargins(10, 6, 10, 8), "píldora"},
  };
  for (const auto& r : rows) {
    auto* label = text(r.label, TextStyle{kInterfaceFamily, 800, 14, Qt::white});
    // The minimum size of the label sets the content size of each panel, so every row shows its
    // stated size.
    label->setMinimumSize(r.content);
    label->setAlignment(Qt::AlignCenter);
    // The second colour passed is darkenColor of the first, as with every panel in this gallery.
    panels << new PixelPanel(label, r.color, darkenColor(r.color), r.padding, r.radius, r.texel);
  }
  return row(panels, 18, Qt::AlignTop);
}

QWidget* tile(const QString& caption, IsometricLevelNode* node, double opacity = 1.0) {
  // The effect is only attached below full opacity. It is parented to the node, and
  // setGraphicsEffect hands its ownership to the node.
  if (opacity < 1) {
    auto* effect = new QGraphicsOpacityEffect(node);
    effect->setOpacity(opacity);
    node->setGraphicsEffect(effect);
  }
  auto* w = new QWidget;
  auto* l = new QVBoxLayout(w);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(6);
  l->addWidget(node, 0, Qt::AlignHCenter);
  auto* c = text(caption, TextStyle{kInterfaceFamily, 700, 12, QColor(0xFF2B2B2B)});
  c->setAlignment(Qt::AlignCenter);
  l->addWidget(c);
  return w;
}

// One tile per state, side by side. The locked tile is also faded to 0.55 opacity.
QWidget* tilesSection() {
  const QColor world(0xFF306998);
  return row({tile("bloqueado", new IsometricLevelNode(QColor(0xFFBDBDBD), darkenColor(QColor(0xFFBDBDBD)), pictograms::lock(),
                                                         QColor(0xFF616161)),
                   0.55),
              tile("completado", new IsometricLevelNode(QColor(0xFF6FA96F), darkenColor(QColor(0xFF6FA96F)), pictograms::check(),
                                                          Qt::white, QColor(0xFFFFD43B))),
              tile("jefe", new IsometricLevelNode(QColor(0xFF8A1F1F), darkenColor(QColor(0xFF8A1F1F)), QIcon(), Qt::white,
                                                    QColor(0xFF2B0A0A), 72, QString::fromUtf8("🐍"))),
              tile("abierto", new IsometricLevelNode(Qt::white, world, pictograms::play(), world))},
             24, Qt::AlignTop);
}

// White text over a texture with the pixel outline at widths 2, 1.5 and 1.
QWidget* outlined(const QString& s, double size, double width) {
  // The label's shadows are replaced by the outline that pixelTextOutline builds for the given
  // width.
  auto* label = new BlockLabel(s, TextStyle{kInterfaceFamily, 800, size, Qt::white});
  label->setShadows(pixelTextOutline(width));
  return label;
}

QWidget* outlinedSection() {
  auto* column = new QWidget;
  auto* l = new QVBoxLayout(column);
  l->setContentsMargins(6, 0, 6, 0);
  l->setSpacing(4);
  l->addWidget(outlined("¡Nivel completado!", 24, 2), 0, Qt::AlignHCenter);
  l->addWidget(outlined("+15 XP  ·  1 llave", 18, 1.5), 0, Qt::AlignHCenter);
  l->addWidget(outlined("Mundo 1: Zentoria", 14, 1), 0, Qt::AlignHCenter);
  // The three outlined lines sit on a yellow panel, the texture the comment above refers to.
  return new PixelPanel(column, QColor(0xFFFFD43B), darkenColor(QColor(0xFFFFD43B)), QMargins(16, 12, 16, 16), 20, 9);
}

QWidget* neonSection() {
  auto* strip = new QWidget;
  // The dark strip needs autoFillBackground, or the palette's Window colour would not be painted
  // on a plain QWidget.
  strip->setAutoFillBackground(true);
  QPalette pal = strip->palette();
  pal.setColor(QPalette::Window, QColor(0xFF0B0E1A));
  strip->setPalette(pal);
  auto* l = new QHBoxLayout(strip);
  l->setContentsMargins(12, 8, 12, 8);
  l->setSpacing(10);
  for (const char* category : {"salida", "entrada", "variables", "control", "comentario", "reportero", "operador",
                               "booleano", "referencia", "tortuga", "sonido", "general"}) {
    auto* dot = new QLabel;
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    // Each dot is an 8-pixel circle centred in a transparent 16x16 pixmap (from 4 to 12 on both
    // axes). It uses categoryColor with true as the second argument.
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(categoryColor(category, true));
    p.drawEllipse(QRectF(4, 4, 8, 8));
    // The painter is ended before the pixmap is handed to the label, so the label receives
    // finished pixels.
    p.end();
    dot->setPixmap(pm);
    l->addWidget(dot);
    // Alpha 178 of 255 makes the text white at about 70% opacity over the dark strip.
    l->addWidget(text(category, TextStyle{kInterfaceFamily, 700, 12, QColor(255, 255, 255, 178)}));
  }
  l->addStretch();
  return strip;
}

QWidget* themeSection() {
  auto* filled = new QPushButton("Ejecutar");
  auto* outlined = new QPushButton("Cancelar");
  // The buttons differ only in their theme role or flat flag; the stylesheet from applyTheme
  // decides their look. The filled button keeps the default role.
  outlined->setProperty(kThemeRole, kRoleOutlined);
  auto* flat = new QPushButton("Ver funciones disponibles");
  flat->setFlat(true);
  auto* card = new QFrame;
  card->setProperty(kThemeRole, kRoleCard);
  auto* cl = new QVBoxLayout(card);
  cl->setContentsMargins(20, 14, 20, 14);
  cl->addWidget(text("Una tarjeta blanca", TextStyle{kInterfaceFamily, 600, 14, QColor(0xFF2B2B2B)}));
  cl->addWidget(text("print(\"código\")", monoStyle()));
  return row({filled, outlined, flat, card}, 14, Qt::AlignVCenter);
}

QWidget* gallery() {
  auto* page = new QWidget;
  // autoFillBackground makes the grabbed page paint its own background instead of leaving it
  // transparent.
  page->setAutoFillBackground(true);
  auto* l = new QVBoxLayout(page);
  l->setContentsMargins(24, 16, 24, 24);
  l->setSpacing(10);

  auto* bar = new QWidget;
  bar->setProperty(kThemeRole, kRoleTitleBar);
  // WA_StyledBackground is needed for a stylesheet background to be drawn on a plain QWidget like
  // this title bar.
  bar->setAttribute(Qt::WA_StyledBackground);
  auto* bl = new QHBoxLayout(bar);
  bl->setContentsMargins(0, 0, 0, 0);
  auto* title = new QLabel("Trevalin — galería del tema");
  title->setProperty(kThemeRole, kRoleTitle);
  bl->addWidget(title);
  l->addWidget(bar);

  l->addWidget(heading("Bloques por categoría"));
  l->addWidget(blocksSection());
  l->addWidget(heading("Un programa: contenedor con cuerpo y brazo de cierre"));
  l->addWidget(row({programSection(), outlinedSection()}, 40, Qt::AlignTop));
  l->addWidget(heading("Paneles de pixel"));
  l->addWidget(panelsSection());
  l->addWidget(heading("Casillas del camino"));
  l->addWidget(tilesSection());
  l->addWidget(heading("Colores neón (niveles secretos)"));
  l->addWidget(neonSection());
  l->addWidget(heading("Botones y tarjeta"));
  l->addWidget(themeSection());
  return page;
}

}  // namespace

int main(int argc, char** argv) {
  QCommandLineParser parser;
  parser.addPositionalArgument("SALIDA.png", "La imagen que se escribe.");
  const trevalin::tools::ToolArguments tool{"trevalin-theme-gallery", "Dibuja el vocabulario visual del juego en una imagen.", 1, 1};
  if (const auto status = trevalin::tools::parseToolArguments(parser, tool, argc, argv)) return *status;
  const QString outPath = parser.positionalArguments().at(0);
  // Platform and scale must be set before QApplication is built. An existing QT_QPA_PLATFORM is
  // kept, but the scale factor of 2 is always forced, which doubles the grabbed image.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QT_SCALE_FACTOR", "2");
  QApplication app(argc, argv);
  const auto assets = trevalin::plugins::FileAssetBundle::openDefault();
  // Fonts are registered before the theme is applied. Missing fonts are only reported, and the
  // gallery is still drawn with fallback fonts.
  const trevalin::FontRegistration fonts = trevalin::registerFonts(assets.get());
  for (const QString& missing : fonts.missing) std::fprintf(stderr, "sin tipografía: %s\n", qPrintable(missing));
  trevalin::applyTheme(app, trevalin::buildTheme());

  QWidget* page = gallery();
  // The page is never put on screen. adjustSize sizes it to its hint, and show plus processEvents
  // let the layouts settle before grab() captures it.
  page->setAttribute(Qt::WA_DontShowOnScreen);
  page->adjustSize();
  page->show();
  app.processEvents();
  const QPixmap shot = page->grab();
  const bool saved = shot.save(outPath, "PNG");
  if (saved) {
    std::printf("%s: %dx%d\n", qPrintable(outPath), shot.width(), shot.height());
  } else {
    std::fprintf(stderr, "trevalin-theme-gallery: no se pudo escribir %s\n", qPrintable(outPath));
  }
  delete page;
  // The exit status is 0 only when the PNG was written; the page is deleted either way.
  return saved ? 0 : 1;
}
