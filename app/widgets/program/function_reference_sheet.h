// The function reference: a bottom sheet listing the functions and methods a learner may type
// into holes, one category at a time, from the constant reference table.
//
// A row of category chips (scrolling sideways when it is wider than the sheet) picks the
// category; the entries below scroll. Tapping an entry closes the sheet and answers the entry's
// usage text exactly ("len(texto)"); a tap outside, Escape or a swipe down answers none. Each
// opening starts at the first category.
#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/engine/function_reference.h"
#include "app/widgets/overlays.h"

class QPushButton;
class QVBoxLayout;

namespace trevalin {

class FunctionReferenceSheet : public Overlay {
  Q_OBJECT
 public:
  using Done = std::function<void(std::optional<std::string> entry)>;

  static FunctionReferenceSheet* open(QWidget* host, bool includeTurtle, Done done);

  const std::vector<const FunctionRefCategory*>& categories() const { return _categories; }
  int selectedCategory() const { return _selectedCategory; }
  QList<QPushButton*> categoryChips() const { return chips_; }
  // The rows of the selected category, top to bottom.
  QList<QWidget*> entryRows() const { return rows_; }
  void selectCategory(int index);
  QWidget* sheetPanel() const { return sheet_; }

 protected:
  QWidget* panel() const override { return sheet_; }
  void placePanel() override;

 private:
  FunctionReferenceSheet(QWidget* host, bool includeTurtle, Done done);
  void build();
  // Where the panel rests: 65 % of the height at the bottom, at most 720 wide.
  QRect panelRect() const;
  void fillEntries();
  void choose(const std::string& entry);

  std::vector<const FunctionRefCategory*> _categories;
  int _selectedCategory = 0;
  std::optional<std::string> chosen_;
  QWidget* sheet_ = nullptr;
  QWidget* entries_ = nullptr;
  QVBoxLayout* entriesLayout_ = nullptr;
  QList<QPushButton*> chips_;
  QList<QWidget*> rows_;
};

// Opens the reference sheet over `context` (the screen) and calls `done` with the chosen entry's
// text, or none. Callers pass the workspace's turtle-view flag as `includeTurtle`.
FunctionReferenceSheet* showFunctionReferenceSheet(QWidget* context, bool includeTurtle,
                                                   FunctionReferenceSheet::Done done);

}  // namespace trevalin
