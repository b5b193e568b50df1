// The seen-flags of the tours and intros: booleans in the preference store, read and written
// each time they are asked for (nothing is kept in memory).
#pragma once

namespace trevalin {

class OnboardingKeeper {
 public:
  static bool hasSeenTour();
  static void markTourSeen();
  // Written when the level-0 tutorial is reached; nothing reads it.
  static void markLevelZeroSeen();
  static bool hasSeenDuzHintGuide();
  static void markDuzHintGuideSeen();
};

class StoryIntroKeeper {
 public:
  static bool hasSeen();
  static void markSeen();
};

}  // namespace trevalin
