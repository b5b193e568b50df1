#include "app/services/export_saving.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <system_error>
#include <utility>

#include "app/services/local_time.h"
#include "app/services/service_ports.h"

namespace trevalin {
namespace {

namespace fs = std::filesystem;

SaveResult failed(std::string error) { return {SaveResult::Status::failed, {}, std::move(error)}; }

// Writes the bytes to a fresh file beside `path`, then renames it over `path`.
SaveResult writeReplacing(const std::string& path, const std::string& bytes) {
  const fs::path target(path);
  std::error_code ec;
  if (fs::is_directory(target, ec)) return failed("la ruta es una carpeta");
  std::random_device device;
  fs::path temporary = target;
  temporary += ".tmp-" + std::to_string(device());
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return failed("no se pudo crear el archivo");
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
      fs::remove(temporary, ec);
      return failed("no se pudo escribir el archivo");
    }
  }
  fs::rename(temporary, target, ec);
  if (ec) {
    fs::remove(temporary, ec);
    return failed("no se pudo reemplazar el archivo");
  }
  return {SaveResult::Status::saved, path, {}};
}

}  // namespace

std::string exportTimestamp() { return localExportStamp(Services::clock().now()); }

void saveBytesToChosenPath(std::string bytes, std::string fileName, std::string dialogTitle,
                           std::function<void(SaveResult)> done) {
  platform::FileDialogs* dialogs = Services::ports().fileDialogs.get();
  if (!dialogs) {
    done(failed("no hay diálogo para guardar"));
    return;
  }
  auto shared = std::make_shared<std::string>(std::move(bytes));
  // One answer, even when the dialog throws after answering.
  auto answer = [done = std::make_shared<std::function<void(SaveResult)>>(std::move(done))](SaveResult r) {
    if (auto call = std::exchange(*done, nullptr)) call(std::move(r));
  };
  try {
    dialogs->pickSaveLocation(dialogTitle, fileName, [shared, answer](std::optional<std::string> path) {
      if (!path) {
        answer({SaveResult::Status::cancelled, {}, {}});
        return;
      }
      if (path->empty()) {
        answer(failed("no se eligió ninguna ruta"));
        return;
      }
      SaveResult result;
      try {
        result = writeReplacing(*path, *shared);
      } catch (const std::exception& error) {
        result = failed(error.what());
      }
      answer(std::move(result));
    });
  } catch (const std::exception& error) {
    answer(failed(std::string("no se pudo abrir el diálogo para guardar: ") + error.what()));
  }
}

void saveOrShareBytes(NoticeTarget screen, std::string bytes, std::string fileName) {
  saveBytesToChosenPath(std::move(bytes), std::move(fileName), "Guardar", [screen](SaveResult result) {
    if (result.status == SaveResult::Status::cancelled) return;
    if (screen.isShown && !screen.isShown()) return;
    if (!screen.showNotice) return;
    if (result.status == SaveResult::Status::saved)
      screen.showNotice(kSavedNoticePrefix + result.path);
    else
      screen.showNotice(kSaveFailedNotice);
  });
}

}  // namespace trevalin
