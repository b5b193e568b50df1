#include "app/services/note_synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace trevalin {
namespace {

// 352.8 samples (8 ms) rounded: the length of each fade.
constexpr std::size_t kFadeSamples = 353;

// Number of samples for a length in seconds: NaN counts as 0, anything beyond 10 s as 10 s.
std::size_t sampleCount(double seconds) {
  const double s = std::isnan(seconds) ? 0.0 : std::clamp(seconds, 0.0, NoteSynth::kMaxSeconds);
  const auto n = static_cast<std::size_t>(std::llround(s * NoteSynth::kSampleRate));
  return std::max<std::size_t>(n, 1);
}

// Rounds halves away from zero and saturates to 16 bits; a value that is not finite is silence.
std::int16_t toSample(double value) {
  if (!std::isfinite(value)) return 0;
  const double rounded = std::clamp(std::round(value), -32768.0, 32767.0);
  return static_cast<std::int16_t>(rounded);
}

// The fade in and out: a rises over the first `fade` samples, b falls over the last ones.
double envelope(std::size_t i, std::size_t n, std::size_t fade) {
  if (fade == 0) return 1.0;
  const double a = i < fade ? static_cast<double>(i) / static_cast<double>(fade) : 1.0;
  const std::size_t fromEnd = n - i - 1;
  if (fromEnd < fade) return std::min(a, static_cast<double>(fromEnd) / static_cast<double>(fade));
  return a;
}

void putU32(std::string& out, std::uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}
void putU16(std::string& out, std::uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

}  // namespace

std::vector<std::int16_t> NoteSynth::sineSamples(double seconds, double frequencyHz, double volume) {
  const std::size_t n = sampleCount(seconds);
  std::vector<std::int16_t> samples(n, 0);
  if (!(frequencyHz > 0) || !std::isfinite(frequencyHz) || !std::isfinite(volume)) return samples;
  const double vol = std::clamp(volume, 0.0, 1.0);
  const std::size_t fade = std::min(kFadeSamples, n / 2);
  const double step = frequencyHz * (2.0 * std::numbers::pi) / kSampleRate;
  for (std::size_t i = 0; i < n; ++i) {
    samples[i] = toSample(std::sin(step * static_cast<double>(i)) * vol * envelope(i, n, fade) * 32767.0);
  }
  return samples;
}

std::string NoteSynth::sineWav(double seconds, double frequencyHz, double volume) {
  return _wavBytes(sineSamples(seconds, frequencyHz, volume));
}

std::string NoteSynth::_wavBytes(const std::vector<std::int16_t>& samples) {
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::string out;
  out.reserve(kHeaderBytes + dataBytes);
  out += "RIFF";
  putU32(out, dataBytes + 36);
  out += "WAVE";
  out += "fmt ";
  putU32(out, 16);                   // format chunk size
  putU16(out, 1);                    // PCM
  putU16(out, 1);                    // mono
  putU32(out, kSampleRate);          // samples a second
  putU32(out, kSampleRate * 2);      // bytes a second
  putU16(out, 2);                    // bytes per sample frame
  putU16(out, 16);                   // bits per sample
  out += "data";
  putU32(out, dataBytes);
  for (std::int16_t s : samples) putU16(out, static_cast<std::uint16_t>(s));
  return out;
}

}  // namespace trevalin
