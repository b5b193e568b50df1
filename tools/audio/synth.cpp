/*
 * Turns note-list text into audio samples and a WAV file. parseNotes reads space-separated
 * "pitch:beats" tokens, where "r" is a rest, '+' joins the notes of a chord and '~' makes a note
 * glide, and noteHz turns each name into an equal-tempered frequency with A4 at 440 Hz. render
 * lays each voice's notes end to end at the piece's tempo and adds every note, shaped by its
 * voice's envelope, into one mix. It then folds or trims the release tail and scales the mix to
 * the piece's peak. wavFile packs the result as 16-bit mono PCM at 44100 Hz.
 */
#include "tools/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>

namespace trevalin::audiogen {
namespace {

constexpr int kRate = 44100;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// One sample of a waveform at `phase` (in turns), and a deterministic noise source.
struct Oscillator {
  // A fixed seed, so rendering the same piece twice gives the same noise samples.
  std::uint32_t noiseState = 0x9E3779B9u;

  double sample(Wave wave, double phase, double sinceStart) {
    // Keeps only the fractional part of the phase, so each wave formula sees a single period: a
    // phase of 2.25 turns is read as 0.25.
    const double p = phase - std::floor(phase);
    switch (wave) {
      case Wave::sine: return std::sin(kTwoPi * p);
      // Goes from -1 at p = 0 up to 1 at p = 0.5, then back down to -1.
      case Wave::triangle: return 1.0 - 4.0 * std::abs(p - 0.5);
      case Wave::square:  // the first odd harmonics only: round, not buzzy
        return (std::sin(kTwoPi * p) + std::sin(3 * kTwoPi * p) / 3 + std::sin(5 * kTwoPi * p) / 5) * 0.8;
      case Wave::bell:  // partials that fade faster the higher they are
        return std::sin(kTwoPi * p) + 0.5 * std::exp(-6 * sinceStart) * std::sin(2 * kTwoPi * p) +
               0.25 * std::exp(-10 * sinceStart) * std::sin(3.01 * kTwoPi * p);
      case Wave::noise:
        noiseState ^= noiseState << 13;
        noiseState ^= noiseState >> 17;
        noiseState ^= noiseState << 5;
        // Maps the 32-bit state onto [-1, 1): a state of 0 gives -1, and 2^31 gives 0.
        return static_cast<double>(noiseState) / 2147483648.0 - 1.0;
    }
    return 0;
  }
};

// Level of the envelope `t` seconds after the note started, for a note held `held` seconds.
double envelope(const Voice& v, double t, double held) {
  // The attack ramps from 0 to 1 over `attack` seconds. The decay then falls linearly to
  // `sustain`. For example, the pad attack of 0.25 s is at 0.5 after 0.125 s.
  auto whileHeld = [&](double at) {
    if (at < v.attack) return at / v.attack;
    const double d = at - v.attack;
    if (d < v.decay) return 1.0 - (1.0 - v.sustain) * d / v.decay;
    return v.sustain;
  };
  if (t < held) return whileHeld(t);
  const double after = t - held;
  if (after >= v.release) return 0.0;
  // The release fades from whatever level the note had reached when it was let go, so a note cut
  // short in its attack does not jump up. For the bass voice (sustain 0.6, release 0.15), 0.075 s
  // into the release the level is 0.3.
  return whileHeld(held) * (1.0 - after / v.release);
}

double beatsOf(const std::vector<Note>& notes) {
  double total = 0;
  for (const Note& n : notes) total += n.beats;
  return total;
}

}  // namespace

double noteHz(const std::string& name) {
  // The semitones above C for each letter, indexed by the letter minus 'A'.
  static const int semis[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') throw std::invalid_argument("nota desconocida: " + name);
  int semitone = semis[name[0] - 'A'];
  std::size_t at = 1;
  // A sharp or a flat moves the note one semitone within the same octave number, so "Cb4" ends up
  // below C4.
  if (name[at] == '#') ++semitone, ++at;
  else if (name[at] == 'b') --semitone, ++at;
  if (at >= name.size() || !std::isdigit(static_cast<unsigned char>(name[at])))
    throw std::invalid_argument("nota sin octava: " + name);
  const int octave = std::stoi(name.substr(at));
  // This is MIDI numbering: A4 gives 12*5+9 = 69, which is 440 Hz, and C4 gives 60, which is about
  // 261.63 Hz.
  const int midi = 12 * (octave + 1) + semitone;
  return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

std::vector<Note> parseNotes(const std::string& text) {
  std::vector<Note> out;
  std::istringstream in(text);
  std::string token;
  while (in >> token) {
    const auto colon = token.find(':');
    if (colon == std::string::npos) throw std::invalid_argument("falta la duración: " + token);
    Note note;
    // A rest keeps startHz empty, so in render it only moves the start of the next note.
    note.beats = std::stod(token.substr(colon + 1));
    const std::string pitch = token.substr(0, colon);
    if (pitch != "r") {
      std::istringstream parts(pitch);
      std::string part;
      while (std::getline(parts, part, '+')) {
        const auto tilde = part.find('~');
        note.startHz.push_back(noteHz(part.substr(0, tilde)));
        // Without a '~', the end frequency equals the start, so the glide ratio is 1 and the pitch
        // stays steady.
        note.endHz.push_back(tilde == std::string::npos ? note.startHz.back() : noteHz(part.substr(tilde + 1)));
      }
    }
    out.push_back(note);
  }
  return out;
}

std::vector<double> render(const Piece& piece) {
  const double secondsPerBeat = 60.0 / piece.bpm;
  double length = 0, tail = 0;
  std::vector<std::vector<Note>> lists;
  for (const Voice& v : piece.voices) {
    lists.push_back(parseNotes(v.notes));
    // The piece lasts as long as its longest voice. The tail is the longest release, so the buffer
    // has room for any voice's last fade.
    length = std::max(length, beatsOf(lists.back()) * secondsPerBeat);
    tail = std::max(tail, v.release);
  }
  const auto bodySamples = static_cast<std::size_t>(std::llround(length * kRate));
  std::vector<double> mix(bodySamples + static_cast<std::size_t>(std::ceil(tail * kRate)) + 1, 0.0);

  Oscillator osc;
  for (std::size_t vi = 0; vi < piece.voices.size(); ++vi) {
    const Voice& v = piece.voices[vi];
    double start = 0;
    for (const Note& note : lists[vi]) {
      const double held = note.beats * secondsPerBeat;
      const auto first = static_cast<std::size_t>(std::llround(start * kRate));
      // Each note writes its held time plus its voice's release. This overlaps the notes that
      // follow it, and the inner loop stops at the end of the mix.
      const auto count = static_cast<std::size_t>(std::ceil((held + v.release) * kRate));
      // A chord shares its voice's level, so three notes are not three times as loud.
      const double share = note.startHz.empty() ? 0.0 : v.gain / std::sqrt(static_cast<double>(note.startHz.size()));
      for (std::size_t k = 0; k < note.startHz.size(); ++k) {
        const double f0 = note.startHz[k], f1 = note.endHz[k];
        double phase = 0;
        for (std::size_t i = 0; i < count && first + i < mix.size(); ++i) {
          const double t = static_cast<double>(i) / kRate;
          const double glide = held > 0 ? std::min(t / held, 1.0) : 1.0;
          // The frequency is f0·(f1/f0)^glide, so it reaches f1 when the hold ends and stays
          // there. Because the phase is summed sample by sample, the changing frequency never
          // makes the wave jump.
          phase += f0 * std::pow(f1 / f0, glide) / kRate;  // exponential glide sounds even
          mix[first + i] += share * envelope(v, t, held) * osc.sample(v.wave, phase, t);
        }
      }
      start += held;
    }
  }

  if (piece.loop) {
    // A looping piece adds its tail back onto its start, then cuts the mix to exactly the body
    // length. That way the file repeats on the beat, and the last notes' releases sound over the
    // loop's opening.
    for (std::size_t i = bodySamples; i < mix.size(); ++i) mix[i - bodySamples] += mix[i];
    mix.resize(bodySamples);
  } else {
    while (!mix.empty() && std::abs(mix.back()) < 1e-6) mix.pop_back();
  }

  double peak = 0;
  for (double s : mix) peak = std::max(peak, std::abs(s));
  // Scales the mix so that its loudest sample equals piece.peak. A mix that is entirely zero is
  // left as it is.
  if (peak > 0)
    for (double& s : mix) s *= piece.peak / peak;
  return mix;
}

std::string wavFile(const std::vector<double>& samples) {
  std::string out;
  auto u32 = [&](std::uint32_t v) {
    for (int s = 0; s < 32; s += 8) out.push_back(static_cast<char>((v >> s) & 0xFF));
  };
  auto u16 = [&](std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
  };
  // Each sample takes two bytes. The RIFF size counts the data plus the 36 header bytes after the
  // size field.
  const auto data = static_cast<std::uint32_t>(samples.size() * 2);
  out += "RIFF";
  u32(data + 36);
  out += "WAVEfmt ";
  u32(16);
  // Format 1 is PCM. The following fields are one channel, the rate, a byte rate of rate × 2, a
  // block of 2 bytes and 16 bits per sample.
  u16(1);
  u16(1);
  u32(kRate);
  u32(kRate * 2);
  u16(2);
  u16(16);
  out += "data";
  u32(data);
  for (double s : samples) {
    const double v = std::clamp(std::round(s * 32767.0), -32768.0, 32767.0);
    // Casting through int16 keeps the two's-complement bit pattern, which u16 writes low byte
    // first.
    u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
  }
  return out;
}

}  // namespace trevalin::audiogen
