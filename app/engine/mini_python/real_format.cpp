/*
 * Writes a double as text: NaN and the infinities by name, then a sign, then the shortest digits
 * that read back to the same double, laid out plainly or with an exponent according to the decimal
 * exponent n. formatReal wraps appendReal for a fresh string.
 */
#include "app/engine/mini_python/real_format.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace trevalin::mini_python {

void appendReal(std::u16string& out, double value) {
  if (std::isnan(value)) {
    out += u"NaN";
    return;
  }
  if (std::isinf(value)) {
    out += value < 0 ? u"-Infinity" : u"Infinity";
    return;
  }
  // signbit, not a comparison, so -0.0 prints as "-0.0".
  if (std::signbit(value)) out.push_back(u'-');
  value = std::fabs(value);
  if (value == 0.0) {
    out += u"0.0";
    return;
  }

  // Shortest round-trip digits, as "d[.ddd]e(+|-)XX".
  char buffer[32];
  // Scientific with no precision gives the shortest round-trip digits, e.g. 1234.5 as
  // "1.2345e+03": digits "12345", k 5, exponent 3, n 4.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                    std::chars_format::scientific);
  const char* p = buffer;
  char digits[20];
  int k = 0;
  while (p < result.ptr && *p != 'e') {
    if (*p != '.') digits[k++] = *p;
    ++p;
  }
  int exponent = 0;
  // The '+' is skipped because from_chars accepts no leading plus sign.
  std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), result.ptr, exponent);
  // value = 0.d1...dk x 10^n
  const int n = exponent + 1;

  auto appendDigits = [&](int from, int to) {
    for (int i = from; i < to; ++i) out.push_back(static_cast<char16_t>(digits[i]));
  };
  if (n > -6 && n <= 21) {
    if (n <= 0) {
      out += u"0.";
      out.append(static_cast<std::size_t>(-n), u'0');
      appendDigits(0, k);
    } else if (n < k) {
      appendDigits(0, n);
      out.push_back(u'.');
      appendDigits(n, k);
    } else {
      appendDigits(0, k);
      out.append(static_cast<std::size_t>(n - k), u'0');
      out += u".0";
    }
    return;
  }
  // 1.5e-7 has n -6, outside the plain range, so it prints "1.5e-7".
  appendDigits(0, 1);
  if (k > 1) {
    out.push_back(u'.');
    appendDigits(1, k);
  }
  out.push_back(u'e');
  out.push_back(n - 1 < 0 ? u'-' : u'+');
  const int shown = n - 1 < 0 ? 1 - n : n - 1;
  char exponentText[8];
  const auto written = std::to_chars(exponentText, exponentText + sizeof exponentText, shown);
  for (const char* c = exponentText; c < written.ptr; ++c) out.push_back(static_cast<char16_t>(*c));
}

std::u16string formatReal(double value) {
  std::u16string out;
  appendReal(out, value);
  return out;
}

}  // namespace trevalin::mini_python
