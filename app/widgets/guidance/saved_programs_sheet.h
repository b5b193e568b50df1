// The content of the saved-programs sheet: the heading, the row that imports a file, and one
// row per saved program with its name in the code face, when it was saved below it, and the
// icon buttons "Compartir" and "Borrar".
//
// Rows are list rows: a tap anywhere on one (outside its buttons) opens that program. The
// sheet only reports taps; what they do lives with the program files.
#pragma once

#include <QString>
#include <QWidget>

#include <vector>

class QLabel;
class QToolButton;

namespace trevalin {

// One saved program as the sheet lists it.
struct SavedProgramRow {
  QString name;
  QString savedAt;  // "03/02 07:05"
};

class SavedProgramsSheet : public QWidget {
  Q_OBJECT
 public:
  explicit SavedProgramsSheet(const std::vector<SavedProgramRow>& rows, QWidget* parent = nullptr);
  QWidget* importRow() const { return import_; }
  // The row of program `index` and its parts (null past the end).
  QWidget* programRow(int index) const;
  QLabel* programName(int index) const;
  QLabel* programSubtitle(int index) const;
  QToolButton* shareButton(int index) const;
  QToolButton* removeButton(int index) const;

 Q_SIGNALS:
  void importRequested();
  void shareRequested(int index);
  void removeRequested(int index);
  void openRequested(int index);

 private:
  struct Row {
    QWidget* row;
    QLabel* name;
    QLabel* subtitle;
    QToolButton* share;
    QToolButton* remove;
  };
  const Row* row(int index) const;

  QWidget* import_ = nullptr;
  std::vector<Row> rows_;
};

}  // namespace trevalin
