#include "app/data/avatars.h"

#include <array>

namespace trevalin {
namespace {

// Emoji as UTF-8 escapes, so each code point can be checked against its name: skin tones
// (U+1F3FB..U+1F3FF) follow their person, U+FE0F asks for the emoji presentation.
constexpr std::array<PlayerAvatar, 25> kAvatars = {{
    {"avatar_1", "\U0001F40D", 0xFF6FA96F, 0xFFFFD43B},             // snake
    {"avatar_2", "\U0001F916", 0xFF306998, 0xFF4B8BBE},             // robot
    {"avatar_3", "\U0001F98A", 0xFFFF8C42, 0xFFFFD43B},             // fox
    {"avatar_4", "\U0001F431", 0xFFFFD43B, 0xFFE8B900},             // cat
    {"avatar_5", "\U0001F989", 0xFF1E4A6E, 0xFF306998},             // owl
    {"avatar_6", "\u2B50", 0xFFFF4B4B, 0xFFFFD43B},                 // star
    {"avatar_7", "\U0001F422", 0xFF6FA96F, 0xFF4B8BBE},             // turtle
    {"avatar_8", "\U0001F47E", 0xFF6A3EA1, 0xFF4B8BBE},             // alien monster
    {"avatar_9", "\U0001F9D1\U0001F3FB", 0xFF306998, 0xFF4B8BBE},   // person, light
    {"avatar_10", "\U0001F9D1\U0001F3FC", 0xFFFFD43B, 0xFFE8B900},  // person, medium-light
    {"avatar_11", "\U0001F9D1\U0001F3FD", 0xFFFF8C42, 0xFFFFD43B},  // person, medium
    {"avatar_12", "\U0001F9D1\U0001F3FE", 0xFF6FA96F, 0xFF4B8BBE},  // person, medium-dark
    {"avatar_13", "\U0001F9D1\U0001F3FF", 0xFF1E4A6E, 0xFF306998},  // person, dark
    {"avatar_14", "\u270C\U0001F3FB", 0xFFFF4B4B, 0xFFFFD43B},      // victory hand, light
    {"avatar_15", "\U0001F4AA\U0001F3FF", 0xFF6A3EA1, 0xFF4B8BBE},  // biceps, dark
    {"avatar_16", "\U0001F697", 0xFFFF4B4B, 0xFFE8B900},            // car
    {"avatar_17", "\U0001F3CE\uFE0F", 0xFF1E4A6E, 0xFFFF4B4B},      // racing car
    {"avatar_18", "\U0001F680", 0xFF306998, 0xFFFF4B4B},            // rocket
    {"avatar_19", "\U0001F6F8", 0xFF6FA96F, 0xFF4B8BBE},            // flying saucer
    {"avatar_20", "\U0001F3AE", 0xFF6A3EA1, 0xFF306998},            // game controller
    {"avatar_21", "\U0001F3B8", 0xFFFF8C42, 0xFFE8B900},            // guitar
    {"avatar_22", "\U0001F3A8", 0xFFFFD43B, 0xFFFF4B4B},            // palette
    {"avatar_23", "\U0001F48E", 0xFF4B8BBE, 0xFF6A3EA1},            // gem
    {"avatar_24", "\U0001F308", 0xFFFF4B4B, 0xFF6FA96F},            // rainbow
    {"avatar_25", "\u26BD", 0xFF6FA96F, 0xFFFFD43B},                // football
}};

}  // namespace

std::span<const PlayerAvatar> playerAvatars() { return kAvatars; }

const PlayerAvatar& avatarById(std::string_view id) {
  for (const PlayerAvatar& avatar : kAvatars)
    if (avatar.id == id) return avatar;
  return kAvatars.front();
}

}  // namespace trevalin
