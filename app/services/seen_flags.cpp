/*
 * Reads and writes the tour and intro seen-flags straight from the preference store on every call.
 */
#include "app/services/seen_flags.h"

#include "app/services/preference_io.h"

namespace trevalin {
namespace {

constexpr const char* kTourKey = "trevalin_seen_onboarding_tour";
constexpr const char* kLevelZeroKey = "trevalin_seen_onboarding_level_zero";
constexpr const char* kDuzHintGuideKey = "trevalin_seen_duz_hint_guide";
constexpr const char* kStoryIntroKey = "trevalin_seen_story_intro";

// An absent key, a missing store or a failed read counts as not seen.
bool seen(const char* key) { return prefs::readBool(key).value_or(false); }

}  // namespace

bool OnboardingKeeper::hasSeenTour() { return seen(kTourKey); }
// The write's result is dropped, so a failure reaches only the saving-trouble notice.
void OnboardingKeeper::markTourSeen() { prefs::writeBool(kTourKey, true); }
void OnboardingKeeper::markLevelZeroSeen() { prefs::writeBool(kLevelZeroKey, true); }
bool OnboardingKeeper::hasSeenDuzHintGuide() { return seen(kDuzHintGuideKey); }
void OnboardingKeeper::markDuzHintGuideSeen() { prefs::writeBool(kDuzHintGuideKey, true); }

bool StoryIntroKeeper::hasSeen() { return seen(kStoryIntroKey); }
void StoryIntroKeeper::markSeen() { prefs::writeBool(kStoryIntroKey, true); }

}  // namespace trevalin
