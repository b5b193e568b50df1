// The game's look: the colour of every block category, the text styles of code and blocks,
// and the application theme (palette, interface typeface, buttons, cards, title bar).
//
// Everything here is a pure function of its arguments except `monoStyle`, one shared value
// made on first use. Colour arithmetic runs in double-precision HSL on 8-bit channels, so a
// round trip without a change returns the very same colour.
#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QPointF>
#include <QString>
#include <string_view>
#include <vector>

class QApplication;
class QPainter;
class QRectF;

namespace trevalin {

// ---- colours ----------------------------------------------------------------------------

// Face colour of a block category; a category not in the table (or empty) is grey. The neon
// column is the look of secret levels; blocks themselves always use the normal one.
QColor categoryColor(std::string_view category, bool neon = false);
// `darkenColor` of the normal category colour, whatever screen asks.
QColor categoryColorDark(std::string_view category);
// Label colour on a category's face: dark brown on the yellow "salida", white elsewhere.
QColor categoryTextColor(std::string_view category);

// The colour with its HSL lightness lowered by `amount` (clamped to [0, 1]); hue,
// saturation and alpha stay. An amount of 0 returns the same colour.
QColor darkenColor(const QColor& color, double amount = 0.18);

// A colour as hue (degrees, [0, 360)), saturation, lightness and alpha, all in double.
struct Hsl {
  double hue = 0;
  double saturation = 0;
  double lightness = 0;
  double alpha = 1;
};
Hsl toHsl(const QColor& color);
QColor fromHsl(const Hsl& hsl);  // channels rounded to the nearest 8-bit value

// ---- text styles ------------------------------------------------------------------------

inline constexpr const char* kInterfaceFamily = "Baloo 2";       // interface text
inline constexpr const char* kCodeFamily = "JetBrains Mono";     // code, block labels, chips
inline constexpr const char* kEmojiFamily = "Noto Color Emoji";  // colour emoji

// A typeface, weight, size in logical pixels (fractions allowed), colour and letter spacing.
// Variants are derived with the with* helpers: `monoStyle().withSize(11).withWeight(700)`.
struct TextStyle {
  QString family;
  int weight = 400;  // 100..900, as QFont::Weight
  double size = 14;  // logical pixels
  QColor color = Qt::black;
  double letterSpacing = 0;  // logical pixels between letters

  QFont font() const;
  TextStyle withSize(double s) const;
  TextStyle withWeight(int w) const;
  TextStyle withColor(const QColor& c) const;
  TextStyle withLetterSpacing(double spacing) const;
  bool operator==(const TextStyle&) const = default;
};

// JetBrains Mono 500, 14, 0xFF1B1B1B: the one shared code style, made on first use.
const TextStyle& monoStyle();
// JetBrains Mono 600, 12, in the category's text colour; a new value on each call.
TextStyle blockTextStyle(std::string_view category);

// A font of `family` at `weight` and `size` logical pixels. Whole sizes are pixel sizes;
// fractional ones go through the screen's logical DPI so 10.5 stays 10.5. The code family
// comes without ligatures (`drawWithoutLigatures`), wherever code is drawn.
QFont makeFont(const QString& family, int weight, double size);

// One shadow under a text: offset in logical pixels, colour, blur radius.
struct TextShadow {
  QPointF offset;
  QColor color;
  double blur = 0;
  bool operator==(const TextShadow&) const = default;
};

// Eight hard black shadows, one per neighbouring direction (dx, dy in -1, 0, 1, skipping
// 0, 0, in that order) at `width`: a pixel outline for white text over textures.
std::vector<TextShadow> pixelTextOutline(double width = 2);

// The console panel's face, and everything that lies on it (the terminal, the data view's
// chart area, the experiment panel's boxes, their scroll bars).
inline constexpr QRgb kConsolePanelColor = 0xFF272822;

// The mark of the control that has the keyboard focus: a ring in kFocusRingColor inside a
// dark line, drawn just inside `rect` with corners of `radius`.
inline constexpr QRgb kFocusRingColor = 0xFFFFD43B;
void drawFocusRing(QPainter& painter, const QRectF& rect, double radius);

// Draws `text` in `style` inside `rect` (Qt::AlignmentFlag / Qt::TextFlag `flags`), the
// shadows first, in order, then the text itself. Blur is not drawn: every caller's shadows
// are hard.
void drawTextWithShadows(QPainter& painter, const QRectF& rect, int flags, const QString& text,
                         const TextStyle& style, const std::vector<TextShadow>& shadows);

// ---- the application theme --------------------------------------------------------------

// Colour roles of the light scheme derived from the seed 0xFF306998.
struct ColorScheme {
  QColor primary, onPrimary;
  QColor secondary, onSecondary;
  QColor tertiary, onTertiary;
  QColor error, onError;
  QColor surface, onSurface, surfaceVariant, onSurfaceVariant, outline;
};

// Selectors of the theme's style sheet. Widgets opt into a look by a dynamic property:
//   button->setProperty(kThemeRole, kRoleOutlined);  QPushButton drawn as an outlined button
//   frame->setProperty(kThemeRole, kRoleCard);       white card, radius 20
//   bar->setProperty(kThemeRole, kRoleTitleBar);     title bar background and foreground
//   label->setProperty(kThemeRole, kRoleTitle);      title text (Baloo 2 700, 24)
// A plain QPushButton is a filled button; a flat one (setFlat) is a text button.
inline constexpr const char* kThemeRole = "themeRole";
inline constexpr const char* kRoleOutlined = "outlined";
inline constexpr const char* kRoleCard = "card";
inline constexpr const char* kRoleTitleBar = "titleBar";
inline constexpr const char* kRoleTitle = "title";

// The default light text styles (Material's 2021 type scale) in Baloo 2, in the scheme's
// text colour. Screens take "the theme's small title style" and the like from here.
struct TextTheme {
  TextStyle displayLarge, displayMedium, displaySmall;
  TextStyle headlineLarge, headlineMedium, headlineSmall;
  TextStyle titleLarge, titleMedium, titleSmall;
  TextStyle bodyLarge, bodyMedium, bodySmall;
  TextStyle labelLarge, labelMedium, labelSmall;

  std::vector<const TextStyle*> all() const;
};

struct Theme {
  ColorScheme colors;
  TextTheme text;
  QColor screenBackground;
  QColor titleBarBackground, titleBarForeground;
  TextStyle titleText;  // title bar text
  TextStyle bodyText;   // the default text of every widget (text.bodyMedium)
  TextStyle filledButtonLabel, outlinedButtonLabel;
  QColor filledButtonBackground, filledButtonText;
  QColor outlinedButtonText, outlinedButtonBorder;
  double outlinedButtonBorderWidth = 2;
  int buttonPaddingH = 20, buttonPaddingV = 14, buttonRadius = 16;
  QColor cardColor;
  int cardRadius = 20;

  QPalette palette() const;
  QString styleSheet() const;
};

// A new theme on each call.
Theme buildTheme();
// Puts the theme on the whole application: palette, default font, a style that gives push
// buttons their label fonts, and the style sheet. Call after the typefaces are registered.
// Set a widget's kThemeRole before it is first shown (or re-polish it after).
void applyTheme(QApplication& app, const Theme& theme);

}  // namespace trevalin
