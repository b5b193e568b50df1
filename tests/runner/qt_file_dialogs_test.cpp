// The Qt file dialogs, driven with real key events on the dialog the game opens: the folder
// they open in, the path a typed name answers, what a picked file that cannot be read answers,
// and the language of their buttons.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QAbstractProxyModel>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "runner/plugins/qt_file_dialogs.h"
#include "runner/plugins/qt_translations.h"

using namespace trevalin;

namespace {

QFileDialog* openDialog() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* dialog = qobject_cast<QFileDialog*>(w); dialog && dialog->isVisible()) return dialog;
  return nullptr;
}

QLineEdit* fileNameField(QFileDialog* dialog) { return dialog->findChild<QLineEdit*>("fileNameEdit"); }

// Types `name` into the open dialog's name field and presses Enter.
void typeAndAccept(QFileDialog* dialog, const QString& name) {
  QLineEdit* field = fileNameField(dialog);
  ASSERT_NE(field, nullptr);
  field->setFocus();
  field->selectAll();
  QTest::keyClick(field, Qt::Key_Backspace);
  QTest::keyClicks(field, name);
  QTest::keyClick(field, Qt::Key_Return);
}

// A home folder of its own, with or without a documents folder, for one test.
class FileDialogHome : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home.isValid());
    oldHome = qgetenv("HOME");
    oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
  }
  void TearDown() override {
    if (QFileDialog* dialog = openDialog()) dialog->reject();
    qputenv("HOME", oldHome);
    qputenv("XDG_CONFIG_HOME", oldConfig);
  }
  std::optional<std::string> saveWithTypedName(const std::string& suggested, const QString& typed) {
    std::optional<std::string> answer;
    int answers = 0;
    dialogs.pickSaveLocation("Guardar", suggested, [&](std::optional<std::string> path) {
      answer = std::move(path);
      ++answers;
    });
    QFileDialog* dialog = openDialog();
    EXPECT_NE(dialog, nullptr);
    if (!dialog) return std::nullopt;
    shownFolder = dialog->directory().absolutePath();
    typeAndAccept(dialog, typed);
    EXPECT_EQ(answers, 1);
    return answer;
  }

  QTemporaryDir home;
  QByteArray oldHome, oldConfig;
  plugins::QtFileDialogs dialogs;
  QString shownFolder;
};

TEST_F(FileDialogHome, WithoutADocumentsFolderTheSaveDialogOpensAtHomeAndSavesThere) {
  EXPECT_EQ(plugins::startFolder(), home.path());
  const auto path = saveWithTypedName("trevalin_lienzo_20260203_070509.png", "dibujo");
  EXPECT_EQ(shownFolder, home.path());
  EXPECT_EQ(path, (home.path() + "/dibujo.png").toStdString());
}

TEST_F(FileDialogHome, WithADocumentsFolderTheSaveDialogOpensThereWithTheSuggestedName) {
  ASSERT_TRUE(QDir(home.path()).mkpath("Documents"));
  const QString documents = home.path() + "/Documents";
  EXPECT_EQ(plugins::startFolder(), documents);
  std::optional<std::string> answer;
  dialogs.pickSaveLocation("Guardar programa de Trevalin", "Mi espiral.trevalin.json",
                           [&](std::optional<std::string> path) { answer = std::move(path); });
  QFileDialog* dialog = openDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->directory().absolutePath(), documents);
  EXPECT_EQ(fileNameField(dialog)->text(), "Mi espiral.trevalin.json");
  QTest::keyClick(fileNameField(dialog), Qt::Key_Return);
  EXPECT_EQ(answer, (documents + "/Mi espiral.trevalin.json").toStdString());

  // A typed name keeps its own extension; one without gets the program file's.
  EXPECT_EQ(saveWithTypedName("a.trevalin.json", "rueda"), (documents + "/rueda.trevalin.json").toStdString());
  EXPECT_EQ(saveWithTypedName("a.csv", "tabla.txt"), (documents + "/tabla.txt").toStdString());
}

TEST_F(FileDialogHome, TheSaveDialogNamesTheTypeOfTheFileItSaves) {
  const struct {
    const char* suggested;
    QString filter;
  } cases[] = {
      {"trevalin_lienzo_20260203_070509.png", "Imagen PNG (*.png)"},
      {"trevalin_datos_20260203_070509.csv", "Datos CSV (*.csv)"},
      {"Mi espiral.trevalin.json", "Programa de Trevalin (*.trevalin.json)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.suggested);
    dialogs.pickSaveLocation("Guardar", c.suggested, [](std::optional<std::string>) {});
    QFileDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->nameFilters(), QStringList({c.filter, "Todos los archivos (*)"}));
    EXPECT_EQ(dialog->selectedNameFilter(), c.filter);
    dialog->reject();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(FileDialogHome, ClosingTheSaveDialogAnswersNoneOnce) {
  int answers = 0;
  std::optional<std::string> answer = "x";
  dialogs.pickSaveLocation("Guardar", "a.csv", [&](std::optional<std::string> path) {
    answer = std::move(path);
    ++answers;
  });
  QFileDialog* dialog = openDialog();
  ASSERT_NE(dialog, nullptr);
  QTest::keyClick(dialog, Qt::Key_Escape);
  EXPECT_EQ(answers, 1);
  EXPECT_EQ(answer, std::nullopt);
}

TEST_F(FileDialogHome, APickedFileThatCannotBeReadComesBackWithoutBytes) {
  const std::string folder = home.path().toStdString();
  { std::ofstream(folder + "/bueno.json") << R"({"blocks": []})"; }
  for (const auto& [name, size] : {std::pair{"/enorme.json", platform::kMaxPickedFileBytes + 1},
                                   std::pair{"/justo.json", platform::kMaxPickedFileBytes}}) {
    { std::ofstream(folder + name); }
    std::filesystem::resize_file(folder + name, size);  // sparse: no real 16 MiB written
  }

  const struct {
    const char* typed;
    std::optional<std::size_t> size;  // none: no bytes
    bool tooLarge;
  } cases[] = {
      {"bueno.json", 14, false},
      {"enorme.json", std::nullopt, true},
      {"justo.json", platform::kMaxPickedFileBytes, false},
  };
  for (const auto& c : cases) {
    std::optional<platform::PickedFile> picked;
    dialogs.pickJsonFile([&](std::optional<platform::PickedFile> file) { picked = std::move(file); });
    QFileDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    typeAndAccept(dialog, c.typed);
    ASSERT_TRUE(picked.has_value()) << c.typed;  // a pick, not a dismissed dialog
    EXPECT_EQ(picked->name, c.typed);
    EXPECT_EQ(picked->bytes ? std::optional<std::size_t>(picked->bytes->size()) : std::nullopt, c.size) << c.typed;
    EXPECT_EQ(picked->tooLarge, c.tooLarge) << c.typed;
  }

  // A file gone between the pick and the read.
  std::optional<platform::PickedFile> picked;
  dialogs.pickJsonFile([&](std::optional<platform::PickedFile> file) { picked = std::move(file); });
  QFileDialog* dialog = openDialog();
  ASSERT_NE(dialog, nullptr);
  Q_EMIT dialog->fileSelected(home.path() + "/ya_no_esta.json");
  ASSERT_TRUE(picked.has_value());
  EXPECT_EQ(picked->bytes, std::nullopt);
}

// Qt's own texts speak the game's Spanish whatever the system's language. The suite runs as
// every suite and again under LANG=fr_FR.UTF-8, C.UTF-8 and es_ES.UTF-8 (tests/CMakeLists.txt).
TEST(QtTextsLanguage, TheFileDialogSpeaksSpanish) {
  // A folder with one file of 1,536 bytes, for the list's columns.
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  {
    std::ofstream file(std::filesystem::path(folder.path().toStdString()) / "datos.csv", std::ios::binary);
    file << std::string(1536, 'x');
  }
  plugins::QtFileDialogs dialogs;
  dialogs.pickSaveLocation("Guardar", "a.csv", [](std::optional<std::string>) {});
  QFileDialog* dialog = openDialog();
  ASSERT_NE(dialog, nullptr);
  // Qt's own dialog whatever the desktop: a native one would speak the system's language.
  EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
  auto* buttons = dialog->findChild<QDialogButtonBox*>("buttonBox");
  ASSERT_NE(buttons, nullptr);
  QStringList texts;
  for (QAbstractButton* b : buttons->buttons()) texts << b->text().remove(u'&');
  QStringList labels;
  for (QLabel* label : dialog->findChildren<QLabel*>()) labels << label->text().remove(u'&');
  EXPECT_TRUE(texts.contains("Guardar")) << texts.join(", ").toStdString();
  EXPECT_TRUE(texts.contains("Cancelar")) << texts.join(", ").toStdString();
  // "File name:", "Files of type:" and "Look in:", in neutral Spanish.
  for (const char* label : {"Nombre del archivo:", "Tipo de archivo:", "Buscar en:"})
    EXPECT_TRUE(labels.contains(label)) << label << " missing from " << labels.join(", ").toStdString();
  EXPECT_FALSE(labels.join(' ').contains("fichero", Qt::CaseInsensitive)) << labels.join(", ").toStdString();

  // The list's size, kind and date of a file: the game's Spanish, not the system's locale.
  dialog->setDirectory(folder.path());
  QAbstractItemModel* list = dialog->proxyModel();
  ASSERT_NE(list, nullptr);
  const auto* files = qobject_cast<QFileSystemModel*>(dialog->proxyModel()->sourceModel());
  ASSERT_NE(files, nullptr);
  QModelIndex row;
  // The file system model reads the folder in the background.
  ASSERT_TRUE(QTest::qWaitFor([&] {
    row = dialog->proxyModel()->mapFromSource(files->index(folder.path() + "/datos.csv"));
    return row.isValid() && !list->data(row.siblingAtColumn(1)).toString().isEmpty();
  }));
  const auto column = [&](int c) { return list->data(row.siblingAtColumn(c)).toString().toStdString(); };
  EXPECT_EQ(column(1), "1,50 KiB");
  EXPECT_EQ(column(2), "Archivo csv");
  const QDateTime modified = QFileInfo(folder.path() + "/datos.csv").lastModified();
  EXPECT_EQ(column(3), modified.toString("d/M/yy H:mm").toStdString());
  EXPECT_EQ(list->headerData(3, Qt::Horizontal).toString().toStdString(), "Fecha de modificación");
  dialog->reject();
}

// The menu a right click opens on a text field (the name dialog, the console's input) and on a
// text area: the texts Qt writes itself.
TEST(QtTextsLanguage, ATextFieldsContextMenuSpeaksSpanish) {
  ASSERT_TRUE(plugins::installQtTranslations()) << plugins::qtTranslationsFolder().toStdString();
  const auto menuTexts = [](QMenu* menu) {
    QStringList texts;
    for (QAction* action : menu->actions())
      if (!action->isSeparator()) texts << action->text().section(u'\t', 0, 0).remove(u'&');
    delete menu;
    return texts;
  };
  QLineEdit field("Jugador");
  QPlainTextEdit area("print(1)");
  for (const QStringList& texts : {menuTexts(field.createStandardContextMenu()),
                                   menuTexts(area.createStandardContextMenu())}) {
    const std::string shown = texts.join(" / ").toStdString();
    for (const char* spanish : {"Deshacer", "Rehacer", "Cortar", "Copiar", "Pegar", "Seleccionar todo"})
      EXPECT_TRUE(texts.contains(spanish)) << spanish << " missing from " << shown;
    for (const char* foreign : {"Undo", "Cut", "Select All", "Annuler", "Couper", "Tout sélectionner"})
      EXPECT_FALSE(texts.contains(foreign)) << foreign << " in " << shown;
  }
}

}  // namespace
