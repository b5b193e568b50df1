// The avatar catalogue and the account rules behind the profile, login and community screens,
// against the inactive account services: what is shown, what the editors save, and what each
// account action comes to while nobody is signed in.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "app/data/avatars.h"
#include "app/platform/url_opener.h"
#include "app/progression/account_rules.h"
#include "app/services/experience_keeper.h"
#include "app/services/gem_keeper.h"
#include "app/services/key_keeper.h"
#include "app/services/score_keeper.h"
#include "app/services/service_ports.h"
#include "fakes/fake_preference_store.h"

namespace trevalin {
namespace {

// Checks the catalogue's shape: the entry at index i has id "avatar_" + (i + 1), so ids run
// avatar_1 to avatar_25 in picker order, the set proves none repeats, and the >> 24 shift requires
// the top byte of both colours of every entry to be 0xFF.
TEST(AvatarCatalogue, HoldsTwentyFiveDistinctEntriesInPickerOrder) {
  const auto all = playerAvatars();
  ASSERT_EQ(all.size(), 25u);
  std::set<std::string_view> ids;
  for (std::size_t i = 0; i < all.size(); ++i) {
    EXPECT_EQ(all[i].id, "avatar_" + std::to_string(i + 1));
    ids.insert(all[i].id);
    EXPECT_EQ(all[i].color >> 24, 0xFFu) << all[i].id;
    EXPECT_EQ(all[i].secondColor >> 24, 0xFFu) << all[i].id;
  }
  EXPECT_EQ(ids.size(), 25u);
}

// Spot-checks eight of the 25 entries through avatarById; the emoji is compared byte for byte, so
// any change in its encoding, such as an added or dropped variation selector, fails here.
TEST(AvatarCatalogue, EntriesCarryTheirEmojiCodePointsAndColours) {
  const struct {
    const char* id;
    const char* emoji;
    std::uint32_t color, second;
  } cases[] = {
      {"avatar_1", "\xF0\x9F\x90\x8D", 0xFF6FA96F, 0xFFFFD43B},                      // U+1F40D
      {"avatar_6", "\xE2\xAD\x90", 0xFFFF4B4B, 0xFFFFD43B},                          // U+2B50
      {"avatar_7", "\xF0\x9F\x90\xA2", 0xFF6FA96F, 0xFF4B8BBE},                      // U+1F422
      {"avatar_13", "\xF0\x9F\xA7\x91\xF0\x9F\x8F\xBF", 0xFF1E4A6E, 0xFF306998},     // U+1F9D1 U+1F3FF
      {"avatar_14", "\xE2\x9C\x8C\xF0\x9F\x8F\xBB", 0xFFFF4B4B, 0xFFFFD43B},         // U+270C U+1F3FB
      {"avatar_17", "\xF0\x9F\x8F\x8E\xEF\xB8\x8F", 0xFF1E4A6E, 0xFFFF4B4B},         // U+1F3CE U+FE0F
      {"avatar_23", "\xF0\x9F\x92\x8E", 0xFF4B8BBE, 0xFF6A3EA1},                     // U+1F48E
      {"avatar_25", "\xE2\x9A\xBD", 0xFF6FA96F, 0xFFFFD43B},                         // U+26BD
  };
  for (const auto& c : cases) {
    const PlayerAvatar& a = avatarById(c.id);
    EXPECT_EQ(a.id, c.id);
    EXPECT_EQ(a.emoji, c.emoji) << c.id;
    EXPECT_EQ(a.color, c.color) << c.id;
    EXPECT_EQ(a.secondColor, c.second) << c.id;
  }
}

// avatarById never fails: the cases cover an id outside the catalogue (avatar_google), the empty
// id, ids just past each end (avatar_0, avatar_26), and ids that differ only by case or a trailing
// space, so the lookup must match exactly and otherwise give the first entry.
TEST(AvatarCatalogue, UnknownIdsFallBackToTheSnake) {
  for (const char* id : {"avatar_google", "", "avatar_26", "avatar_0", "AVATAR_1", "avatar_1 "})
    EXPECT_EQ(avatarById(id).id, "avatar_1") << '"' << id << '"';
}

// shownName puts "Jugador" in place of a missing name; nameToSave trims surrounding spaces, tabs
// and newlines, gives no name when the input was cancelled or trims to nothing, and passes
// non-ASCII letters through unchanged.
TEST(ProfileRules, ShownNameAndNameToSave) {
  EXPECT_EQ(account::shownName(std::nullopt), "Jugador");
  EXPECT_EQ(account::shownName(std::string("Ana")), "Ana");

  const struct {
    std::optional<std::string> typed;
    std::optional<std::string> saved;
  } cases[] = {
      {std::nullopt, std::nullopt},  // cancelled
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"\t \n", std::nullopt},
      {"Ana", "Ana"},
      {"  Ana María \t", "Ana María"},
      {"Ñandú", "Ñandú"},
  };
  for (const auto& c : cases) EXPECT_EQ(account::nameToSave(c.typed), c.saved) << c.typed.value_or("<none>");
}

// photoFor gives the photo only when the id is avatar_google and a photo exists; any other id
// hides it, and no photo gives nothing.
TEST(ProfileRules, OnlyTheGoogleAvatarShowsThePhoto) {
  const std::optional<std::string> photo = "https://photos.example/p.png";
  EXPECT_EQ(account::photoFor("avatar_google", photo), photo);
  EXPECT_EQ(account::photoFor("avatar_3", photo), std::nullopt);
  EXPECT_EQ(account::photoFor("avatar_google", std::nullopt), std::nullopt);
}

TEST(ProfileRules, PickerMarksExactlyTheCurrentEntry) {
  // Collects the ids of the choices marked selected, so each check below asserts exactly one
  // marked entry, or none.
  auto selectedIds = [](const std::vector<account::AvatarChoice>& choices) {
    std::vector<std::string> ids;
    for (const auto& c : choices)
      if (c.selected) ids.push_back(c.id);
    return ids;
  };
  // Without a photo the picker is just the 25 catalogue entries in order, each key formed as
  // "avatarOption_" + id.
  const auto plain = account::avatarChoices("avatar_9", std::nullopt);
  ASSERT_EQ(plain.size(), 25u);
  EXPECT_EQ(plain.front().key(), "avatarOption_avatar_1");
  EXPECT_EQ(plain.back().key(), "avatarOption_avatar_25");
  EXPECT_EQ(selectedIds(plain), std::vector<std::string>{"avatar_9"});

  // An empty photo address offers no photo; the Google id then selects none of the 25.
  EXPECT_EQ(account::avatarChoices("avatar_google", std::string()).size(), 25u);
  // avatar_google is current but has no photo, so it matches none of the 25 and nothing is
  // selected.
  EXPECT_TRUE(selectedIds(account::avatarChoices("avatar_google", std::nullopt)).empty());

  // With a photo, one extra choice leads the list (26 = 1 + 25): keyed by avatar_google, drawn
  // with the first catalogue entry, carrying the photo, and the only one selected; the 25 after it
  // carry no photo.
  const auto withPhoto = account::avatarChoices("avatar_google", std::string("https://photos.example/p.png"));
  ASSERT_EQ(withPhoto.size(), 26u);
  EXPECT_EQ(withPhoto.front().key(), "avatarOption_avatar_google");
  EXPECT_EQ(withPhoto.front().avatar->id, "avatar_1");
  EXPECT_EQ(withPhoto.front().photo, "https://photos.example/p.png");
  EXPECT_EQ(selectedIds(withPhoto), std::vector<std::string>{"avatar_google"});
  for (std::size_t i = 1; i < withPhoto.size(); ++i) EXPECT_FALSE(withPhoto[i].photo) << withPhoto[i].id;
}

// Installs ports holding only a fake preference store, so the account services are inactive, then
// initialises the profile singleton after the install so it works against this test's fresh store.
struct InactiveAccount : ::testing::Test {
  void SetUp() override {
    ServicePorts ports;
    ports.preferences = prefs;
    Services::install(ports);
    ProfileManager::instance().init();
  }
  // Leaves no progress behind for the tests that follow in the same process.
  void TearDown() override { Services::install({}); }
  std::shared_ptr<fakes::FakePreferenceStore> prefs = std::make_shared<fakes::FakePreferenceStore>();
};

// With nobody signed in the editors are no-ops: after setting a name and an avatar, the shown name
// is still the default and the avatar reads back avatar_1.
TEST_F(InactiveAccount, EditorsChangeNothing) {
  ProfileManager& profile = ProfileManager::instance();
  profile.setDisplayName("Ana");
  profile.setAvatar("avatar_7");
  EXPECT_EQ(account::shownName(profile.displayName().value()), "Jugador");
  EXPECT_EQ(profile.avatar().value(), "avatar_1");
}

TEST_F(InactiveAccount, SignOutFailsSoTheProfileStays) { EXPECT_FALSE(account::signOut()); }

// Earns score, gems, keys and XP first, so a deletion that wrongly reset progress would show as
// changed values; the notice is a fixed prefix followed by the readable form of the inactive-cloud
// error.
TEST_F(InactiveAccount, DeletionFailsWithTheCloudErrorAndResetsNothing) {
  ScoreKeeper::award("mundo1_reto1", 30);
  GemKeeper::addGems(40);
  KeyKeeper::addKeys(2);
  ExperienceKeeper::awardForChallenge(55);

  const account::DeleteOutcome outcome = account::deleteAccount();
  EXPECT_FALSE(outcome.deleted);
  EXPECT_EQ(outcome.notice, "No se pudo eliminar la cuenta: este juego todavía no está conectado a la nube.");
  EXPECT_EQ(ScoreKeeper::points().value(), 30);
  EXPECT_TRUE(ScoreKeeper::isCompleted("mundo1_reto1"));
  EXPECT_EQ(GemKeeper::gems().value(), 40);
  EXPECT_EQ(KeyKeeper::keys().value(), 2);
  EXPECT_EQ(ExperienceKeeper::xp().value(), 55);
}

// readableCloudError strips a leading "[code] " tag; text with no bracket, or with a bracket that
// never closes, passes unchanged, and the inactive-cloud error becomes its plain sentence.
TEST(ReadableCloudError, DropsTheBracketedCodeAndNamesTheInactiveCloudPlainly) {
  const struct { const char* error; const char* shown; } cases[] = {
      {kNoCloudAppError, "este juego todavía no está conectado a la nube."},
      {"[auth/requires-recent-login] Vuelve a iniciar sesión.", "Vuelve a iniciar sesión."},
      {"Sin conexión.", "Sin conexión."},
      {"[roto sin cierre", "[roto sin cierre"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(account::readableCloudError(c.error), c.shown) << c.error;
}

// Only a failure whose bracketed code is sign_in_canceled counts as a cancellation and leaves no
// error; the same word without brackets, any other code, and the inactive-cloud error all give the
// generic retry text. Each case uses a fresh state and checks it is busy between begin and finish.
TEST(LoginRules, CancelledSignInSetsNoErrorAnyOtherFailureDoes) {
  const struct {
    CloudResult result;
    std::optional<std::string> error;
  } cases[] = {
      {CloudResult::failure("[sign_in_canceled] El jugador cerró la ventana."), std::nullopt},
      {CloudResult::failure("[network_error] Sin conexión."), "No se pudo iniciar sesión. Intenta de nuevo."},
      {CloudResult::failure("sign_in_canceled"), "No se pudo iniciar sesión. Intenta de nuevo."},  // no code mark
      {CloudResult::failure(kNoCloudAppError), "No se pudo iniciar sesión. Intenta de nuevo."},
      {CloudResult::success(), std::nullopt},
  };
  for (const auto& c : cases) {
    account::LoginState state;
    state.begin();
    EXPECT_TRUE(state.busy());
    state.finish(c.result);
    EXPECT_FALSE(state.busy()) << c.result.error;
    EXPECT_EQ(state.errorText(), c.error) << c.result.error;
  }
}

// begin clears the error left by the previous attempt, so a retry starts without the old message.
TEST(LoginRules, StartingAgainClearsThePreviousError) {
  account::LoginState state;
  state.begin();
  state.finish(CloudResult::failure("boom"));
  ASSERT_TRUE(state.errorText());
  state.begin();
  EXPECT_FALSE(state.errorText());
}

// Records every address it is asked to open and reports success or failure as set in opens.
struct RecordingOpener : platform::UrlOpener {
  bool opens = true;
  std::vector<std::string> opened;
  bool openUrl(const std::string& url) override {
    opened.push_back(url);
    return opens;
  }
};

// openWiki joins the installed web host and "/wiki.html" and returns no notice on success; an
// opener that refuses, or no opener at all, gives the failure notice. The ports are reset at the
// end so this web host does not reach later tests.
TEST(CommunityRules, TheWikiOpensOnTheWebHostOrSaysItCouldNot) {
  ServicePorts ports;
  ports.webHost = "https://host.example";
  Services::install(ports);
  RecordingOpener opener;
  EXPECT_EQ(account::openWiki(&opener), std::nullopt);
  EXPECT_EQ(opener.opened, std::vector<std::string>{"https://host.example/wiki.html"});
  opener.opens = false;
  EXPECT_EQ(account::openWiki(&opener), "No se pudo abrir la wiki.");
  EXPECT_EQ(account::openWiki(nullptr), "No se pudo abrir la wiki.");
  Services::install({});
}

}  // namespace
}  // namespace trevalin
