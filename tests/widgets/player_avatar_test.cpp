// The avatar circle: its geometry when selected, the gold ring, the two-tone disc with its
// darker crescent along the bottom, and when the painter repaints.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QPixmapCache>

#include "app/data/avatars.h"
#include "app/services/service_ports.h"
#include "fakes/fake_host_ports.h"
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

// The account photo: fetched over https, drawn over the content clipped to its circle; any
// failure (or an address that is not https) leaves the painted disc.
struct AvatarPhoto : ::testing::Test {
  void SetUp() override {
    QPixmapCache::clear();
    ServicePorts ports;
    ports.http = http;
    Services::install(ports);
  }
  void TearDown() override { Services::install({}); }
  static std::string redPng() {
    QImage image(40, 30, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
  }
  static platform::HttpResponse answer(int status, std::string body) {
    platform::HttpResponse r;
    r.ok = true;
    r.status = status;
    r.body = std::move(body);
    return r;
  }
  std::shared_ptr<fakes::FakeHttpClient> http = std::make_shared<fakes::FakeHttpClient>();
};

TEST_F(AvatarPhoto, ArrivesAndIsDrawnClippedToTheCircle) {
  PlayerAvatarCircle circle(avatarById("avatar_google"), "https://fotos.example/yo.png", 64, false);
  ASSERT_EQ(http->requests.size(), 1u);
  EXPECT_EQ(http->requests[0].url, "https://fotos.example/yo.png");
  EXPECT_FALSE(circle.showsPhoto());  // the disc until it arrives
  http->respond(answer(200, redPng()));
  ASSERT_TRUE(circle.showsPhoto());
  const QImage image = testing::renderWidget(circle);
  EXPECT_EQ(image.pixelColor(32, 32).rgb(), QColor(Qt::red).rgb());
  EXPECT_EQ(image.pixelColor(32, 1).rgb(), QColor(Qt::red).rgb());  // covers the whole content
  EXPECT_EQ(image.pixelColor(2, 2).alpha(), 0);                     // outside the circle

  // Kept for the run: another circle of the same photo asks nobody.
  PlayerAvatarCircle again(avatarById("avatar_google"), "https://fotos.example/yo.png", 96, false);
  EXPECT_TRUE(again.showsPhoto());
  EXPECT_TRUE(http->requests.empty());
}

TEST_F(AvatarPhoto, AnyFailureLeavesThePaintedDisc) {
  const platform::HttpResponse failures[] = {answer(404, redPng()), answer(200, "no es una imagen"), [] {
                                               platform::HttpResponse r = answer(200, redPng());
                                               r.truncated = true;
                                               return r;
                                             }(),
                                             platform::HttpResponse{}};
  for (const platform::HttpResponse& failure : failures) {
    PlayerAvatarCircle circle(avatarById("avatar_1"), "https://fotos.example/yo.png", 64, false);
    ASSERT_EQ(http->requests.size(), 1u);
    http->respond(failure);
    EXPECT_FALSE(circle.showsPhoto()) << failure.status;
    const QImage image = testing::renderWidget(circle);
    EXPECT_NE(image.pixelColor(32, 6).rgb(), QColor(Qt::red).rgb());
    EXPECT_GT(image.pixelColor(32, 6).alpha(), 200);  // the disc
  }
  PlayerAvatarCircle plain(avatarById("avatar_1"), "http://fotos.example/yo.png", 64, false);
  EXPECT_TRUE(http->requests.empty());
}

TEST_F(AvatarPhoto, AnAnswerForAPhotoNoLongerShownIsDropped) {
  PlayerAvatarCircle circle(avatarById("avatar_google"), "https://fotos.example/viejo.png", 64, false);
  circle.setAvatar(avatarById("avatar_3"), std::nullopt);
  http->respond(answer(200, redPng()));
  EXPECT_FALSE(circle.showsPhoto());
}

}  // namespace
}  // namespace trevalin
