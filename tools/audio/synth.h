// A small synthesiser for the game's own music and sound effects.
//
// A piece is a few voices; each voice is a waveform, an envelope and a note list written as
// text, one token per note: "E5:1" (E in octave 5 for one beat), "C4+E4+G4:4" (a chord),
// "A4~A2:1.5" (a glide from A4 down to A2), "r:0.5" (a rest). Beats are turned into seconds by
// the piece's tempo. A looping piece is exactly as long as its notes, and the release of its
// last notes wraps round onto its start, so the loop point has no gap and no click.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace trevalin::audiogen {

enum class Wave { sine, triangle, square, bell, noise };

struct Voice {
  Wave wave = Wave::sine;
  double gain = 0.3;
  double attack = 0.01;  // seconds up to full level
  double decay = 0.2;    // seconds down to the sustain level
  double sustain = 0.7;  // level held while the note lasts
  double release = 0.2;  // seconds of fade after the note ends
  std::string notes;     // the note list
};

struct Piece {
  std::string path;      // below assets/, such as "audio/music/trevalin_menu.mp3"
  double bpm = 120;
  bool loop = false;
  double peak = 0.7;     // loudest sample, as a share of full scale
  std::vector<Voice> voices;
};

struct Note {
  std::vector<double> startHz;  // empty: a rest; several: a chord
  std::vector<double> endHz;    // same size as startHz; differs from it for a glide
  double beats = 0;
};

// Parses a note list; throws std::invalid_argument naming the token that is wrong.
std::vector<Note> parseNotes(const std::string& text);
// Frequency of a note name such as "A4" (440), "C#5", "Bb3".
double noteHz(const std::string& name);

// Renders the piece as mono samples at 44,100 Hz, in -1 ... 1.
std::vector<double> render(const Piece& piece);
// A mono 16-bit 44,100 Hz WAV file.
std::string wavFile(const std::vector<double>& samples);

}  // namespace trevalin::audiogen
