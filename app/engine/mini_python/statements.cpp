#include "app/engine/mini_python/statements.h"

#include "app/engine/mini_python/world_statements.h"

namespace trevalin::mini_python {

StatementDispatch::StatementDispatch(
    std::initializer_list<std::span<const StatementRow>> families, ReporterFn reporters,
    ReporterNameFn reporterNames)
    : reporters_(reporters), reporterNames_(reporterNames) {
  for (const std::span<const StatementRow> family : families) {
    for (const StatementRow& row : family) rows_.try_emplace(row.templateText, &row);
  }
}

const StatementRow* StatementDispatch::find(std::string_view templateText) const {
  const auto found = rows_.find(templateText);
  return found == rows_.end() ? nullptr : found->second;
}

const StatementDispatch& StatementDispatch::standard() {
  // The world bindings add their family (turtles, patches, data, sound, time, input) and
  // their reporter function, with the names it answers, here.
  static const StatementDispatch dispatch(
      {controlStatementRows(), consoleStatementRows(), worldDispatchRows()}, &worldReporters,
      [](std::u16string_view name) { return WorldBindings::isReporter(name); });
  return dispatch;
}

}  // namespace trevalin::mini_python
