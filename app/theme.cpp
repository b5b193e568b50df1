/*
 * Builds the game's look and applies it to a Qt application. It covers category colours for
 * blocks, HSL helpers to darken them, TextStyle fonts and shadowed text, and a Theme whose
 * palette, style sheet and button fonts are installed together. applyTheme sets the palette and
 * the application font, then wraps a fresh copy of the current base style in ThemeStyle.
 * ThemeStyle gives push buttons their label fonts and tab-only focus and draws the focus ring.
 * applyTheme then loads the style sheet and the scroll-area helpers. Colours bound for the style
 * sheet go through css(), so their alpha survives.
 */
#include "app/theme.h"

#include "app/widgets/fonts.h"
#include "app/widgets/keyboard_focus.h"
#include "app/widgets/scroll_area_focus_mark.h"
#include "app/widgets/scroll_bars.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QAbstractButton>
#include <QPushButton>
#include <QStyleFactory>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace trevalin {
namespace {

// normal and neon are ARGB values for QColor::fromRgba; categoryColor picks one of them per call.
struct CategoryRow {
  std::string_view category;
  QRgb normal;
  QRgb neon;
};

// One row per block category; the last row is every other category.
constexpr CategoryRow kCategoryColors[] = {
    {"salida", 0xFFFFD43B, 0xFFF4FF3C},     {"entrada", 0xFF8B5FBF, 0xFF00E5FF},
    {"variables", 0xFF306998, 0xFFFF2BD6},  {"control", 0xFFFF8C42, 0xFFFF8A1E},
    {"comentario", 0xFF9E9E9E, 0xFF39FF88}, {"reportero", 0xFF17A398, 0xFF1EFFC8},
    {"operador", 0xFFE0529C, 0xFFFF6FC5},   {"booleano", 0xFF5B5FEF, 0xFF7B7FFF},
    {"referencia", 0xFF8E1B3D, 0xFFCCFF33}, {"tortuga", 0xFF7CB342, 0xFFAEEA00},
    {"sonido", 0xFFE85D3D, 0xFFFF6B4A},
};
// Returned for any name not in the table, the empty name included; rowFor never compares against
// this row's own category.
constexpr CategoryRow kOtherCategory = {"", 0xFF8D8D8D, 0xFFB0B0C0};

// A linear scan of the eleven rows by exact, case-sensitive match, so "Control" falls through to
// the other row.
const CategoryRow& rowFor(std::string_view category) {
  for (const CategoryRow& row : kCategoryColors)
    if (row.category == category) return row;
  return kOtherCategory;
}

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

// A QSS colour with its alpha, which "#RRGGBB" would drop.
QString css(const QColor& c) {
  // Each channel, alpha included, is written as a 0-255 integer; an opacity of 0.12 comes out as
  // roughly 31.
  return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

// The size is written in px, matching the pixel sizes makeFont uses for whole sizes; a fractional
// size keeps its decimals.
QString cssFont(const TextStyle& s) {
  return QStringLiteral("font-family: \"%1\"; font-size: %2px; font-weight: %3;")
      .arg(s.family)
      .arg(s.size)
      .arg(s.weight);
}

QColor withAlpha(QColor c, double opacity) {
  c.setAlphaF(static_cast<float>(opacity));
  return c;
}

// Readable text on a filled colour: white on dark fills, near-black on light ones.
QColor onColor(const QColor& fill) {
  // Weights are applied to the channels as stored, with no gamma step: a grey with all channels at
  // 0.6 gives 0.6 > 0.55 and gets the near-black text.
  const double luminance = 0.2126 * fill.redF() + 0.7152 * fill.greenF() + 0.0722 * fill.blueF();
  return luminance > 0.55 ? QColor(0xFF1A1C1E) : QColor(Qt::white);
}

}  // namespace

// ---- colours ----------------------------------------------------------------------------

QColor categoryColor(std::string_view category, bool neon) {
  const CategoryRow& row = rowFor(category);
  return QColor::fromRgba(neon ? row.neon : row.normal);
}

QColor categoryColorDark(std::string_view category) { return darkenColor(categoryColor(category)); }

QColor categoryTextColor(std::string_view category) {
  // Only "salida" gets dark text; every other name, unknown ones included, gets white.
  return category == "salida" ? QColor(0xFF3C2E00) : QColor(Qt::white);
}

// RGB-to-HSL on 0-1 channels. A grey (delta 0) keeps whatever hue and saturation Hsl starts with.
Hsl toHsl(const QColor& color) {
  const double r = color.red() / 255.0, g = color.green() / 255.0, b = color.blue() / 255.0;
  const double maxC = std::max({r, g, b}), minC = std::min({r, g, b});
  const double delta = maxC - minC;
  Hsl hsl;
  hsl.alpha = color.alpha() / 255.0;
  hsl.lightness = (maxC + minC) / 2;
  if (delta > 0) {
    double hue;
    // fmod keeps the red sector within (-6, 6), and a negative result is wrapped below: r=1, g=0,
    // b=0.5 gives -0.5, then -30 degrees, then 330.
    if (maxC == r) hue = std::fmod((g - b) / delta, 6.0);
    else if (maxC == g) hue = (b - r) / delta + 2;
    else hue = (r - g) / delta + 4;
    hue *= 60;
    if (hue < 0) hue += 360;
    hsl.hue = hue;
    // Saturation is the chroma divided by the largest chroma the lightness allows; clamp01 keeps
    // rounding within 0 to 1.
    hsl.saturation = hsl.lightness >= 1 ? 0 : clamp01(delta / (1 - std::abs(2 * hsl.lightness - 1)));
  }
  return hsl;
}

QColor fromHsl(const Hsl& hsl) {
  // Inverse of toHsl: chroma comes from lightness and saturation, the sector of h decides which
  // channels get chroma and the second component, and match lifts all three. For hue 330, s=1 and
  // l=0.5: chroma is 1, h is 5.5 and second is 0.5, so r=1, b=0.5 and match is 0.
  const double chroma = (1 - std::abs(2 * hsl.lightness - 1)) * hsl.saturation;
  const double h = hsl.hue / 60;
  const double second = chroma * (1 - std::abs(std::fmod(h, 2.0) - 1));
  const double match = hsl.lightness - chroma / 2;
  double r = 0, g = 0, b = 0;
  if (h < 1) r = chroma, g = second;
  else if (h < 2) r = second, g = chroma;
  else if (h < 3) g = chroma, b = second;
  else if (h < 4) g = second, b = chroma;
  else if (h < 5) r = second, b = chroma;
  else r = chroma, b = second;
  // Channels are clamped and rounded, so the 0.5 blue of that example becomes 128 and the colour
  // is (255, 0, 128).
  const auto channel = [](double v) { return static_cast<int>(std::lround(clamp01(v) * 255)); };
  return QColor(channel(r + match), channel(g + match), channel(b + match), channel(hsl.alpha));
}

QColor darkenColor(const QColor& color, double amount) {
  Hsl hsl = toHsl(color);
  // Hue and saturation are kept and lightness stops at 0 instead of wrapping, so a black input
  // stays black.
  hsl.lightness = clamp01(hsl.lightness - amount);
  return fromHsl(hsl);
}

// ---- text styles ------------------------------------------------------------------------

QFont makeFont(const QString& family, int weight, double size) {
  QFont font(family);
  // The weight is clamped to 1-1000, so CSS-style weights such as 500 or 700 pass straight
  // through.
  font.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 1, 1000)));
  // Whole sizes of at least 1 become pixel sizes. Fractional or tiny sizes go through points at
  // the primary screen's logical DPI, with 96 when there is no screen and 0.5 as the floor: 10.5
  // at 96 dpi gives 7.875 pt.
  if (size == std::floor(size) && size >= 1) {
    font.setPixelSize(static_cast<int>(size));
  } else {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    font.setPointSizeF(std::max(0.5, size) * 72.0 / dpi);
  }
  if (family == QLatin1String(kCodeFamily)) drawWithoutLigatures(font);
  // A sign the interface face lacks is looked for in the colour emoji face before the
  // system's faces: an emoji written with its presentation selector (✏️, ▶️) also has a plain
  // glyph in some system face, which the font fallback would take before the emoji, drawn grey
  // as text. The code face keeps its own fallback: a second family there brings its ligatures
  // back.
  if (family == QLatin1String(kInterfaceFamily)) font.setFamilies({family, QString::fromLatin1(kEmojiFamily)});
  return font;
}

QFont TextStyle::font() const {
  QFont f = makeFont(family, weight, size);
  // Always set, so a style without spacing does not inherit its parent widget's.
  f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
  return f;
}

TextStyle TextStyle::withSize(double s) const {
  // Each with* method returns a changed copy; the original, such as the static from monoStyle(),
  // is left untouched.
  TextStyle t = *this;
  t.size = s;
  return t;
}
TextStyle TextStyle::withWeight(int w) const {
  TextStyle t = *this;
  t.weight = w;
  return t;
}
TextStyle TextStyle::withColor(const QColor& c) const {
  TextStyle t = *this;
  t.color = c;
  return t;
}
TextStyle TextStyle::withLetterSpacing(double spacing) const {
  TextStyle t = *this;
  t.letterSpacing = spacing;
  return t;
}

const TextStyle& monoStyle() {
  // Built once on first use and shared by reference.
  static const TextStyle style{kCodeFamily, 500, 14, QColor(0xFF1B1B1B)};
  return style;
}

TextStyle blockTextStyle(std::string_view category) {
  // Code face at 12 px and weight 600, coloured by categoryTextColor so labels match the
  // category's fill.
  return TextStyle{kCodeFamily, 600, 12, categoryTextColor(category)};
}

std::vector<TextShadow> pixelTextOutline(double width) {
  std::vector<TextShadow> shadows;
  // Eight offsets around the text, with the centre skipped: width 1 gives (-1,-1) through (1,1), a
  // one-pixel black outline drawn beneath the text.
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy)
      if (dx != 0 || dy != 0) shadows.push_back({QPointF(dx * width, dy * width), Qt::black, 0});
  return shadows;
}

void drawTextWithShadows(QPainter& painter, const QRectF& rect, int flags, const QString& text,
                         const TextStyle& style, const std::vector<TextShadow>& shadows) {
  // save and restore keep the caller's font and pen. The shadows are drawn first, so the coloured
  // text lands on top.
  painter.save();
  painter.setFont(style.font());
  for (const TextShadow& shadow : shadows) {
    painter.setPen(shadow.color);
    painter.drawText(rect.translated(shadow.offset), flags, text);
  }
  painter.setPen(style.color);
  painter.drawText(rect, flags, text);
  painter.restore();
}

// ---- the application theme --------------------------------------------------------------

std::vector<const TextStyle*> TextTheme::all() const {
  // Fifteen pointers into this object, valid only while it lives.
  return {&displayLarge, &displayMedium, &displaySmall, &headlineLarge, &headlineMedium,
          &headlineSmall, &titleLarge,   &titleMedium,  &titleSmall,    &bodyLarge,
          &bodyMedium,   &bodySmall,     &labelLarge,   &labelMedium,   &labelSmall};
}

namespace {

TextTheme buildTextTheme(const QColor& color) {
  // Every style shares the interface face and one colour; only weight, pixel size and letter
  // spacing differ.
  const auto style = [&](int weight, double size, double spacing) {
    return TextStyle{kInterfaceFamily, weight, size, color, spacing};
  };
  TextTheme t;
  t.displayLarge = style(400, 57, -0.25);
  t.displayMedium = style(400, 45, 0);
  t.displaySmall = style(400, 36, 0);
  t.headlineLarge = style(400, 32, 0);
  t.headlineMedium = style(400, 28, 0);
  t.headlineSmall = style(400, 24, 0);
  t.titleLarge = style(400, 22, 0);
  t.titleMedium = style(500, 16, 0.15);
  t.titleSmall = style(500, 14, 0.1);
  t.bodyLarge = style(400, 16, 0.5);
  t.bodyMedium = style(400, 14, 0.25);
  t.bodySmall = style(400, 12, 0.4);
  t.labelLarge = style(500, 14, 0.1);
  t.labelMedium = style(500, 12, 0.5);
  t.labelSmall = style(500, 11, 0.5);
  return t;
}

}  // namespace

Theme buildTheme() {
  Theme t;
  ColorScheme& c = t.colors;
  c.primary = QColor(0xFF306998);
  c.secondary = QColor(0xFFE8B900);
  c.tertiary = QColor(0xFF4B8BBE);
  c.error = QColor(0xFFFF4B4B);
  c.onPrimary = onColor(c.primary);
  c.onSecondary = onColor(c.secondary);
  c.onTertiary = onColor(c.tertiary);
  c.onError = onColor(c.error);
  // Neutral tones of the seed's blue: near-white surfaces, near-black text.
  c.surface = QColor(0xFFFDFCFF);
  c.onSurface = QColor(0xFF1A1C1E);
  c.surfaceVariant = QColor(0xFFDFE2EB);
  c.onSurfaceVariant = QColor(0xFF43474E);
  c.outline = QColor(0xFF73777F);

  t.screenBackground = QColor(0xFFF5F7FA);
  t.titleBarBackground = QColor(0xFFF5F7FA);
  t.titleBarForeground = QColor(0xFF2B2B2B);
  t.titleText = TextStyle{kInterfaceFamily, 700, 24, QColor(0xFF2B2B2B)};
  // Text styles take onSurface, so body text matches the palette's Text and WindowText roles.
  t.text = buildTextTheme(c.onSurface);
  t.bodyText = t.text.bodyMedium;
  t.filledButtonBackground = c.primary;
  t.filledButtonText = Qt::white;
  t.filledButtonLabel = TextStyle{kInterfaceFamily, 700, 16, Qt::white, 0.5};
  t.outlinedButtonText = QColor(0xFF777777);
  t.outlinedButtonBorder = QColor(0xFFE0E0E0);
  t.outlinedButtonLabel = TextStyle{kInterfaceFamily, 700, 16, QColor(0xFF777777)};
  t.cardColor = Qt::white;
  return t;
}

QPalette Theme::palette() const {
  QPalette p;
  p.setColor(QPalette::Window, screenBackground);
  p.setColor(QPalette::WindowText, colors.onSurface);
  p.setColor(QPalette::Base, Qt::white);
  p.setColor(QPalette::AlternateBase, colors.surfaceVariant);
  p.setColor(QPalette::Text, colors.onSurface);
  p.setColor(QPalette::PlaceholderText, colors.onSurfaceVariant);
  p.setColor(QPalette::Button, colors.surface);
  p.setColor(QPalette::ButtonText, colors.onSurface);
  p.setColor(QPalette::BrightText, colors.error);
  p.setColor(QPalette::Highlight, colors.primary);
  p.setColor(QPalette::HighlightedText, colors.onPrimary);
  p.setColor(QPalette::Link, colors.primary);
  p.setColor(QPalette::LinkVisited, colors.tertiary);
  p.setColor(QPalette::ToolTipBase, QColor(0xFF3B3B3B));
  p.setColor(QPalette::ToolTipText, Qt::white);
  // Disabled text is onSurface at 0.38 alpha in all three text roles, the same value the style
  // sheet writes for disabled buttons.
  p.setColor(QPalette::Disabled, QPalette::Text, withAlpha(colors.onSurface, 0.38));
  p.setColor(QPalette::Disabled, QPalette::WindowText, withAlpha(colors.onSurface, 0.38));
  p.setColor(QPalette::Disabled, QPalette::ButtonText, withAlpha(colors.onSurface, 0.38));
  return p;
}

QString Theme::styleSheet() const {
  // Padding, radii and border width are Theme members that buildTheme does not set, so their
  // initial values apply.
  const QString padding = QStringLiteral("padding: %1px %2px;").arg(buttonPaddingV).arg(buttonPaddingH);
  const QString disabledText = css(withAlpha(colors.onSurface, 0.38));
  QString s;
  // Rules keyed on themeRole reach only widgets whose dynamic themeRole property holds that exact
  // text.
  s += QStringLiteral("QWidget[themeRole=\"titleBar\"] { background: %1; color: %2; }\n")
           .arg(css(titleBarBackground), css(titleBarForeground));
  s += QStringLiteral("QLabel[themeRole=\"title\"] { color: %1; %2 }\n").arg(css(titleText.color), cssFont(titleText));
  // Button labels are not set here: a style sheet font drops the letter spacing, so
  // ThemeStyle gives buttons their fonts when it polishes them.
  s += QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: %3px; %4 }\n")
           .arg(css(filledButtonBackground), css(filledButtonText))
           .arg(buttonRadius)
           .arg(padding);
  // Hover and pressed darken the fill by 0.04 and 0.08 of lightness through darkenColor.
  s += QStringLiteral("QPushButton:hover { background: %1; }\n").arg(css(darkenColor(filledButtonBackground, 0.04)));
  s += QStringLiteral("QPushButton:pressed { background: %1; }\n").arg(css(darkenColor(filledButtonBackground, 0.08)));
  s += QStringLiteral("QPushButton:disabled { background: %1; color: %2; }\n")
           .arg(css(withAlpha(colors.onSurface, 0.12)), disabledText);
  // The outlined rules carry a more specific selector than the plain QPushButton rules, so their
  // transparent fill and border take precedence.
  s += QStringLiteral("QPushButton[themeRole=\"outlined\"] { background: transparent; color: %1; border: %2px solid %3; }\n")
           .arg(css(outlinedButtonText))
           .arg(outlinedButtonBorderWidth)
           .arg(css(outlinedButtonBorder));
  s += QStringLiteral("QPushButton[themeRole=\"outlined\"]:hover { background: %1; }\n")
           .arg(css(withAlpha(outlinedButtonText, 0.08)));
  s += QStringLiteral("QPushButton[themeRole=\"outlined\"]:pressed { background: %1; }\n")
           .arg(css(withAlpha(outlinedButtonText, 0.16)));
  s += QStringLiteral("QPushButton[themeRole=\"outlined\"]:disabled { background: transparent; color: %1; border-color: %2; }\n")
           .arg(disabledText, css(withAlpha(colors.onSurface, 0.12)));
  // Flat buttons get a fixed 8 px by 12 px padding instead of the themed padding.
  s += QStringLiteral("QPushButton:flat { background: transparent; color: %1; border: none; padding: 8px 12px; }\n")
           .arg(css(colors.primary));
  s += QStringLiteral("QPushButton:flat:hover { background: %1; }\n").arg(css(withAlpha(colors.primary, 0.08)));
  s += QStringLiteral("QPushButton:flat:disabled { color: %1; }\n").arg(disabledText);
  s += QStringLiteral("QFrame[themeRole=\"card\"] { background: %1; border: none; border-radius: %2px; }\n")
           .arg(css(cardColor))
           .arg(cardRadius);
  return s;
}

namespace {

// Gives each push button its label font as it is polished: filled buttons the spaced label,
// outlined ones theirs; flat (text) buttons keep the body text.
//
// A button takes the keyboard focus from Tab, not from a pointer's click: a click leaves no
// control armed for the next Space. The control that has the focus shows it when the keyboard
// put it there, with a ring in the game's yellow inside a dark line, legible on light and dark
// faces.
class ThemeStyle : public QProxyStyle {
 public:
  ThemeStyle(QStyle* base, QFont filled, QFont outlined)
      : QProxyStyle(base), filled_(std::move(filled)), outlined_(std::move(outlined)) {}

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    // Only focus frames drawn for a widget are handled here; every other element, and frames
    // without a widget, go to the base style.
    if (element != PE_FrameFocusRect || !widget) return QProxyStyle::drawPrimitive(element, option, painter, widget);
    // When showsKeyboardFocus is false the frame is skipped entirely, and the base style draws
    // nothing either.
    if (!showsKeyboardFocus(widget)) return;
    // Push buttons get radius 16 and other widgets 8; drawFocusRing caps both at half the shorter
    // side.
    drawFocusRing(*painter, QRectF(widget->rect()), qobject_cast<const QPushButton*>(widget) ? 16 : 8);
  }

  using QProxyStyle::polish;
  void polish(QWidget* widget) override {
    QProxyStyle::polish(widget);
    // Only buttons with StrongFocus are moved to TabFocus, so a button given another policy
    // explicitly keeps it.
    if (auto* any = qobject_cast<QAbstractButton*>(widget); any && any->focusPolicy() == Qt::StrongFocus)
      any->setFocusPolicy(Qt::TabFocus);
    auto* button = qobject_cast<QPushButton*>(widget);
    // Flat buttons keep the font they inherit, the application's body text.
    if (!button || button->isFlat()) return;
    const bool isOutlined = button->property(kThemeRole).toString() == QLatin1String(kRoleOutlined);
    // The role is read at polish time, so setting themeRole after polishing leaves the font
    // unchanged until the button is polished again.
    button->setFont(isOutlined ? outlined_ : filled_);
  }

 private:
  QFont filled_, outlined_;
};

}  // namespace

void drawFocusRing(QPainter& painter, const QRectF& rect, double radius) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(Qt::NoBrush);
  // The radius is capped at half the shorter side: a 20 px tall field asked for radius 16 gets 10.
  const double r = std::min(radius, std::min(rect.width(), rect.height()) / 2);
  painter.setPen(QPen(QColor(0xFF1E4A6E), 1.5));
  // The 1.5 px dark line is inset by half its width, so it spans 0 to 1.5 px inside rect. The 2.5
  // px ring centred 2.75 px in spans 1.5 to 4 px, touching the line's inner edge. Its radius
  // shrinks by 2 to stay roughly concentric.
  painter.drawRoundedRect(rect.adjusted(0.75, 0.75, -0.75, -0.75), r, r);
  painter.setPen(QPen(QColor(kFocusRingColor), 2.5));
  painter.drawRoundedRect(rect.adjusted(2.75, 2.75, -2.75, -2.75), std::max(0.0, r - 2), std::max(0.0, r - 2));
  painter.restore();
}

void applyTheme(QApplication& app, const Theme& theme) {
  app.setPalette(theme.palette());
  app.setFont(theme.bodyText.font());
  // A new base of the style in use (the application deletes the style it replaces).
  const QStyle* current = app.style();
  // If the current style is already a ThemeStyle, its base is used instead, so applying the theme
  // twice does not stack proxies.
  if (const auto* themed = dynamic_cast<const ThemeStyle*>(current)) current = themed->baseStyle();
  // A fresh base is created by name rather than reusing the current one, because setStyle deletes
  // the style it replaces and, with it, any base that style owns. Fusion is the fallback when
  // there is no current style.
  QStyle* base = QStyleFactory::create(current ? current->name() : QStringLiteral("Fusion"));
  app.setStyle(new ThemeStyle(base, theme.filledButtonLabel.font(), theme.outlinedButtonLabel.font()));
  app.setStyleSheet(theme.styleSheet());
  installScrollAreaFocusMark(app);
  installThemedScrollBars(app);
}

}  // namespace trevalin
