/*
 * Turns the preference store's health into the learner's saving-trouble and set-aside notices.
 * Writes report through _afterWrite, which sets one shared observable text: empty after a success,
 * the fault's text after a failure. Observable::set stays silent when the text is unchanged, so
 * repeated failures of the same kind notify listeners once. A success in between clears the text,
 * so the next failure notifies again.
 */
#include "app/services/preference_notices.h"

#include "app/services/service_ports.h"

namespace trevalin {
namespace {

// A function-local static, built on first use and shared by savingTrouble, _afterWrite and
// _resetState.
Observable<std::string>& trouble() {
  static Observable<std::string> value;
  return value;
}

constexpr const char* kCannotSave = "No se puede guardar tu progreso";

}  // namespace

std::string savingTroubleText(const platform::PreferenceHealth& health) {
  using platform::PreferenceWriteFault;
  const std::string& folder = health.folder;
  switch (health.lastWrite) {
    case PreferenceWriteFault::none: return "";
    case PreferenceWriteFault::noSpace: return std::string(kCannotSave) + ": el disco está lleno.";
    case PreferenceWriteFault::noPermission:
      if (folder.empty()) return std::string(kCannotSave) + ": no hay permiso para escribir.";
      return std::string(kCannotSave) + ": no hay permiso para escribir en " + folder + ".";
    case PreferenceWriteFault::noFolder:
      if (folder.empty()) return std::string(kCannotSave) + ": su carpeta no existe.";
      return std::string(kCannotSave) + ": la carpeta " + folder + " no existe.";
    case PreferenceWriteFault::tooLarge:
      return std::string(kCannotSave) + ": no cabe en el archivo de preferencias.";
    // Falls out of the switch to the generic text, which names the folder when one is known.
    case PreferenceWriteFault::other: break;
  }
  if (folder.empty()) return std::string(kCannotSave) + ".";
  return std::string(kCannotSave) + " en " + folder + ".";
}

std::string setAsideText(const platform::PreferenceHealth& health) {
  using platform::PreferenceSetAside;
  // Without a path there is nothing to point the learner to, so no notice is given whatever the
  // set-aside kind.
  if (health.setAsidePath.empty()) return "";
  switch (health.setAside) {
    case PreferenceSetAside::none: return "";
    case PreferenceSetAside::unreadable:
      return "Tus preferencias no se podían leer; se guardaron aparte en " + health.setAsidePath + ".";
    case PreferenceSetAside::tooLarge:
      return "Tus preferencias eran demasiado grandes para leerlas; se guardaron aparte en " + health.setAsidePath + ".";
    case PreferenceSetAside::notAFile:
      return "En el lugar de tus preferencias había una carpeta u otra cosa que no es un archivo; se guardó aparte en " +
             health.setAsidePath + " y tu progreso se guardará en un archivo nuevo.";
  }
  // Reached only for a value outside the listed kinds.
  return "";
}

const Observable<std::string>& PreferenceNotices::savingTrouble() { return trouble(); }

std::string PreferenceNotices::setAside() {
  const platform::PreferenceStore* store = Services::preferences();
  return store ? setAsideText(store->health()) : "";
}

void PreferenceNotices::_afterWrite(bool written, const platform::PreferenceStore* store) {
  if (written) {
    trouble().set("");
    return;
  }
  // With no store a default-built health is used. Either way, the step below makes lastWrite
  // something other than none, so the text set for a failed write is never empty.
  platform::PreferenceHealth health = store ? store->health() : platform::PreferenceHealth{};
  // A store that failed without saying why (or threw) still failed.
  if (health.lastWrite == platform::PreferenceWriteFault::none) health.lastWrite = platform::PreferenceWriteFault::other;
  trouble().set(savingTroubleText(health));
}

// Listeners hear the clear only if a trouble text was showing.
void PreferenceNotices::_resetState() { trouble().set(""); }

}  // namespace trevalin
