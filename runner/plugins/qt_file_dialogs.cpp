#include "runner/plugins/qt_file_dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QStandardPaths>

#include "runner/plugins/qt_translations.h"

namespace trevalin::plugins {
namespace {

// The dialog's list of files, with the columns Qt would write in the system's locale written
// in the game's: sizes, kinds and dates.
class SpanishFileColumns : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;

  QVariant data(const QModelIndex& index, int role) const override {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || files == nullptr || index.column() == 0) {
      return QIdentityProxyModel::data(index, role);
    }
    const QFileInfo info = files->fileInfo(mapToSource(index));
    const QLocale locale = gameLocale();
    switch (index.column()) {
      case 1: return info.isDir() ? QString() : locale.formattedDataSize(info.size());
      case 2:
        if (info.isDir()) return QStringLiteral("Carpeta");
        return info.suffix().isEmpty() ? QStringLiteral("Archivo")
                                       : QStringLiteral("Archivo %1").arg(info.suffix());
      case 3: return locale.toString(info.lastModified(), QLocale::ShortFormat);
      default: return QIdentityProxyModel::data(index, role);
    }
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
      return QIdentityProxyModel::headerData(section, orientation, role);
    }
    switch (section) {
      case 0: return QStringLiteral("Nombre");
      case 1: return QStringLiteral("Tamaño");
      case 2: return QStringLiteral("Tipo");
      case 3: return QStringLiteral("Fecha de modificación");
      default: return QIdentityProxyModel::headerData(section, orientation, role);
    }
  }
};

QFileDialog* makeDialog(const QString& title, bool saving) {
  auto* dialog = new QFileDialog(QApplication::activeWindow(), title);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowModality(Qt::WindowModal);
  // Set before anything else: the option decides which dialog is built.
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setLocale(gameLocale());
  dialog->setProxyModel(new SpanishFileColumns(dialog));
  dialog->setLabelText(QFileDialog::LookIn, QStringLiteral("Buscar en:"));
  dialog->setLabelText(QFileDialog::FileName, QStringLiteral("Nombre del archivo:"));
  dialog->setLabelText(QFileDialog::FileType, QStringLiteral("Tipo de archivo:"));
  dialog->setLabelText(QFileDialog::Accept, saving ? QStringLiteral("Guardar") : QStringLiteral("Abrir"));
  dialog->setLabelText(QFileDialog::Reject, QStringLiteral("Cancelar"));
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

QLocale gameLocale() { return QLocale(QLocale::Spanish, QLocale::Spain); }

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
  QFileDialog* dialog = makeDialog(QStringLiteral("Abrir programa"), false);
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
  QFileDialog* dialog = makeDialog(QString::fromStdString(title), true);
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
