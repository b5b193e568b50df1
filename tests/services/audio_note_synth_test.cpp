// Notes as WAV bytes: the header a player reads, the samples it plays, and the clamps that keep
// a learner's odd numbers (0 s, 20 s, NaN, infinity) from breaking the file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "app/services/note_synth.h"

namespace trevalin {
namespace {

std::uint32_t u32At(const std::string& b, std::size_t at) {
  std::uint32_t v = 0;
  for (int k = 3; k >= 0; --k) v = (v << 8) | static_cast<unsigned char>(b[at + k]);
  return v;
}

std::int16_t sampleAt(const std::string& wav, std::size_t i) {
  const auto lo = static_cast<unsigned char>(wav[44 + 2 * i]);
  const auto hi = static_cast<unsigned char>(wav[44 + 2 * i + 1]);
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8)));
}

std::size_t sampleCount(const std::string& wav) { return (wav.size() - 44) / 2; }

TEST(NoteSynthWav, HalfSecondOfLaHasTheExactHeader) {
  const std::string wav = NoteSynth::sineWav(0.5, 440, 1);
  ASSERT_EQ(wav.size(), 44144u);
  // 22050 samples = 44100 data bytes; RIFF size = 44136.
  const unsigned char expected[44] = {
      'R', 'I', 'F', 'F', 0x68, 0xAC, 0x00, 0x00, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
      0x10, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x44, 0xAC, 0x00, 0x00, 0x88, 0x58, 0x01, 0x00,
      0x02, 0x00, 0x10, 0x00, 'd', 'a', 't', 'a', 0x44, 0xAC, 0x00, 0x00};
  EXPECT_EQ(std::memcmp(wav.data(), expected, 44), 0);
  EXPECT_EQ(u32At(wav, 4), 44136u);
  EXPECT_EQ(u32At(wav, 40), 44100u);
}

TEST(NoteSynthWav, SamplesFollowTheSineUnderTheFades) {
  const std::string wav = NoteSynth::sineWav(0.5, 440, 1);
  // Values worked out by hand from round(sin(440·2π/44100·i) · envelope · 32767).
  const struct { std::size_t i; std::int16_t value; } cases[] = {
      {0, 0},         // fade in starts at silence
      {1, 6},         // 1/353 of full
      {25, 2321},
      {352, -2465},   // last sample of the fade in
      {353, -4514},   // full level from here
      {1000, -4653},
      {21900, -296},  // inside the fade out
      {22049, 0},     // the last sample is silent again
  };
  for (const auto& c : cases) EXPECT_EQ(sampleAt(wav, c.i), c.value) << "sample " << c.i;
}

TEST(NoteSynthWav, LengthIsClampedToAtLeastOneSampleAndAtMostTenSeconds) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct { double seconds; std::size_t samples; } cases[] = {
      {0, 1}, {-3, 1}, {nan, 1}, {-inf, 1}, {1e-9, 1}, {20, 441000}, {inf, 441000}, {10, 441000},
  };
  for (const auto& c : cases) {
    const std::string wav = NoteSynth::sineWav(c.seconds, 440, 1);
    EXPECT_EQ(sampleCount(wav), c.samples) << c.seconds;
    EXPECT_EQ(u32At(wav, 40), c.samples * 2) << c.seconds;
    EXPECT_EQ(u32At(wav, 4), c.samples * 2 + 36) << c.seconds;
  }
}

TEST(NoteSynthWav, RestsAndUnplayableNumbersAreSilent) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct { double frequency; double volume; } cases[] = {
      {0, 1}, {-440, 1}, {nan, 1}, {inf, 1}, {-inf, 1}, {1e308, 1}, {440, nan}, {440, inf}, {440, 0},
  };
  for (const auto& c : cases) {
    const auto samples = NoteSynth::sineSamples(0.1, c.frequency, c.volume);
    ASSERT_EQ(samples.size(), 4410u);
    for (std::int16_t s : samples) ASSERT_EQ(s, 0) << c.frequency << " Hz at volume " << c.volume;
  }
}

TEST(NoteSynthWav, VolumeScalesAndIsClampedToOne) {
  const auto full = NoteSynth::sineSamples(0.1, 440, 1);
  const auto loud = NoteSynth::sineSamples(0.1, 440, 7.5);
  const auto half = NoteSynth::sineSamples(0.1, 440, 0.5);
  EXPECT_EQ(full, loud);
  EXPECT_EQ(full[1000], -4653);
  EXPECT_EQ(half[1000], -2326);  // -2326.36 before rounding
}

TEST(NoteSynthWav, ShortNotesFadeOverHalfTheirLength) {
  // Three samples: fade = 1, so the middle one is at full level and both ends silent.
  const auto samples = NoteSynth::sineSamples(3.0 / 44100, 440, 1);
  ASSERT_EQ(samples.size(), 3u);
  EXPECT_EQ(samples[0], 0);
  EXPECT_EQ(samples[1], 2053);
  EXPECT_EQ(samples[2], 0);
}

TEST(NoteSynthWav, WavBytesWritesSamplesLittleEndian) {
  const std::string wav = NoteSynth::_wavBytes({0, 1, -1, 32767, -32768});
  ASSERT_EQ(wav.size(), 54u);
  EXPECT_EQ(u32At(wav, 40), 10u);
  const unsigned char data[10] = {0x00, 0x00, 0x01, 0x00, 0xFF, 0xFF, 0xFF, 0x7F, 0x00, 0x80};
  EXPECT_EQ(std::memcmp(wav.data() + 44, data, 10), 0);
}

}  // namespace
}  // namespace trevalin
