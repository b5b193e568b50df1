// The inactive account layer: nobody is ever signed in, nothing reaches the network, and the
// operations that must fail report the cloud layer's error.
#include <gmock/gmock.h>

#include "app/services/account_services.h"
#include "app/services/experience_keeper.h"
#include "app/services/gem_keeper.h"
#include "app/services/key_keeper.h"
#include "app/services/score_keeper.h"
#include "services_fixture.h"

namespace trevalin::testing {
namespace {

using AccountServices = ServicesTest;

TEST_F(AccountServices, AfterStartUpNobodyIsSignedInAndTheProfileShowsItsDefaults) {
  // All three managers are initialized as at start-up; nothing in this test signs anyone in.
  AuthManager::instance().init();
  PushNotificationManager::instance().init();
  ProfileManager& profile = ProfileManager::instance();
  profile.init();
  profile.init();  // a second init changes nothing
  EXPECT_TRUE(profile.initialized());
  EXPECT_FALSE(AuthManager::instance().googleAvailable());
  EXPECT_FALSE(AuthManager::instance().loginRequired());
  EXPECT_FALSE(AuthManager::instance().requiresLogin());
  EXPECT_FALSE(AuthManager::instance().canUseGoogleButton());
  EXPECT_FALSE(AuthManager::instance().user().value().has_value());
  EXPECT_FALSE(profile.displayName().value().has_value());
  // "avatar_1" is the avatar the profile shows when no user has chosen one.
  EXPECT_EQ(profile.avatar().value(), "avatar_1");
  EXPECT_FALSE(profile.photoUrl().value().has_value());
  // With nobody signed in the profile has no stored document either.
  EXPECT_FALSE(profile._doc().has_value());
}

TEST_F(AccountServices, ProfileEditsChangeNothingWithoutAUser) {
  ProfileManager& profile = ProfileManager::instance();
  profile.init();
  int told = 0;
  // The subscription is held for the whole test, so a count of zero means no change was announced,
  // not that the listener was gone.
  Subscription sub = profile.avatar().subscribe([&](const std::string&) { ++told; });
  profile.setAvatar("avatar_7");
  profile.setDisplayName("Ana");
  // Both edits are dropped: the avatar keeps its default and the name stays empty.
  EXPECT_EQ(profile.avatar().value(), "avatar_1");
  EXPECT_FALSE(profile.displayName().value().has_value());
  EXPECT_EQ(told, 0);
}

TEST_F(AccountServices, SignOutDeletionAndTheCommunityListFailWithTheCloudError) {
  // Each of these three results must carry ok false and exactly kNoCloudAppError as its error.
  for (const CloudResult& r : {AuthManager::instance().signOut(), AuthManager::instance().deleteAccount(),
                               CommunityService::collection()}) {
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, kNoCloudAppError);
  }
  // Google sign-in is checked only for failing, not for which error it reports.
  EXPECT_FALSE(AuthManager::instance().signInWithGoogle().ok);
}

TEST_F(AccountServices, EveryStoreChangeAndSyncCompletesWithoutNetworkOrExtraWrites) {
  ProgressSync::mergeWithCloud();
  CommunityService::publish("descripción", {"hola"}, {}, 10, "Mi reto");
  ExperienceKeeper::awardForChallenge(10);
  GemKeeper::addGems(60);
  GemKeeper::unlockWithGems("r1");
  GemKeeper::openChest("chest_w1");
  KeyKeeper::earnKey("r1");
  KeyKeeper::forgeMasterKey();
  ScoreKeeper::award("r1", 10);
  // The fake HTTP port recorded no request across every call above.
  EXPECT_TRUE(http->requests.empty());
  // Some writes may happen, but none may set the linked-user key.
  for (const auto& w : prefs->writes) EXPECT_NE(w.key, kLinkedUidKey);
}

TEST(Observable, AListenerRemovedDuringANotificationIsNotCalled) {
  ObservableInt value;
  std::vector<std::string> calls;
  Subscription second;
  // The first listener drops the second while set is notifying, so the second must be skipped in
  // that same notification.
  Subscription first = value.subscribe([&](std::int64_t) {
    calls.push_back("first");
    second.reset();  // the screen of the second listener closes
  });
  second = value.subscribe([&](std::int64_t) { calls.push_back("second"); });
  value.set(1);
  value.set(2);
  // Only "first", once per set: the second listener ran for neither value.
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "first"}));
  // Resetting the subscription really removed the listener, leaving one.
  EXPECT_EQ(value.listenerCount(), 1u);
}

TEST(Observable, ASubscriptionMayOutliveItsValueAndMovesWithItsOwner) {
  Subscription kept;
  int calls = 0;
  {
    ObservableInt value;
    Subscription sub = value.subscribe([&](std::int64_t) { ++calls; });
    // Moving the subscription leaves the moved-from one inactive; kept now holds the listener.
    kept = std::move(sub);
    EXPECT_FALSE(sub.active());
    value.set(3);
  }
  // The single call came from set(3) while value still existed.
  EXPECT_EQ(calls, 1);
  // kept outlives the ObservableInt it was made from; resetting it must only mark it inactive.
  kept.reset();  // the value is gone: must not touch freed memory
  EXPECT_FALSE(kept.active());
}

}  // namespace
}  // namespace trevalin::testing
