#include "runner/plugins/qt_file_dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

#include "runner/plugins/qt_translations.h"

namespace trevalin::plugins {
namespace {

QFileDialog* makeDialog(const QString& title) {
  auto* dialog = new QFileDialog(QApplication::activeWindow(), title);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowModality(Qt::WindowModal);
  dialog->setDirectory(startFolder());
  return dialog;
}

// "dibujo.trevalin.json" -> "trevalin.json": what follows the name's first dot.
QString extensionOf(const QString& fileName) {
  const qsizetype dot = fileName.indexOf(u'.');
  return dot < 0 ? QString() : fileName.mid(dot + 1);
}

// Calls `done` with the dialog's answer exactly once: the chosen path, or none when the
// dialog closes without one.
void answerOnce(QFileDialog* dialog, std::function<void(std::optional<QString>)> done) {
  auto answered = std::make_shared<bool>(false);
  QObject::connect(dialog, &QFileDialog::fileSelected, [done, answered](const QString& path) {
    if (std::exchange(*answered, true)) return;
    done(path);
  });
  QObject::connect(dialog, &QFileDialog::finished, [done, answered](int) {
    if (!std::exchange(*answered, true)) done(std::nullopt);
  });
}

// The file types the game saves, named as the save dialog lists them.
struct SavedType {
  const char* extension;
  const char* label;
};
constexpr SavedType kSavedTypes[] = {
    {"png", "Imagen PNG"},
    {"csv", "Datos CSV"},
    {"trevalin.json", "Programa de Trevalin"},
};

}  // namespace

QStringList saveFiltersFor(const QString& fileName) {
  const QString extension = extensionOf(QFileInfo(fileName).fileName()).toLower();
  QStringList filters;
  for (const SavedType& type : kSavedTypes)
    if (extension == QLatin1String(type.extension))
      filters << QStringLiteral("%1 (*.%2)").arg(QString::fromUtf8(type.label), extension);
  filters << QStringLiteral("Todos los archivos (*)");
  return filters;
}

QtFileDialogs::QtFileDialogs() { installQtTranslations(); }

QString startFolder() {
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents;
  return QDir::homePath();
}

platform::PickedFile readPickedFile(const QString& path) {
  platform::PickedFile picked{QFileInfo(path).fileName().toStdString(), std::nullopt};
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return picked;
  // One byte past the limit tells a file that is too large from one that is exactly at it,
  // whatever size the file claimed when it was picked.
  const QByteArray bytes = file.read(static_cast<qint64>(platform::kMaxPickedFileBytes) + 1);
  if (file.error() != QFileDevice::NoError) return picked;
  picked.tooLarge = bytes.size() > static_cast<qsizetype>(platform::kMaxPickedFileBytes);
  if (!picked.tooLarge) picked.bytes = bytes.toStdString();
  return picked;
}

void QtFileDialogs::pickJsonFile(std::function<void(std::optional<platform::PickedFile>)> done) {
  QFileDialog* dialog = makeDialog(QStringLiteral("Abrir programa"));
  dialog->setFileMode(QFileDialog::ExistingFile);
  dialog->setNameFilter(QStringLiteral("JSON (*.json)"));
  answerOnce(dialog, [done = std::move(done)](std::optional<QString> path) {
    if (!path) {
      done(std::nullopt);
      return;
    }
    done(readPickedFile(*path));
  });
  dialog->open();
}

void QtFileDialogs::pickSaveLocation(const std::string& title, const std::string& suggestedName,
                                     std::function<void(std::optional<std::string>)> done) {
  QFileDialog* dialog = makeDialog(QString::fromStdString(title));
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setFileMode(QFileDialog::AnyFile);
  const QString fileName = QFileInfo(QString::fromStdString(suggestedName)).fileName();
  // A name typed without an extension gets the suggestion's before the dialog asks about
  // replacing an existing file, so it asks about the file that will really be written.
  dialog->setDefaultSuffix(extensionOf(fileName));
  dialog->setNameFilters(saveFiltersFor(fileName));
  dialog->selectFile(fileName);
  answerOnce(dialog, [dialog, done = std::move(done)](std::optional<QString> path) {
    if (!path) {
      done(std::nullopt);
      return;
    }
    // A relative answer is relative to the folder the dialog showed, not to where the game
    // happened to start.
    done(QDir(dialog->directory()).absoluteFilePath(*path).toStdString());
  });
  dialog->open();
}

}  // namespace trevalin::plugins
