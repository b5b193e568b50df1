// The avatar circle: its geometry when selected, the gold ring, the two-tone disc with its
// darker crescent along the bottom, and when the painter repaints.
#include <gtest/gtest.h>

#include "app/data/avatars.h"
#include "app/theme.h"
#include "app/widgets/player_avatar.h"
#include "widgets/pixel_probes.h"

namespace trevalin {
namespace {

TEST(PlayerAvatarCircle, SelectedShrinksTheDiscButNotTheEmoji) {
  EXPECT_EQ(PlayerAvatarCircle::contentSide(64, true), 58);
  EXPECT_EQ(PlayerAvatarCircle::contentSide(64, false), 64);
  EXPECT_EQ(PlayerAvatarCircle::emojiSize(64), 32);
  PlayerAvatarCircle circle(avatarById("avatar_7"), std::nullopt, 64, true);
  EXPECT_EQ(circle.size(), QSize(64, 64));
}

TEST(PlayerAvatarCircle, DrawsTheGoldRingOnlyWhenSelected) {
  // A snake without its emoji would be ideal; the probes stay clear of the centre instead.
  PlayerAvatarCircle selected(avatarById("avatar_2"), std::nullopt, 64, true);
  const QImage on = testing::renderWidget(selected);
  EXPECT_EQ(on.pixelColor(32, 1).rgb(), QColor(0xFFE8B900).rgb());
  // The disc, 58 wide, starts right inside the ring.
  EXPECT_NE(on.pixelColor(32, 5).rgb(), QColor(0xFFE8B900).rgb());
  EXPECT_GT(on.pixelColor(32, 5).alpha(), 200);

  PlayerAvatarCircle plain(avatarById("avatar_2"), std::nullopt, 64, false);
  const QImage off = testing::renderWidget(plain);
  EXPECT_NE(off.pixelColor(32, 1).rgb(), QColor(0xFFE8B900).rgb());
  EXPECT_GT(off.pixelColor(32, 2).alpha(), 200);
}

TEST(AvatarPainter, DarkCrescentAlongTheBottomTexturedFaceAbove) {
  const PlayerAvatar& fox = avatarById("avatar_3");
  const AvatarPainter painter{QColor::fromRgba(fox.color), QColor::fromRgba(fox.secondColor)};
  const QImage image = testing::renderWith(QSize(60, 60), [&](QPainter& p) { painter.paint(p, QSizeF(60, 60)); });
  EXPECT_EQ(image.pixelColor(30, 58).rgb(), darkenColor(QColor::fromRgba(fox.color)).rgb());
  // Face cells lie near one of the two colours in hue; the dark shade is not among them.
  const QColor face = image.pixelColor(30, 20);
  EXPECT_NE(face.rgb(), darkenColor(QColor::fromRgba(fox.color)).rgb());
  EXPECT_EQ(image.pixelColor(1, 1).alpha(), 0);  // outside the oval

  AvatarPainter same = painter;
  EXPECT_FALSE(same.shouldRepaint(painter));
  same.secondColor = Qt::black;
  EXPECT_TRUE(same.shouldRepaint(painter));
}

}  // namespace
}  // namespace trevalin
