// The function reference: categories of usage examples with Spanish explanations, shown by
// the reference sheet of the workspace. One constant table, in display order; entries are
// only read. The turtle category is shown only for turtle programs (the sheet decides).
#pragma once

#include <string>
#include <vector>

namespace trevalin {

struct FunctionRefEntry {
  // The usage text, often a small Python example, exactly as shown.
  std::string name;
  // One to three Spanish sentences for a beginner.
  std::string description;
};

struct FunctionRefCategory {
  std::string name;
  std::vector<FunctionRefEntry> entries;
};

// The category that the sheet shows only when it is opened for turtle programs.
inline constexpr const char* kTurtleReferenceCategory = "Tortuga (Modo libre)";

// 15 categories, 157 entries. Built on first read, shared read-only.
const std::vector<FunctionRefCategory>& functionReference();

}  // namespace trevalin
