// What the learner is told about the preference store: that progress cannot be saved, and
// why, and that an unreadable file was set aside at opening. Texts only: the store reports
// its state through the port (`PreferenceStore::health`), this turns it into the game's
// Spanish, and the application root shows each text as a notice.
//
// Telling once: `savingTrouble` changes only when writes start to fail, fail for another
// reason, or work again, so whoever shows each change tells a failure once, and tells it
// again only after a write succeeded in between.
#pragma once

#include <string>

#include "app/platform/preference_store.h"
#include "app/services/observable.h"

namespace trevalin {

std::string savingTroubleText(const platform::PreferenceHealth& health);
std::string setAsideText(const platform::PreferenceHealth& health);

class PreferenceNotices {
 public:
  // Why progress is not being kept, as the learner reads it; empty while writes succeed.
  static const Observable<std::string>& savingTrouble();
  // The one-line notice of a file set aside when the store opened; empty when none was.
  static std::string setAside();

  // Every preference write of the services reports here what became of it.
  static void _afterWrite(bool written, const platform::PreferenceStore* store);
  static void _resetState();
};

}  // namespace trevalin
