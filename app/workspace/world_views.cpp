/*
 * Chooses the world views from the palette: with a challenge, one pass over its blocks sets each
 * flag, and the turtle view is opened on before the data view.
 */
#include "app/workspace/world_views.h"

#include <string_view>

namespace trevalin {

bool isDataBlock(const BlockDef& def) {
  const std::string_view text = def.templateText;
  // Only a leading call counts here, but "slider(" counts anywhere in the template, so "x =
  // slider(...)" is a data block while "x = plot(...)" is not.
  for (const std::string_view call : {"plot(", "plot_xy(", "histogram(", "monitor("})
    if (text.starts_with(call)) return true;
  return text.find("slider(") != std::string_view::npos;
}

WorldViews worldViewsFor(const std::vector<BlockDefPtr>& palette, bool hasChallenge) {
  if (!hasChallenge) return {true, true, std::nullopt};
  WorldViews views;
  for (const BlockDefPtr& def : palette) {
    if (!def) continue;
    views.turtle = views.turtle || def->category == "tortuga";
    views.data = views.data || isDataBlock(*def);
  }
  if (views.turtle) views.opensOn = ConsoleView::turtle;
  else if (views.data) views.opensOn = ConsoleView::data;
  return views;
}

}  // namespace trevalin
