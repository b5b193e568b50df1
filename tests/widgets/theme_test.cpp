/*
 * Checks the theme module: category colours and their darkened variants, HSL darkening, the shared
 * and derived text styles, the eight-shadow pixel outline, and the effect of applying the theme to
 * the whole application. The colour tests compare exact ARGB values, while the drawing tests
 * render text or widgets into images and read single pixels from them. The AppliedTheme fixture
 * saves the application's palette, font, style and style sheet, applies buildTheme, and restores
 * all four afterwards, so the tests that depend on the theme do not leak it to other suites in the
 * same process.
 */
#include "app/theme.h"

#include <QApplication>
#include <QFrame>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "widgets/pixel_probes.h"

namespace trevalin {
namespace {

// Each row gives a category name with its expected normal and neon ARGB. The text colour is white
// for every category except "salida", which expects a dark text colour on its light face.
TEST(CategoryColors, EveryCategoryHasItsNormalNeonAndTextColour) {
  const struct {
    const char* category;
    QRgb normal, neon;
  } rows[] = {
      {"salida", 0xFFFFD43B, 0xFFF4FF3C},     {"entrada", 0xFF8B5FBF, 0xFF00E5FF},
      {"variables", 0xFF306998, 0xFFFF2BD6},  {"control", 0xFFFF8C42, 0xFFFF8A1E},
      {"comentario", 0xFF9E9E9E, 0xFF39FF88}, {"reportero", 0xFF17A398, 0xFF1EFFC8},
      {"operador", 0xFFE0529C, 0xFFFF6FC5},   {"booleano", 0xFF5B5FEF, 0xFF7B7FFF},
      {"referencia", 0xFF8E1B3D, 0xFFCCFF33}, {"tortuga", 0xFF7CB342, 0xFFAEEA00},
      {"sonido", 0xFFE85D3D, 0xFFFF6B4A},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(categoryColor(row.category).rgba(), row.normal) << row.category;
    EXPECT_EQ(categoryColor(row.category, /*neon=*/true).rgba(), row.neon) << row.category;
    const QRgb text = std::string_view(row.category) == "salida" ? 0xFF3C2E00 : 0xFFFFFFFF;
    EXPECT_EQ(categoryTextColor(row.category).rgba(), text) << row.category;
  }
}

TEST(CategoryColors, UnknownOrEmptyCategoryIsGreyWithWhiteText) {
  // Lookup is exact. "Salida" differs only in case and "tortuga " only by a trailing space, yet
  // both fall back to the same grey defaults as the empty name and an unknown one.
  for (const char* category : {"", "general", "Salida", "tortuga "}) {
    EXPECT_EQ(categoryColor(category).rgba(), 0xFF8D8D8Du) << '"' << category << '"';
    EXPECT_EQ(categoryColor(category, true).rgba(), 0xFFB0B0C0u) << '"' << category << '"';
    EXPECT_EQ(categoryTextColor(category).rgba(), 0xFFFFFFFFu) << '"' << category << '"';
  }
}

// The dark colour is derived from the normal colour even when a neon one exists. Darkening the
// neon yellow gives a different value, and an unknown category darkens the grey fallback.
TEST(CategoryColors, DarkColourAlwaysStartsFromTheNormalColumn) {
  EXPECT_EQ(categoryColorDark("salida").rgba(), darkenColor(QColor(0xFFFFD43B)).rgba());
  EXPECT_EQ(categoryColorDark("salida").rgba(), 0xFFDEAD00u);
  EXPECT_NE(categoryColorDark("salida").rgba(), darkenColor(categoryColor("salida", true)).rgba());
  EXPECT_EQ(categoryColorDark("nada").rgba(), darkenColor(QColor(0xFF8D8D8D)).rgba());
}

// The amount is taken off HSL lightness on a 0..1 scale. For example, grey 0x8D is 141, so its
// lightness is 141/255 ≈ 0.553; subtracting 0.18 gives 0.373, and 0.373 × 255 ≈ 95, which is 0x5F.
TEST(DarkenColor, LowersHslLightnessKeepingHueSaturationAndAlpha) {
  // Expected values from an independent HSL implementation (Python's colorsys).
  const struct {
    QRgb color;
    double amount;
    QRgb expected;
  } cases[] = {
      {0xFF306998, 0.18, 0xFF1A3952}, {0xFFFFD43B, 0.18, 0xFFDEAD00}, {0x80E85D3D, 0.07, 0x80E4421D},
      {0xFF7CB342, 0.30, 0xFF2F4319}, {0xFF8D8D8D, 0.18, 0xFF5F5F5F}, {0xFFFFFFFF, 0.18, 0xFFD1D1D1},
      {0xFF1B1B1B, 0.50, 0xFF000000},  // lightness below the amount: black
  };
  for (const auto& c : cases)
    EXPECT_EQ(darkenColor(QColor::fromRgba(c.color), c.amount).rgba(), c.expected)
        << std::hex << c.color << " by " << c.amount;
  // Called with no amount, darkenColor behaves exactly as it does with 0.18.
  EXPECT_EQ(darkenColor(QColor(0xFF306998)).rgba(), darkenColor(QColor(0xFF306998), 0.18).rgba());
}

TEST(DarkenColor, AmountZeroReturnsTheSameColourForEveryChannelMix) {
  // Every 8-bit colour on a coarse lattice, with alpha, survives the HSL round trip unchanged.
  for (int r = 0; r < 256; r += 15)
    for (int g = 0; g < 256; g += 17)
      for (int b = 0; b < 256; b += 51) {
        // Alpha varies with (r + g) % 256, so the unchanged round trip is checked for translucent
        // colours as well as opaque ones.
        const QColor c(r, g, b, (r + g) % 256);
        ASSERT_EQ(darkenColor(c, 0).rgba(), c.rgba()) << r << "," << g << "," << b;
      }
}

// In 0x40203040 the largest channel is 0x40 = 64 and the smallest is 0x20 = 32. Lightness is (64 +
// 32) / 2 / 255 ≈ 0.188, which is below 0.5, so it clamps to 0 and the result is black with alpha
// 0x40 kept.
TEST(DarkenColor, LightnessBelowTheAmountGivesBlackAndKeepsAlpha) {
  const QColor dark = darkenColor(QColor::fromRgba(0x40203040), 0.5);
  EXPECT_EQ(dark.rgba(), 0x40000000u);
  EXPECT_DOUBLE_EQ(toHsl(dark).lightness, 0.0);
}

TEST(TextStyles, MonoStyleIsOneSharedValueAndBlockTextFollowsTheCategory) {
  const TextStyle& mono = monoStyle();
  // Comparing the addresses returned by two calls shows that monoStyle hands out one shared object
  // rather than building a new one each time.
  EXPECT_EQ(&mono, &monoStyle());
  EXPECT_EQ(mono.family, "JetBrains Mono");
  EXPECT_EQ(mono.weight, 500);
  EXPECT_EQ(mono.size, 14);
  EXPECT_EQ(mono.color.rgba(), 0xFF1B1B1Bu);
  EXPECT_EQ(mono.font().pixelSize(), 14);
  EXPECT_EQ(mono.font().weight(), 500);

  const TextStyle salida = blockTextStyle("salida");
  EXPECT_EQ(salida.family, "JetBrains Mono");
  EXPECT_EQ(salida.weight, 600);
  EXPECT_EQ(salida.size, 12);
  EXPECT_EQ(salida.color.rgba(), 0xFF3C2E00u);
  EXPECT_EQ(blockTextStyle("tortuga").color.rgba(), 0xFFFFFFFFu);
}

TEST(TextStyles, DerivedVariantsLeaveTheSharedStyleAlone) {
  // Each with-call returns a new style, so chaining the three leaves the shared mono style at size
  // 14.
  const TextStyle small = monoStyle().withSize(10.5).withWeight(700).withColor(Qt::red);
  EXPECT_EQ(monoStyle().size, 14);
  EXPECT_EQ(small.weight, 700);
  // A fractional size is kept, not rounded to a whole pixel.
  EXPECT_NEAR(QFontInfo(small.font()).pixelSize(), 10.5, 0.51);
  // Points convert to pixels as points × logical DPI / 72. At 96 DPI, for example, 10.5 px is
  // stored as 7.875 pt, and converting it back must land within 1e-6 of 10.5.
  EXPECT_NEAR(small.font().pointSizeF() * QApplication::primaryScreen()->logicalDotsPerInchY() / 72.0, 10.5, 1e-6);
}

TEST(PixelTextOutline, EightHardBlackShadowsAroundTheText) {
  // The offsets run x-major: x goes from -2 to 2 and, for each x, y goes from -2 to 2, with the
  // centre (0, 0) skipped.
  const std::vector<QPointF> expected = {{-2, -2}, {-2, 0}, {-2, 2}, {0, -2}, {0, 2}, {2, -2}, {2, 0}, {2, 2}};
  const auto shadows = pixelTextOutline();
  ASSERT_EQ(shadows.size(), 8u);
  for (std::size_t i = 0; i < shadows.size(); ++i) {
    EXPECT_EQ(shadows[i].offset, expected[i]) << i;
    EXPECT_EQ(shadows[i].color.rgba(), 0xFF000000u);
    EXPECT_EQ(shadows[i].blur, 0);
  }
  // The argument sets the offset distance. At 0 all eight shadows sit at the origin, but there are
  // still eight of them.
  EXPECT_EQ(pixelTextOutline(1.5)[0].offset, QPointF(-1.5, -1.5));
  const auto zero = pixelTextOutline(0);
  ASSERT_EQ(zero.size(), 8u);
  for (const auto& s : zero) EXPECT_EQ(s.offset, QPointF(0, 0));
}

TEST(PixelTextOutline, DrawsADarkRingAroundWhiteText) {
  const TextStyle style = TextStyle{kInterfaceFamily, 800, 30, Qt::white};
  const QImage image = testing::renderWith(QSize(60, 40), [&](QPainter& p) {
    drawTextWithShadows(p, QRectF(0, 0, 60, 40), Qt::AlignCenter, "I", style, pixelTextOutline(2));
  });
  // Along the middle row: transparent, then black outline, then the white stroke.
  int firstBlack = -1, firstWhite = -1;
  // The scan runs left to right along row 20. The first opaque dark pixel must come before the
  // first opaque bright one, which means the black ring lies outside the white stroke on its left
  // side.
  for (int x = 0; x < 60; ++x) {
    const QColor c = image.pixelColor(x, 20);
    if (firstBlack < 0 && c.alpha() == 255 && c.lightness() < 40) firstBlack = x;
    if (firstWhite < 0 && c.alpha() == 255 && c.lightness() > 215) firstWhite = x;
  }
  ASSERT_GE(firstBlack, 0);
  ASSERT_GE(firstWhite, 0);
  EXPECT_LT(firstBlack, firstWhite);
  EXPECT_GE(firstWhite - firstBlack, 1);
}

// Puts the theme on the application for one test and takes it off again, so other suites in
// this process see the application as it was.
class AppliedTheme : public ::testing::Test {
 protected:
  // The assert fails when the process holds only a QCoreApplication, since there would then be no
  // palette, style or style sheet to save.
  void SetUp() override {
    app_ = qobject_cast<QApplication*>(QCoreApplication::instance());
    ASSERT_NE(app_, nullptr);
    palette_ = QApplication::palette();
    font_ = QApplication::font();
    styleName_ = QApplication::style()->name();
    styleSheet_ = app_->styleSheet();
    applyTheme(*app_, buildTheme());
  }
  void TearDown() override {
    app_->setStyleSheet(styleSheet_);
    // The style is recreated from its saved name through QStyleFactory, because only the name was
    // kept.
    QApplication::setStyle(QStyleFactory::create(styleName_));
    QApplication::setFont(font_);
    QApplication::setPalette(palette_);
  }

  QApplication* app_ = nullptr;
  QPalette palette_;
  QFont font_;
  QString styleName_, styleSheet_;
};

// The Window and Highlight colours are read from QApplication::palette(), which shows that
// applyTheme set them for the whole application and not just on the Theme value.
TEST_F(AppliedTheme, SetsTheSchemeBackgroundAndInterfaceTypeface) {
  const Theme theme = buildTheme();
  EXPECT_EQ(theme.colors.primary.rgba(), 0xFF306998u);
  EXPECT_EQ(theme.colors.secondary.rgba(), 0xFFE8B900u);
  EXPECT_EQ(theme.colors.tertiary.rgba(), 0xFF4B8BBEu);
  EXPECT_EQ(theme.colors.error.rgba(), 0xFFFF4B4Bu);
  EXPECT_EQ(QApplication::palette().color(QPalette::Window).rgba(), 0xFFF5F7FAu);
  EXPECT_EQ(QApplication::palette().color(QPalette::Highlight).rgba(), 0xFF306998u);
  EXPECT_EQ(QApplication::font().family(), "Baloo 2");
  EXPECT_EQ(theme.titleText, (TextStyle{"Baloo 2", 700, 24, QColor(0xFF2B2B2B)}));
  for (const TextStyle* style : theme.text.all()) EXPECT_EQ(style->family, "Baloo 2");
  EXPECT_EQ(theme.text.titleSmall.size, 14);
  EXPECT_EQ(theme.text.titleSmall.weight, 500);
}

TEST_F(AppliedTheme, FilledAndOutlinedButtonsAndCardsAreDrawnAsTheThemeSays) {
  QWidget host;
  host.setAutoFillBackground(true);
  auto* layout = new QVBoxLayout(&host);
  auto* filled = new QPushButton("Jugar");
  auto* outlined = new QPushButton("Cancelar");
  outlined->setProperty(kThemeRole, kRoleOutlined);
  auto* card = new QFrame;
  card->setProperty(kThemeRole, kRoleCard);
  card->setFixedSize(120, 60);
  layout->addWidget(filled);
  layout->addWidget(outlined);
  layout->addWidget(card);
  const QImage image = testing::renderWidget(host);

  const QFont font = filled->font();
  EXPECT_EQ(font.family(), "Baloo 2");
  EXPECT_EQ(font.weight(), 700);
  EXPECT_EQ(font.pixelSize(), 16);
  EXPECT_DOUBLE_EQ(font.letterSpacing(), 0.5);
  EXPECT_EQ(outlined->font().weight(), 700);
  EXPECT_EQ(outlined->font().pixelSize(), 16);
  EXPECT_DOUBLE_EQ(outlined->font().letterSpacing(), 0);
  // Padding 20 by 14 around the label.
  EXPECT_GE(filled->sizeHint().height(), 28 + QFontMetrics(font).height());

  // The sample is taken 18 px in from the left edge at the vertical centre, which lands inside the
  // fill and clear of the rounded corner.
  const QPoint f = filled->geometry().center();
  EXPECT_EQ(image.pixelColor(filled->geometry().left() + 18, f.y()).rgba(), 0xFF306998u);
  // Corner radius 16: the very corner shows the screen behind the button.
  EXPECT_EQ(image.pixelColor(filled->geometry().topLeft()).rgba(), 0xFFF5F7FAu);

  const QRect o = outlined->geometry();
  // Both top rows at the horizontal centre show the border colour. A point 18 px inside the left
  // edge shows the window colour, so the outlined button has no fill.
  EXPECT_EQ(image.pixelColor(o.center().x(), o.top()).rgba(), 0xFFE0E0E0u);       // 2 px border
  EXPECT_EQ(image.pixelColor(o.center().x(), o.top() + 1).rgba(), 0xFFE0E0E0u);
  EXPECT_EQ(image.pixelColor(o.left() + 18, o.center().y()).rgba(), 0xFFF5F7FAu);  // no fill

  const QRect c = card->geometry();
  // The card's centre is white, while its top-left pixel shows the window behind it because of the
  // rounded corner.
  EXPECT_EQ(image.pixelColor(c.center()).rgba(), 0xFFFFFFFFu);
  EXPECT_EQ(image.pixelColor(c.topLeft()).rgba(), 0xFFF5F7FAu);  // radius 20
}

}  // namespace
}  // namespace trevalin
