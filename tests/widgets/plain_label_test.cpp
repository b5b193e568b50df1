// Wrapped dialog texts keep "💎" and a dash with the word before them: at any width, no line
// starts with either sign.
#include <gtest/gtest.h>

#include <QTextLayout>
#include <QTextOption>

#include "app/theme.h"
#include "app/widgets/plain_label.h"

namespace trevalin {
namespace {

// The lines `text` wraps into at `width` in `font`, as a word-wrapped label lays them out.
QStringList wrappedLines(const QString& text, const QFont& font, int width) {
  QTextLayout layout(text, font);
  QTextOption option;
  option.setWrapMode(QTextOption::WordWrap);
  layout.setTextOption(option);
  QStringList lines;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    lines << text.mid(line.textStart(), line.textLength());
  }
  layout.endLayout();
  return lines;
}

// Widths at which some line of `text` starts with "💎" or a dash.
std::vector<int> widthsWithALoneSign(const QString& text, const QFont& font) {
  std::vector<int> widths;
  for (int width = 120; width <= 420; ++width)
    for (const QString& line : wrappedLines(text, font, width)) {
      const QString start = withoutJoiners(line).trimmed();
      if (start.startsWith(QStringLiteral("💎")) || start.startsWith(u'—')) {
        widths.push_back(width);
        break;
      }
    }
  return widths;
}

TEST(KeepSignsWithTheirWords, NoLineOfAWrappedTextStartsWithAGemOrADash) {
  const QFont font = TextStyle{kInterfaceFamily, 400, 16}.font();
  const QString texts[] = {
      QStringLiteral("Si te atoras en un reto, toca el ícono de la bombilla: Duz te da una pista por 15 💎."),
      QStringLiteral("Como toda variable del Zentoria, este Cofre guardaba su valor esperando a que lo abrieras: "
                     "encontraste 35 💎 — úsalas para pedir pistas cuando te atores."),
      QStringLiteral("Le cuesta 15 💎 de combustible (tienes 20). A cambio te dice en qué línea buscar — no qué está mal ahí."),
  };
  for (const QString& text : texts) {
    SCOPED_TRACE(text.toStdString());
    ASSERT_FALSE(widthsWithALoneSign(text, font).empty()) << "the plain text never breaks before a sign";
    const QString joined = keepSignsWithTheirWords(text);
    EXPECT_EQ(widthsWithALoneSign(joined, font), std::vector<int>{});
    EXPECT_EQ(withoutJoiners(joined), text);
  }
}

}  // namespace
}  // namespace trevalin
