// Notes as WAV files built in memory: a sine tone, mono, 16-bit, 44,100 samples a second,
// with an 8 ms linear fade at each end so a note starts and stops without a click.
//
// Inputs come from learners' programs, so nothing here trusts them: a length that is not a
// number or out of range is clamped (0 ... 10 s), and a frequency or volume that is not a
// finite number gives silence. No such value ever reaches an integer conversion.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace trevalin {

class NoteSynth {
 public:
  static constexpr int kSampleRate = 44100;
  static constexpr double kMaxSeconds = 10.0;
  static constexpr std::size_t kHeaderBytes = 44;

  // A whole WAV file: a tone of `frequencyHz` at `volume` (0 ... 1) lasting `seconds`. At least
  // one sample; a frequency of 0 or less is a rest (all samples 0).
  static std::string sineWav(double seconds, double frequencyHz, double volume);

  // The 44-byte RIFF/WAVE header for mono 16-bit PCM at 44,100 Hz, followed by the samples,
  // all little-endian. The bytes are held in a std::string, as the audio port takes them.
  static std::string _wavBytes(const std::vector<std::int16_t>& samples);

  // The samples sineWav() writes after the header.
  static std::vector<std::int16_t> sineSamples(double seconds, double frequencyHz, double volume);
};

}  // namespace trevalin
