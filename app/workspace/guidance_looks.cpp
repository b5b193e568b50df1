/*
 * Turns guidance state into drawing values: the banner text for each tutorial step, the
 * countdown's clock text, fill and colours, the intro card's texts, and time curves for the
 * heartbeat and the drag ghost. The curves take a cycle fraction t and pass it through cubic
 * easing that is solved numerically. Nothing here keeps state between calls.
 */
#include "app/workspace/guidance_looks.h"

#include <algorithm>
#include <cmath>

namespace trevalin {

namespace {

// x of a cubic curve from (0,0) to (1,1) with the control points (x1,y1), (x2,y2), solved for
// the parameter by bisection (the curves are monotonic in x).
double cubicBezier(double x1, double y1, double x2, double y2, double x) {
  // Outside 0..1 the curve is pinned to its end points without solving.
  if (x <= 0) return 0;
  if (x >= 1) return 1;
  // One coordinate of the curve at parameter s, with its end points fixed at 0 and 1.
  const auto at = [](double a, double b, double s) {
    const double u = 1 - s;
    return 3 * u * u * s * a + 3 * u * s * s * b + s * s * s;
  };
  double lo = 0;
  double hi = 1;
  // Forty halvings narrow the parameter to within 2^-40 of the x sought, and the y at the middle
  // of that interval is returned.
  for (int i = 0; i < 40; ++i) {
    const double mid = (lo + hi) / 2;
    (at(x1, x2, mid) < x ? lo : hi) = mid;
  }
  return at(y1, y2, (lo + hi) / 2);
}

// Appended, not "literal" + string: GCC 12 warns (-Wrestrict) about that at -O2.
std::string twoDigits(std::int64_t value) {
  // Only single digits are padded, so a value of 100 or more comes out with three or more digits.
  std::string text = value < 10 ? "0" : "";
  text += std::to_string(value);
  return text;
}

}  // namespace

double easeIn(double x) { return cubicBezier(0.42, 0, 1, 1, x); }
double easeOut(double x) { return cubicBezier(0, 0, 0.58, 1, x); }
double easeInOut(double x) { return cubicBezier(0.42, 0, 0.58, 1, x); }

std::optional<std::string> tutorialBannerText(int step) {
  switch (step) {
    case 0: return "👉 Arrastra el bloque que señala la mano (abajo) hacia el lienzo de arriba.";
    case 1: return "✏️ Toca los \"···\" del bloque para elegir o escribir qué va a decir.";
    case 2: return "▶️ Toca \"Ejecutar\" para correr tu código.";
    case 3:
      return "🖥️ ¡Mira! Esa caja negra es la terminal: ahí aparece lo que tu programa imprime. Ahora toca el "
             "ícono 📖 que está latiendo en verde, abajo, para ver qué funciones existen.";
    default: return std::nullopt;
  }
}

CountdownLook countdownLook(const BossInfo& boss, std::int64_t secondsLeft, bool ownBoss) {
  CountdownLook look;
  // Negative seconds show as 00:00. Example: 90 seconds gives 90/60 = 1 and 90 % 60 = 30, so
  // "01:30".
  const std::int64_t shown = std::max<std::int64_t>(secondsLeft, 0);
  look.timeText = twoDigits(shown / 60) + ":" + twoDigits(shown % 60);
  // A zero limit gives a fraction of 0, which also counts as low. With a 90-second limit, 20
  // seconds left gives about 0.22, which is under 0.25 and so counts as low.
  look.fraction = boss.timeLimitSeconds > 0
                      ? std::clamp(static_cast<double>(secondsLeft) / static_cast<double>(boss.timeLimitSeconds), 0.0, 1.0)
                      : 0.0;
  look.low = look.fraction < 0.25;
  look.panel = ownBoss ? 0xFF9C2B2B : 0xFF2A1642;
  look.edge = ownBoss ? 0xFF5A1414 : 0xFF150B24;
  // A low countdown gets the same accent for either kind of boss; above a quarter, the accent
  // follows ownBoss.
  look.accent = look.low ? 0xFFFFFF00 : ownBoss ? 0xFFFFFFFF : 0xFFFF2BD6;
  return look;
}

std::string _introFullText(const Challenge* challenge) {
  // A challenge shows its own prompt; null means free mode.
  if (challenge) return challenge->prompt;
  return "Arma lo que quieras con los bloques que ya conoces. Aquí no hay puntos ni reto fijo: es tu espacio "
         "para experimentar.";
}

std::string _introLabel(const Challenge* challenge) {
  return challenge ? "Ver objetivo del reto" : "Ver descripción de Modo libre";
}

double heartbeatScale(double t) {
  // Five segments of the cycle, by weight out of 100.
  struct Segment { double weight, from, to; double (*curve)(double); };
  static constexpr Segment kSegments[] = {
      {12, 1.0, 1.22, easeOut}, {12, 1.22, 1.0, easeIn}, {10, 1.0, 1.12, easeOut},
      {10, 1.12, 1.0, easeIn},  {56, 1.0, 1.0, nullptr},
  };
  double start = 0;
  // t is scaled to 0..100 to walk the weights cumulatively, so the segments end at 12, 24, 34, 44
  // and 100. Example: t = 0.06 gives 6, halfway through the first rise, so 1 + 0.22 ×
  // easeOut(0.5); t = 0.5 falls in the rest and gives 1.0.
  const double at = std::clamp(t, 0.0, 1.0) * 100;
  for (const Segment& s : kSegments) {
    if (at <= start + s.weight) {
      // The resting segment has no curve and holds its start value.
      if (!s.curve) return s.from;
      return s.from + (s.to - s.from) * s.curve((at - start) / s.weight);
    }
    start += s.weight;
  }
  return 1.0;
}

GhostFrame ghostFrame(double t) {
  GhostFrame frame;
  // The ghost moves only between t = 0.15 and 0.75. For example, t = 0.45 gives 0.30 / 0.60 = 0.5,
  // and easeInOut(0.5) is 0.5 because the curve is symmetric.
  frame.progress = easeInOut(std::clamp((t - 0.15) / 0.60, 0.0, 1.0));
  // The ghost fades in over the first 6% of the cycle and fades out over the last 6%.
  const double opacity = t < 0.06 ? t / 0.06 : t > 0.94 ? (1 - t) / 0.06 : 1.0;
  frame.opacity = std::clamp(opacity, 0.0, 1.0);
  return frame;
}

}  // namespace trevalin
