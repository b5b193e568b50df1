/*
 * Builds the first-chapter welcome page as one tall widget: an app bar whose back arrow pops the
 * navigation stack, then a scrolling centred column that holds the chapter panel, a heading, three
 * mission cards and a closing button that pops the stack as well. The panel, the heading and the
 * card titles all take their colours from kChapterColor. The screen keeps no state beyond root_
 * and close_.
 */
#include "app/screens/start/game_intro_screen.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/app_root.h"
#include "app/data/image_catalog.h"
#include "app/screens/screen_support.h"
#include "app/theme.h"
#include "app/widgets/app_bar.h"
#include "app/widgets/navigation_stack.h"
#include "app/widgets/outlined_label.h"
#include "app/widgets/pictograms.h"
#include "app/widgets/picture_view.h"
#include "app/widgets/pixel_panel.h"

namespace trevalin {
namespace {

// Drives the chapter panel's fill and, through darkenColor, the panel's second colour, the mission
// heading and each card title.
const QColor kChapterColor(0xFF306998);

// The chapter panel: the book, the spaced capitals, the title and the story text.
QWidget* chapterPanel() {
  // The column has no margins of its own because the PixelPanel built at the end pads it by 20,
  // 20, 20 and 22.
  auto* column = new QWidget;
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  layout->addWidget(new PictureView(images::kLibroLoreCp1, QSizeF(96, 96)), 0, Qt::AlignHCenter);
  // An alpha of 217 out of 255 draws the capitals at about 85 % opacity over the panel.
  const TextStyle white{kInterfaceFamily, 700, 12, QColor(255, 255, 255, 217), 3};
  auto* caps = new OutlinedLabel("CAPÍTULO #1", white);
  layout->addWidget(caps);
  layout->addWidget(new OutlinedLabel("Bienvenido al Zentoria", TextStyle{kInterfaceFamily, 800, 28, Qt::white}));
  layout->addWidget(new OutlinedLabel(
      "El Zentoria es un mundo hecho de bloques de código, y tú acabas de llegar. Py, la serpiente que lo habita, no "
      "entiende como nosotros — solo entiende lo que le escribes con bloques, en el idioma de Python.",
      TextStyle{kInterfaceFamily, 600, 16, Qt::white}));
  // The panel is returned without a parent. addWidget in the constructor reparents it into the
  // scrolling column.
  return new PixelPanel(column, kChapterColor, darkenColor(kChapterColor), QMargins(20, 20, 20, 22), 20, 9);
}

}  // namespace

GameIntroScreen::GameIntroScreen(AppRoot& root, QWidget* parent) : QWidget(parent), root_(root) {
  setObjectName("GameIntroScreen");
  setAutoFillBackground(true);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  outer->addWidget(new AppBar("Capítulo #1", [this] { root_.navigation().pop(); }, this));

  // Tight enough that the whole page, button included, fits the game's first window
  // (1280 by 800) without scrolling: the very first screen a learner sees.
  QVBoxLayout* layout = addScrollingColumn(outer, this, QMargins(20, 16, 20, 16), 10);
  // The column widget is the parent of the returned layout, so close_ is created inside the
  // scrolling page rather than on the screen itself.
  QWidget* body = layout->parentWidget();

  layout->addWidget(chapterPanel());
  layout->addSpacing(2);
  layout->addWidget(styledLabel("Tu misión", TextStyle{kInterfaceFamily, 800, 22, darkenColor(kChapterColor)}));
  layout->addWidget(_missionCard("🧩", "Arma bloques",
                                 "Encaja piezas para escribir código de verdad, sin miedo a la sintaxis."));
  layout->addWidget(_missionCard(QString::fromUtf8("\U0001F5FA\uFE0F"), "Explora mundos",
                                 "Resuelve retos, junta llaves y abre cofres para avanzar."));
  layout->addWidget(_missionCard("🎉", "Diviértete aprendiendo",
                                 "El objetivo es aprender a programar... ¡pasándola bien en el camino!"));
  layout->addSpacing(4);
  close_ = new QPushButton(pictograms::tinted(pictograms::explore(), Qt::white), "¡Entendido, empecemos!", body);
  close_->setIconSize(QSize(20, 20));
  // Passing this as the context disconnects the lambda if the screen is destroyed before the
  // click.
  connect(close_, &QPushButton::clicked, this, [this] { root_.navigation().pop(); });
  layout->addWidget(close_);
  layout->addStretch();
}

// QLabel derives from QFrame, so the object-name selector keeps the border and the radius on the
// card alone and off its labels.
QWidget* GameIntroScreen::_missionCard(const QString& emoji, const QString& title, const QString& text) {
  auto* card = new QFrame;
  card->setObjectName("missionCard");
  card->setStyleSheet(QStringLiteral("QFrame#missionCard { background: white; border: 1.5px solid %1; border-radius: 16px; }")
                          .arg(cssColor(QColor(0x30, 0x69, 0x98, 89))));
  auto* row = new QHBoxLayout(card);
  row->setContentsMargins(16, 12, 16, 12);
  row->setSpacing(14);
  // Aligning the emoji to the top keeps it beside the title when the body wraps onto several
  // lines.
  auto* symbol = styledLabel(emoji, TextStyle{kEmojiFamily, 400, 30, Qt::black});
  row->addWidget(symbol, 0, Qt::AlignTop);
  auto* column = new QVBoxLayout;
  column->setSpacing(2);
  column->addWidget(styledLabel(title, TextStyle{kInterfaceFamily, 700, 17, darkenColor(kChapterColor)}));
  // Only the body wraps. A long title stays on one line.
  column->addWidget(styledLabel(text, TextStyle{kInterfaceFamily, 500, 15, QColor(0xFF424242)}, nullptr, true));
  // Stretch 1 gives the text column all the width left after the emoji.
  row->addLayout(column, 1);
  return card;
}

}  // namespace trevalin
