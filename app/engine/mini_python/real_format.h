// The print layout of reals: shortest round-trip digits laid out in the ECMAScript style.
//
//   value = 0.d1d2...dk x 10^n
//   -6 < n <= 21 : plain digits, at least one after the point   2.0  0.000001  1e20 -> "100...0.0"
//   otherwise    : d1[.d2...dk]e(+|-)(n-1)                      1e+21  1e-7  1.5e-7
//   -0.0, NaN, Infinity, -Infinity as written.
#pragma once

#include <string>

namespace trevalin::mini_python {

std::u16string formatReal(double value);
void appendReal(std::u16string& out, double value);

}  // namespace trevalin::mini_python
