// Small builders shared by the built-in block tables, so each table reads as its rows.
//
// A hole is empty (no options), a suggestion list (the hole starts empty) or a dropdown (a
// new block starts with the first option). quoted("wrap") is the Python string literal
// "\"wrap\"", for options that the hole must hold with their quotes.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/models/models.h"

namespace trevalin::block_rules {

inline SlotDef empty() { return SlotDef{}; }

inline SlotDef suggest(std::initializer_list<std::string> options) {
  return SlotDef{std::vector<std::string>(options), false};
}

inline SlotDef dropdown(std::initializer_list<std::string> options) {
  return SlotDef{std::vector<std::string>(options), true};
}

// Appended, not "literal" + string: GCC 12 warns (-Wrestrict) about that at -O2.
inline std::string quoted(std::string_view word) {
  return std::string("\"").append(word).append("\"");
}

inline BlockDefPtr statement(std::string templateText, std::string category,
                             std::vector<SlotDef> slots = {}, bool container = false) {
  return std::make_shared<const BlockDef>(
      BlockDef{std::move(templateText), std::move(category), std::move(slots), container, false});
}

inline BlockDefPtr reporter(std::string templateText, std::string category,
                            std::vector<SlotDef> slots = {}) {
  return std::make_shared<const BlockDef>(
      BlockDef{std::move(templateText), std::move(category), std::move(slots), false, true});
}

}  // namespace trevalin::block_rules
