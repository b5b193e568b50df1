/*
 * Saves bytes to a place the learner picks. saveBytesToChosenPath asks the file dialog port for a
 * path, adds the suggested extension when the chosen name has none, and writes through a temporary
 * file that is then renamed over the target. Each outcome reaches the caller's callback at most
 * once as a SaveResult, with Spanish reasons built from errno or filesystem errors.
 * saveOrShareBytes turns that result into a notice on a screen that is still shown.
 */
#include "app/services/export_saving.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <system_error>
#include <utility>

#include "app/services/local_time.h"
#include "app/services/service_ports.h"

namespace trevalin {
namespace {

namespace fs = std::filesystem;

SaveResult failed(std::string reason) { return {SaveResult::Status::failed, {}, std::move(reason)}; }

std::string quotedFolder(const fs::path& folder) { return "«" + folder.string() + "»"; }

// What the system's error means for a learner who picked `folder`.
std::string reasonFor(int error, const fs::path& folder) {
  switch (error) {
    case EACCES:
    case EPERM: return "No tienes permiso para escribir en la carpeta " + quotedFolder(folder) + ".";
    case EROFS: return "La carpeta " + quotedFolder(folder) + " es de solo lectura.";
    case ENOSPC:
    case EDQUOT: return "No queda espacio en el disco.";
    case ENAMETOOLONG: return "El nombre del archivo es demasiado largo.";
    case ENOENT:
    case ENOTDIR: return "La carpeta " + quotedFolder(folder) + " no existe.";
    case EISDIR: return "Ya hay una carpeta con ese nombre.";
    default: return std::string("El sistema no dejó escribir el archivo (") + std::strerror(error) + ").";
  }
}

// The checks a learner can act on, before anything is written.
std::optional<std::string> refusal(const fs::path& target) {
  std::error_code ec;
  if (target.filename().empty()) return "No se eligió ningún nombre de archivo.";
  // A target that is an existing folder is refused here, before any temporary file is made.
  if (fs::is_directory(target, ec)) return std::string("Ya hay una carpeta con ese nombre.");
  const fs::path folder = target.parent_path();
  // A bare file name has an empty parent, which stands for the current directory.
  if (!fs::is_directory(folder.empty() ? fs::path(".") : folder, ec))
    return "La carpeta " + quotedFolder(folder) + " no existe.";
  return std::nullopt;
}

// Writes the bytes to a fresh file beside `path`, then renames it over `path`.
SaveResult writeReplacing(const std::string& path, const std::string& bytes) {
  const fs::path target(path);
  if (auto reason = refusal(target)) return failed(*reason);
  const fs::path folder = target.parent_path();
  std::random_device device;
  fs::path temporary = target;
  // A random suffix keeps the temporary name apart from other saves to the same target.
  temporary += ".tmp-" + std::to_string(device());
  std::error_code ec;
  // errno is cleared so that an fopen failure which sets no errno gives code 0 rather than a stale
  // value.
  errno = 0;
  std::FILE* out = std::fopen(temporary.c_str(), "wb");
  if (!out) return failed(reasonFor(errno, folder));
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  // errno is captured right after fwrite, before fclose can overwrite it.
  const int writeError = errno;
  const bool closed = std::fclose(out) == 0;
  if (!written || !closed) {
    // If the write failed, its errno is reported; otherwise the close failed, and the close's
    // errno is used.
    const int error = written ? errno : writeError;
    fs::remove(temporary, ec);
    return failed(reasonFor(error, folder));
  }
  // Only the rename touches the target, so a failed write or close leaves any earlier file there
  // as it was.
  fs::rename(temporary, target, ec);
  if (ec) {
    fs::remove(temporary, ec);
    return failed(reasonFor(ec.value(), folder));
  }
  return {SaveResult::Status::saved, path, {}};
}

}  // namespace

std::string exportTimestamp() { return localExportStamp(Services::clock().now()); }

std::string withSuggestedExtension(const std::string& chosenPath, const std::string& suggestedName) {
  const std::string suggested = fs::path(suggestedName).filename().string();
  // Example: a suggested "programa.py" and a chosen "/tmp/mio" give "/tmp/mio.py", while a chosen
  // "mio.txt" stays as it is. A leading dot, as in ".env", does not count as an extension, so
  // ".env" becomes ".env.py".
  const std::size_t dot = suggested.find('.');
  const std::string chosenName = fs::path(chosenPath).filename().string();
  if (dot == std::string::npos || chosenName.empty() || chosenName.find('.', 1) != std::string::npos)
    return chosenPath;
  return chosenPath + suggested.substr(dot);
}

std::string saveFailedNotice(const SaveResult& result) {
  return result.error.empty() ? std::string(kSaveFailedNotice) : std::string(kSaveFailedNotice) + " " + result.error;
}

void saveBytesToChosenPath(std::string bytes, std::string fileName, std::string dialogTitle,
                           std::function<void(SaveResult)> done) {
  platform::FileDialogs* dialogs = Services::ports().fileDialogs.get();
  if (!dialogs) {
    done(failed("No se pudo abrir la ventana para guardar."));
    return;
  }
  auto shared = std::make_shared<std::string>(std::move(bytes));
  // One answer, even when the dialog throws after answering.
  auto answer = [done = std::make_shared<std::function<void(SaveResult)>>(std::move(done))](SaveResult r) {
    if (auto call = std::exchange(*done, nullptr)) call(std::move(r));
  };
  try {
    dialogs->pickSaveLocation(dialogTitle, fileName, [shared, answer, fileName](std::optional<std::string> path) {
      if (!path) {
        answer({SaveResult::Status::cancelled, {}, {}});
        return;
      }
      if (path->empty()) {
        answer(failed("No se eligió ningún nombre de archivo."));
        return;
      }
      SaveResult result;
      try {
        // A folder chosen as the target is refused as it stands, not turned into a file name.
        std::error_code ec;
        const bool folder = fs::is_directory(*path, ec);
        result = writeReplacing(folder ? *path : withSuggestedExtension(*path, fileName), *shared);
      } catch (const std::exception& error) {
        // Any exception from the filesystem calls becomes a failed result instead of escaping into
        // the dialog's callback.
        result = failed(std::string("El sistema no dejó escribir el archivo (") + error.what() + ").");
      }
      answer(std::move(result));
    });
  } catch (const std::exception& error) {
    answer(failed(std::string("No se pudo abrir la ventana para guardar (") + error.what() + ")."));
  }
}

void saveOrShareBytes(NoticeTarget screen, std::string bytes, std::string fileName) {
  saveBytesToChosenPath(std::move(bytes), std::move(fileName), "Guardar", [screen](SaveResult result) {
    // Cancelling shows nothing, and a screen whose isShown reports false gets no notice; a screen
    // without isShown counts as shown.
    if (result.status == SaveResult::Status::cancelled) return;
    if (screen.isShown && !screen.isShown()) return;
    if (!screen.showNotice) return;
    if (result.status == SaveResult::Status::saved)
      screen.showNotice(kSavedNoticePrefix + result.path);
    else
      screen.showNotice(saveFailedNotice(result));
  });
}

}  // namespace trevalin
