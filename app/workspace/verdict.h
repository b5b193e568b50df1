// The verdict of a challenge run and its rewards: judging the program's text against the
// challenge's solutions, then granting points, XP, the master-key roll and the world key in a
// fixed order through the stores.
//
// `VerdictRules::judgeAndReward` is called once per result dialog; what it returns is all a
// dialog shows, so redrawing a dialog never grants again. The master-key roll draws from the
// random source installed in the services' ports (fixed in tests). The victory music is a
// callback, so the rules need no audio device and a test can see when it plays.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/engine/code_engine.h"
#include "app/models/models.h"

namespace trevalin {

struct Verdict {
  // The program matches one expected solution.
  bool correct = false;
  // The challenge was already completed before this run.
  bool repeat = false;
  // XP granted for this run when correct (all the points the first time).
  std::int64_t xp = 0;
  // This run gave the world key.
  bool keyEarned = false;
  // This run's roll added a master key.
  bool masterKeyDropped = false;
  // The hint for a wrong program; none when correct (and when there is no hint to give).
  std::optional<std::string> hint;
  friend bool operator==(const Verdict&, const Verdict&) = default;
};

// What the result dialog says, in its three looks.
struct VerdictTexts {
  std::string emoji;
  std::string title;
  // The XP line of a correct program, or the hint (or "Revisa tu programa.") of a wrong one.
  std::string body;
  std::string button;
};

class VerdictRules {
 public:
  // Judges `blocks` (read only) and grants the rewards of a correct program, in this order:
  // the first completion and its points, the XP, the master-key roll, the music, then the
  // world key when `grantsWorldKey` and it was never given. A wrong program grants nothing.
  static Verdict judgeAndReward(const Challenge& challenge, std::int64_t indentSize, const BlockList& blocks,
                                bool grantsWorldKey, const std::function<void()>& playVictoryMusic);

  static VerdictTexts texts(const Verdict& verdict, bool isSecretLevel);
  // "Ganaste 10 XP (experiencia)." or the repeat line.
  static std::string xpLine(const Verdict& verdict);
};

// The two reward banners.
inline constexpr const char* kKeyBannerTitle = "¡Llave obtenida!";
inline constexpr const char* kKeyBannerText =
    "Prueba de que dominas este territorio del Zentoria. Úsala para abrir el cofre de este mundo.";
inline constexpr const char* kMasterKeyBannerTitle = "¡Duz te regaló una llave maestra!";
inline constexpr const char* kMasterKeyBannerText =
    "Rara vez cae una al resolver cualquier reto. Abre CUALQUIER cofre, incluso uno todavía bloqueado.";
inline constexpr const char* kNoHintText = "Revisa tu programa.";

}  // namespace trevalin
