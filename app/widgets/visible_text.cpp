#include "app/widgets/visible_text.h"

#include <algorithm>
#include <cmath>

namespace trevalin::visible_text {

std::size_t unitsFor(double width) {
  if (!(width > 0)) return 0;
  // The cut of a text that overflows: one unit more than fits, so it still reads as too long.
  return static_cast<std::size_t>(std::min(std::ceil(width / kLeastAdvance), 1e9)) + 1;
}

std::u16string_view start(std::u16string_view text, double width) {
  const std::size_t units = unitsFor(width);
  if (text.size() <= units) return text;
  std::size_t keep = units;
  if (keep > 0 && text[keep - 1] >= 0xD800 && text[keep - 1] <= 0xDBFF) --keep;
  return text.substr(0, keep);
}

QString shown(std::u16string_view text, double width) {
  const std::u16string_view kept = start(text, width);
  QString result = QString::fromUtf16(kept.data(), static_cast<qsizetype>(kept.size()));
  if (kept.size() < text.size()) result += QChar(0x2026);
  return result;
}

}  // namespace trevalin::visible_text
