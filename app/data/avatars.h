// The avatar catalogue: 25 fixed entries, each an emoji on a two-tone disc.
//
// The order is the order of the picker. "avatar_google" is not an entry: it stands for the
// photo of the signed-in account, and looking it up (like any unknown id) gives "avatar_1".
// No Qt here: colours are ARGB words.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace trevalin {

struct PlayerAvatar {
  std::string_view id;
  std::string_view emoji;  // UTF-8
  std::uint32_t color;        // the face of the disc, 0xAARRGGBB
  std::uint32_t secondColor;  // mixed into the face's texture
};

inline constexpr std::string_view kDefaultAvatarId = "avatar_1";
inline constexpr std::string_view kGoogleAvatarId = "avatar_google";

// The whole catalogue, in picker order.
std::span<const PlayerAvatar> playerAvatars();

// The entry with `id`; "avatar_1" when there is none (also for "avatar_google" and "").
const PlayerAvatar& avatarById(std::string_view id);

}  // namespace trevalin
