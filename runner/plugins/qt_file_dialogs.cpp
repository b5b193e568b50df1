#include "runner/plugins/qt_file_dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace trevalin::plugins {
namespace {

// Files larger than this are not programs; refusing them keeps a wrong pick from eating memory.
constexpr qint64 kMaxPickedBytes = 16 * 1024 * 1024;

QFileDialog* makeDialog(const QString& title) {
  auto* dialog = new QFileDialog(QApplication::activeWindow(), title);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowModality(Qt::WindowModal);
  return dialog;
}

}  // namespace

void QtFileDialogs::pickJsonFile(std::function<void(std::optional<platform::PickedFile>)> done) {
  QFileDialog* dialog = makeDialog(QStringLiteral("Abrir programa"));
  dialog->setFileMode(QFileDialog::ExistingFile);
  dialog->setNameFilter(QStringLiteral("JSON (*.json)"));
  dialog->setDirectory(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
  auto answered = std::make_shared<bool>(false);
  QObject::connect(dialog, &QFileDialog::fileSelected, [done, answered](const QString& path) {
    *answered = true;
    QFile file(path);
    if (file.size() > kMaxPickedBytes || !file.open(QIODevice::ReadOnly)) {
      done(std::nullopt);
      return;
    }
    const QByteArray bytes = file.readAll();
    done(platform::PickedFile{QFileInfo(path).fileName().toStdString(), bytes.toStdString()});
  });
  QObject::connect(dialog, &QFileDialog::finished, [done, answered](int) {
    if (!*answered) done(std::nullopt);
  });
  dialog->open();
}

void QtFileDialogs::pickSaveLocation(const std::string& title, const std::string& suggestedName,
                                     std::function<void(std::optional<std::string>)> done) {
  QFileDialog* dialog = makeDialog(QString::fromStdString(title));
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setFileMode(QFileDialog::AnyFile);
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  dialog->selectFile(QDir(folder).filePath(QFileInfo(QString::fromStdString(suggestedName)).fileName()));
  auto answered = std::make_shared<bool>(false);
  QObject::connect(dialog, &QFileDialog::fileSelected, [done, answered](const QString& path) {
    *answered = true;
    done(path.toStdString());
  });
  QObject::connect(dialog, &QFileDialog::finished, [done, answered](int) {
    if (!*answered) done(std::nullopt);
  });
  dialog->open();
}

}  // namespace trevalin::plugins
