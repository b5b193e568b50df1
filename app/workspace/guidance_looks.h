// What the guidance widgets draw, as plain values: the tutorial's banner texts, the countdown
// banner's time text, fill and colours, the intro card's texts, and the curves of the
// heartbeat pulse and the tutorial's drag ghost. The widgets only paint these.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/models/models.h"

namespace trevalin {

// The instruction of tutorial step 0–3; none at the closing step.
std::optional<std::string> tutorialBannerText(int step);
inline constexpr const char* kTutorialDoneTitle = "🎉 ¡Ya sabes jugar!";
inline constexpr const char* kTutorialDoneText =
    "Puntos, gemas, llaves y cofres se ganan resolviendo retos como este por todo el Zentoria. ¡Ve a explorar!";
inline constexpr const char* kTutorialDoneButton = "Volver al inicio";

struct CountdownLook {
  std::string timeText;  // "01:30"
  double fraction = 1;   // of the time limit left, 0..1
  bool low = false;      // under a quarter left
  std::uint32_t panel = 0;
  std::uint32_t edge = 0;
  std::uint32_t accent = 0;  // the time and the bar
};
// `ownBoss`: the challenge has a boss of its own (red); otherwise the secret zone (violet).
CountdownLook countdownLook(const BossInfo& boss, std::int64_t secondsLeft, bool ownBoss);

// The intro card: the full text and the collapsed label, with a challenge or in free mode.
std::string _introFullText(const Challenge* challenge);
std::string _introLabel(const Challenge* challenge);

// The heartbeat's scale at `t` (0..1 of its 1,300 ms cycle): two beats, then rest.
double heartbeatScale(double t);
// A button's scale while it pulses: the beat grown by 1.6.
inline double pulseScale(double heartbeat) { return 1 + (heartbeat - 1) * 1.6; }

// The tutorial ghost at `t` (0..1 of its cycle): how far along its way, and its opacity.
struct GhostFrame {
  double progress = 0;
  double opacity = 0;
};
GhostFrame ghostFrame(double t);

// The standard cubic curves.
double easeIn(double x);
double easeOut(double x);
double easeInOut(double x);

}  // namespace trevalin
