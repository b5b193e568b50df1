/*
 * Builds the read-only story page of one world and the small block previews that its element cards
 * show. templatePieces cuts a block template into text and hole pieces at each match of the
 * engine's slot pattern. miniBlockPreview turns those pieces into wrapped labels and "···" chips
 * on a trapezoid block in the category's colours. The constructor stacks an app bar and a
 * scrolling column holding the chapter panel, one card per story element built by _elementCard,
 * and a close button. The back arrow and that button both only pop the navigation stack.
 */
#include "app/screens/start/world_story_screen.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/app_root.h"
#include "app/engine/code_engine.h"
#include "app/screens/screen_support.h"
#include "app/theme.h"
#include "app/widgets/app_bar.h"
#include "app/widgets/program/block_label.h"
#include "app/widgets/wrap_layout.h"
#include "app/widgets/navigation_stack.h"
#include "app/widgets/outlined_label.h"
#include "app/widgets/pictograms.h"
#include "app/widgets/pixel_panel.h"
#include "app/widgets/program/scratch_block.h"

namespace trevalin {

// Walks the slot matches in order. The text between the end of the previous match and the start of
// this one becomes a piece only when it is not empty. So a template with one hole in the middle
// gives text, hole, text, while two holes side by side give two hole pieces with no empty text
// between them. An empty template gives no pieces.
std::vector<TemplatePiece> templatePieces(const std::string& templateText) {
  std::vector<TemplatePiece> pieces;
  std::size_t last = 0;
  for (auto it = std::sregex_iterator(templateText.begin(), templateText.end(), CodeEngine::slotRegex());
       it != std::sregex_iterator(); ++it) {
    const auto at = static_cast<std::size_t>(it->position());
    if (at > last) pieces.push_back({false, templateText.substr(last, at - last)});
    pieces.push_back({true, {}});
    // Moves past the whole match, so the next gap of text starts right after the hole.
    last = at + static_cast<std::size_t>(it->length());
  }
  // The text after the last hole; a template with no holes comes back as a single text piece.
  if (last < templateText.size()) pieces.push_back({false, templateText.substr(last)});
  return pieces;
}

QWidget* miniBlockPreview(const std::string& templateText, const std::string& category) {
  // The pieces wrap within a narrow card, 3 apart both ways, centred on their line.
  auto* row = new QWidget;
  row->setObjectName("miniBlockRow");
  auto* layout = new WrapLayout(3, 3, row);
  for (const TemplatePiece& piece : templatePieces(templateText)) {
    if (!piece.hole) {
      // Text pieces take the category's block text style at 11 px, so the preview reads like a
      // smaller copy of the real block.
      layout->addWidget(new BlockLabel(QString::fromStdString(piece.text), blockTextStyle(category).withSize(11)));
      continue;
    }
    auto* chip = new QFrame;
    chip->setObjectName("holeChip");
    chip->setStyleSheet("QFrame#holeChip { background: white; border-radius: 6px; }");
    auto* chipLayout = new QHBoxLayout(chip);
    chipLayout->setContentsMargins(6, 1, 6, 1);
    chipLayout->addWidget(new BlockLabel(QString::fromUtf8("\u00B7\u00B7\u00B7"), monoStyle().withSize(10.5)));
    layout->addWidget(chip);
  }
  // The wrapped row becomes the content of a block drawn in the category's colour and its dark
  // variant.
  return new ScratchBlock(row, categoryColor(category), categoryColorDark(category), BlockShapeStyle::trapezoid,
                          QMargins(9, 10, 9, 9), 13, 13);
}

WorldStoryScreen::WorldStoryScreen(AppRoot& root, World world, const QColor& color, QWidget* parent)
    : QWidget(parent), root_(root), world_(std::move(world)), color_(color) {
  setObjectName("WorldStoryScreen");
  setAutoFillBackground(true);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  // The page changes no state, so leaving it by the back arrow needs nothing more than a pop.
  outer->addWidget(new AppBar(QString::fromStdString(world_.title), [this] { root_.navigation().pop(); }, this));

  QVBoxLayout* layout = addScrollingColumn(outer, this, QMargins(20, 20, 20, 28), 12);
  // The column's parent widget; the close button is parented to it below so the button scrolls
  // with the cards.
  QWidget* body = layout->parentWidget();

  // The chapter panel.
  auto* column = new QWidget;
  auto* panelLayout = new QVBoxLayout(column);
  panelLayout->setContentsMargins(0, 0, 0, 0);
  panelLayout->setSpacing(8);
  panelLayout->addWidget(new OutlinedLabel("CAPÍTULO DEL ZENTORIA", TextStyle{kInterfaceFamily, 700, 12, QColor(255, 255, 255, 217), 3}));
  // With no story, the chapter title falls back to the world's title and the intro to its
  // description. Both references point into world_, which the screen owns, so they stay valid.
  const std::string& chapterTitle = world_.story ? world_.story->chapterTitle : world_.title;
  const std::string& intro = world_.story ? world_.story->intro : world_.description;
  panelLayout->addWidget(new OutlinedLabel(QString::fromStdString(chapterTitle), TextStyle{kInterfaceFamily, 800, 26, Qt::white}));
  panelLayout->addWidget(new OutlinedLabel(QString::fromStdString(intro), TextStyle{kInterfaceFamily, 600, 16, Qt::white}));
  layout->addWidget(new PixelPanel(column, color_, darkenColor(color_), QMargins(20, 20, 20, 22), 20, 9));

  // The heading and the cards appear only when the story has at least one element, so an empty
  // story never leaves a heading with nothing under it.
  if (world_.story && !world_.story->elements.empty()) {
    layout->addSpacing(8);
    layout->addWidget(styledLabel("Lo que encontrarás en este mundo", TextStyle{kInterfaceFamily, 800, 20, darkenColor(color_)}));
    for (const StoryElement& element : world_.story->elements) layout->addWidget(_elementCard(element));
  }
  layout->addSpacing(12);
  close_ = new QPushButton(pictograms::tinted(pictograms::explore(), Qt::white), "Entendido, ¡a explorar!", body);
  close_->setIconSize(QSize(20, 20));
  close_->setStyleSheet(QStringLiteral("QPushButton { background: %1; }").arg(cssColor(color_)));
  // The same single pop as the back arrow.
  connect(close_, &QPushButton::clicked, this, [this] { root_.navigation().pop(); });
  layout->addWidget(close_);
  // Keeps the cards at the top when the content is shorter than the view.
  layout->addStretch();
}

// Every card is drawn from the world's colour: the border at 35 % alpha, the concept chip's tint
// at 14 %, and the name and chip text in the darkened colour.
QWidget* WorldStoryScreen::_elementCard(const StoryElement& element) {
  const QColor dark = darkenColor(color_);
  QColor border = color_;
  border.setAlphaF(0.35f);
  QColor tint = color_;
  tint.setAlphaF(0.14f);
  auto* card = new QFrame;
  card->setObjectName("elementCard");
  card->setStyleSheet(QStringLiteral("QFrame#elementCard { background: white; border: 1.5px solid %1; border-radius: 16px; }")
                          .arg(cssColor(border)));
  auto* row = new QHBoxLayout(card);
  row->setContentsMargins(16, 14, 16, 14);
  row->setSpacing(14);
  row->addWidget(styledLabel(QString::fromStdString(element.emoji), TextStyle{kEmojiFamily, 400, 30, Qt::black}), 0, Qt::AlignTop);
  auto* column = new QVBoxLayout;
  column->setSpacing(4);
  auto* heading = new QHBoxLayout;
  heading->setSpacing(8);
  heading->addWidget(styledLabel(QString::fromStdString(element.name), TextStyle{kInterfaceFamily, 700, 17, dark}));
  QLabel* conceptChip = styledLabel(QString::fromStdString(element.conceptText), monoStyle().withSize(12).withColor(dark));
  conceptChip->setObjectName("conceptChip");
  conceptChip->setStyleSheet(QStringLiteral("QLabel#conceptChip { background: %1; border-radius: 6px; padding: 1px 6px; }").arg(cssColor(tint)));
  heading->addWidget(conceptChip);
  heading->addStretch();
  column->addLayout(heading);
  column->addWidget(styledLabel(QString::fromStdString(element.explanation), TextStyle{kInterfaceFamily, 500, 15, QColor(0xFF424242)}, nullptr, true));
  // The preview appears only when the element has a template; an element without a category is
  // drawn in the "general" colours.
  if (element.blockTemplate)
    column->addWidget(miniBlockPreview(*element.blockTemplate, element.category.value_or("general")), 0, Qt::AlignLeft);
  if (element.example) {
    auto* example = new QHBoxLayout;
    example->setSpacing(0);
    example->addWidget(styledLabel("Ejemplo: ", TextStyle{kInterfaceFamily, 600, 14, QColor(0xFF757575)}), 0, Qt::AlignTop);
    // The example text takes the rest of the row (stretch 1), so the "Ejemplo: " label keeps its
    // width.
    example->addWidget(styledLabel(QString::fromStdString(*element.example), monoStyle().withSize(13).withColor(dark), nullptr, true), 1);
    column->addLayout(example);
  }
  row->addLayout(column, 1);
  return card;
}

}  // namespace trevalin
