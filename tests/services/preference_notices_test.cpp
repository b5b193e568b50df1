// What the learner is told about the preference store, and the counts the stores read back:
// a store that cannot save is told once and again only after a write worked in between;
// a file set aside is named; a count from a hand-edited file is held to what play can reach.
#include <gmock/gmock.h>

#include <cstdint>
#include <limits>

#include "app/services/experience_keeper.h"
#include "app/services/gem_keeper.h"
#include "app/services/key_keeper.h"
#include "app/services/preference_io.h"
#include "app/services/preference_notices.h"
#include "app/services/score_keeper.h"
#include "app/services/seen_flags.h"
#include "services_fixture.h"

namespace trevalin::testing {
namespace {

using ::testing::ElementsAre;
using platform::PreferenceHealth;
using platform::PreferenceSetAside;
using platform::PreferenceWriteFault;

// (Inside the fixtures `prefs` names the fake store.)
constexpr std::int64_t kMaxCount = trevalin::prefs::kMaxCount;

// Sets only the write fault and folder. The default folder is the one the expected texts below
// name.
PreferenceHealth failing(PreferenceWriteFault fault, std::string folder = "/home/ana/.config/trevalin") {
  PreferenceHealth h;
  h.lastWrite = fault;
  h.folder = std::move(folder);
  return h;
}

// The folder appears only for noPermission, noFolder and other. With an empty folder, other drops
// the location entirely, and none yields an empty text.
TEST(PreferenceNoticeTexts, EachFailureSaysWhyAndWhere) {
  const struct {
    PreferenceHealth health;
    const char* text;
  } cases[] = {
      {failing(PreferenceWriteFault::none), ""},
      {failing(PreferenceWriteFault::noSpace), "No se puede guardar tu progreso: el disco está lleno."},
      {failing(PreferenceWriteFault::noPermission),
       "No se puede guardar tu progreso: no hay permiso para escribir en /home/ana/.config/trevalin."},
      {failing(PreferenceWriteFault::noFolder),
       "No se puede guardar tu progreso: la carpeta /home/ana/.config/trevalin no existe."},
      {failing(PreferenceWriteFault::tooLarge), "No se puede guardar tu progreso: no cabe en el archivo de preferencias."},
      {failing(PreferenceWriteFault::other), "No se puede guardar tu progreso en /home/ana/.config/trevalin."},
      {failing(PreferenceWriteFault::other, ""), "No se puede guardar tu progreso."},
  };
  for (const auto& c : cases) EXPECT_EQ(savingTroubleText(c.health), c.text);
}

// A default health yields an empty text. The same path is named under each set-aside kind, and
// notAFile alone adds that progress goes to a new file.
TEST(PreferenceNoticeTexts, AFileSetAsideIsNamedInOneLine) {
  PreferenceHealth h;
  EXPECT_EQ(setAsideText(h), "");
  h.setAside = PreferenceSetAside::unreadable;
  h.setAsidePath = "/home/ana/.config/trevalin/preferences.json.unreadable-1770000000";
  EXPECT_EQ(setAsideText(h),
            "Tus preferencias no se podían leer; se guardaron aparte en "
            "/home/ana/.config/trevalin/preferences.json.unreadable-1770000000.");
  h.setAside = PreferenceSetAside::tooLarge;
  EXPECT_EQ(setAsideText(h),
            "Tus preferencias eran demasiado grandes para leerlas; se guardaron aparte en "
            "/home/ana/.config/trevalin/preferences.json.unreadable-1770000000.");
  h.setAside = PreferenceSetAside::notAFile;
  EXPECT_EQ(setAsideText(h),
            "En el lugar de tus preferencias había una carpeta u otra cosa que no es un archivo; se guardó "
            "aparte en /home/ana/.config/trevalin/preferences.json.unreadable-1770000000 y tu progreso se "
            "guardará en un archivo nuevo.");
}

// Records every text the saving-trouble notice publishes. The subscription lives in told_, so it
// ends with the fixture.
class SavingTrouble : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    told_ = PreferenceNotices::savingTrouble().subscribe([this](const std::string& text) { changes.push_back(text); });
  }
  // The fake store then refuses writes and reports the given fault as its health.
  void failWith(PreferenceWriteFault fault) {
    prefs->failWrites = true;
    prefs->report = failing(fault);
  }

  Strings changes;

 private:
  Subscription told_;
};

TEST_F(SavingTrouble, IsToldOnceWhileWritesFailAndAgainOnlyAfterOneSucceeded) {
  const std::string full = "No se puede guardar tu progreso: el disco está lleno.";
  failWith(PreferenceWriteFault::noSpace);
  GemKeeper::addGems(5);
  ScoreKeeper::award("r1", 10);  // four writes, one notice
  KeyKeeper::addKeys(1);
  EXPECT_THAT(changes, ElementsAre(full));
  // A failed write leaves the in-memory count updated.
  EXPECT_EQ(GemKeeper::gems().value(), 5) << "the game goes on";

  prefs->failWrites = false;
  // One successful write publishes "" exactly once, which re-arms the notice for the next failure.
  OnboardingKeeper::markTourSeen();
  EXPECT_THAT(changes, ElementsAre(full, ""));
  EXPECT_EQ(PreferenceNotices::savingTrouble().value(), "");

  failWith(PreferenceWriteFault::noPermission);
  // A first failure after recovery is told. The following failure with a different fault is told
  // too, even though no write succeeded in between.
  ExperienceKeeper::awardForChallenge(3);
  failWith(PreferenceWriteFault::noSpace);  // a new cause is a new notice
  ExperienceKeeper::awardForChallenge(3);
  EXPECT_THAT(changes, ElementsAre(full, "",
                                   "No se puede guardar tu progreso: no hay permiso para escribir en "
                                   "/home/ana/.config/trevalin.",
                                   full));
}

// A store that throws on writes counts as a failed write with no health report, so the text has
// neither cause nor folder.
TEST_F(SavingTrouble, AStoreThatThrowsFailsTooAndTheSetAsideNoticeComesFromTheStore) {
  class ThrowingStore : public platform::PreferenceStore {
   public:
    std::optional<PreferenceValue> value(const std::string&) const override { return std::nullopt; }
    bool setValue(const std::string&, const PreferenceValue&) override { throw std::runtime_error("roto"); }
    bool remove(const std::string&) override { throw std::runtime_error("roto"); }
  };
  // Copies the installed ports, swaps in the throwing store and reinstalls, so the keepers write
  // through it.
  ServicePorts ports = Services::ports();
  ports.preferences = std::make_shared<ThrowingStore>();
  Services::install(ports);
  GemKeeper::addGems(5);
  EXPECT_EQ(PreferenceNotices::savingTrouble().value(), "No se puede guardar tu progreso.");
  EXPECT_EQ(PreferenceNotices::setAside(), "");

  prefs->report.setAside = PreferenceSetAside::unreadable;
  prefs->report.setAsidePath = "/tmp/p.json.unreadable-1";
  // Reinstalling the fake store clears the earlier trouble, and the set-aside text is taken from
  // the new store's report.
  ports.preferences = prefs;
  Services::install(ports);
  EXPECT_EQ(PreferenceNotices::savingTrouble().value(), "") << "a new start forgets the old store's trouble";
  EXPECT_EQ(PreferenceNotices::setAside(), "Tus preferencias no se podían leer; se guardaron aparte en /tmp/p.json.unreadable-1.");
}

class CountsFromTheFile : public ServicesTest {};

// Every stored value is checked against every count key. Values below 0 read as 0 and values above
// kMaxCount read as kMaxCount.
TEST_F(CountsFromTheFile, AreHeldToTheRangeThatPlayCanReach) {
  constexpr std::int64_t kMax = kMaxCount;
  const struct {
    std::int64_t stored;
    std::int64_t read;
  } cases[] = {
      {std::numeric_limits<std::int64_t>::min(), 0},
      {-1, 0},
      {0, 0},
      {12, 12},
      {kMax, kMax},
      {kMax + 1, kMax},
      {std::numeric_limits<std::int64_t>::max(), kMax},
  };
  const std::vector<std::pair<const char*, std::function<std::int64_t()>>> counts = {
      {"trevalin_xp", [] { return ExperienceKeeper::xp().value(); }},
      {"trevalin_gems", [] { return GemKeeper::gems().value(); }},
      {"trevalin_keys", [] { return KeyKeeper::keys().value(); }},
      {"trevalin_master_keys", [] { return KeyKeeper::masterKeys().value(); }},
      {"trevalin_points", [] { return ScoreKeeper::points().value(); }},
      {"trevalin_streak", [] { return ScoreKeeper::streak().value(); }},
  };
  for (const auto& c : cases) {
    for (const auto& [key, held] : counts) {
      SCOPED_TRACE(std::string(key) + " = " + std::to_string(c.stored));
      // A fresh install per pair keeps one case's loaded count from leaking into the next.
      Services::install(Services::ports());
      prefs->values = {{key, c.stored}, {"trevalin_last_active", std::string("2026-02-03")}};
      // All four keepers load, so whichever one owns the key under test reads it.
      ExperienceKeeper::load();
      GemKeeper::load();
      KeyKeeper::load();
      ScoreKeeper::load();
      EXPECT_EQ(held(), c.read);
    }
  }
}

TEST_F(CountsFromTheFile, EarningStopsAtTheTopAndSpendingAtZero) {
  // Starting 10 below the top, adding 50 stops at kMaxCount, and the clamped value is what gets
  // written back.
  prefs->values = {{"trevalin_gems", kMaxCount - 10}, {"trevalin_xp", std::int64_t{30}}};
  GemKeeper::load();
  ExperienceKeeper::load();
  GemKeeper::addGems(50);
  EXPECT_EQ(GemKeeper::gems().value(), kMaxCount);
  EXPECT_EQ(prefs->values["trevalin_gems"], PreferenceValue(kMaxCount));
  // The largest int64 award does not overflow and is held at kMaxCount. Spending the largest int64
  // then floors at 0.
  ExperienceKeeper::awardForChallenge(std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(ExperienceKeeper::xp().value(), kMaxCount);
  ExperienceKeeper::spend(std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(ExperienceKeeper::xp().value(), 0);
}

}  // namespace
}  // namespace trevalin::testing
