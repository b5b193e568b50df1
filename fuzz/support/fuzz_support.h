// Small helpers shared by the fuzz targets: a check that turns a broken promise into a
// crash libFuzzer records, and the splitting of one input into several files.
//
// A target treats its input as hostile: a reader may refuse it (with its own error type),
// but it may never crash, hang, grow without bound or break what it promises about the
// data it accepted. FUZZ_CHECK states such a promise; a failure aborts with the condition
// and the place, so the input is kept as a finding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#define FUZZ_CHECK(condition)                                                      \
  do {                                                                             \
    if (!(condition)) {                                                            \
      std::fprintf(stderr, "%s:%d: broken promise: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                \
    }                                                                              \
  } while (0)

namespace trevalin::fuzz {

inline std::string_view asText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Splits at every line that is exactly "----" (the corpus files stay readable), at most
// `maxParts` parts; the last part keeps any further separators.
inline std::vector<std::string> splitParts(std::string_view text, std::size_t maxParts) {
  static constexpr std::string_view kSeparator = "\n----\n";
  std::vector<std::string> parts;
  while (parts.size() + 1 < maxParts) {
    const std::size_t at = text.find(kSeparator);
    if (at == std::string_view::npos) break;
    parts.emplace_back(text.substr(0, at));
    text.remove_prefix(at + kSeparator.size());
  }
  parts.emplace_back(text);
  return parts;
}

}  // namespace trevalin::fuzz
