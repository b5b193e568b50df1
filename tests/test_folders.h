// The folders tests read: the checkout's test data, its root, and the build folder.
//
// They are known only when the build is configured. Only test_environment.cpp sees them as
// text (from the generated test_paths.h); every other test asks these functions, so its object
// is the same in every checkout and the shared compiler cache serves a fresh clone.
#pragma once

#include <string>

namespace trevalin::testing {

// tests/data of the checkout.
const std::string& testDataDir();
// The checkout's root (assets/, tests/, ... below it).
const std::string& sourceRootDir();
// The build folder of the configured preset (build/dev).
const std::string& binaryDir();

}  // namespace trevalin::testing
