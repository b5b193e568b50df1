// The game's music and sound effects, as note lists. Every piece is ours: composed here,
// synthesised by synth.cpp, encoded to MP3 at build time.
#include "tools/audio/pieces.h"

namespace trevalin::audiogen {
namespace {

// Envelopes that the pieces share.
Voice bell(double gain, std::string notes) { return {Wave::bell, gain, 0.004, 0.5, 0.25, 0.45, std::move(notes)}; }
Voice pad(double gain, std::string notes) { return {Wave::triangle, gain, 0.25, 0.4, 0.7, 0.6, std::move(notes)}; }
Voice bass(double gain, std::string notes) { return {Wave::sine, gain, 0.01, 0.3, 0.6, 0.15, std::move(notes)}; }
Voice lead(double gain, std::string notes) { return {Wave::square, gain, 0.01, 0.15, 0.6, 0.12, std::move(notes)}; }
Voice flute(double gain, std::string notes) { return {Wave::sine, gain, 0.08, 0.3, 0.8, 0.3, std::move(notes)}; }
Voice tick(double gain, std::string notes) { return {Wave::noise, gain, 0.001, 0.03, 0.0, 0.02, std::move(notes)}; }

// Menu: a friendly tune in C major over C–Am–F–G, eight bars that loop.
Piece menu() {
  return {"audio/music/trevalin_menu.mp3", 92, true, 0.7, {
      bell(0.30, "E5:1 G5:1 C6:1 G5:1  A5:1.5 G5:0.5 E5:2  F5:1 A5:1 C6:1 A5:1  G5:3 r:1 "
                 "E5:1 G5:1 C6:1 D6:1  E6:1.5 D6:0.5 C6:2  A5:1 F5:1 D5:1 B4:1  C5:3 r:1"),
      pad(0.22, "C4+E4+G4:4 A3+C4+E4:4 F3+A3+C4:4 G3+B3+D4:4 "
                "C4+E4+G4:4 A3+C4+E4:4 F3+A3+C4:2 G3+B3+D4:2 C4+E4+G4:4"),
      bass(0.30, "C3:2 G2:2 A2:2 E2:2 F2:2 C3:2 G2:2 D3:2 C3:2 G2:2 A2:2 E2:2 F2:2 G2:2 C3:4"),
  }};
}

// Focus: quiet A minor arpeggios with a sparse tune, for building a program undisturbed.
Piece focus() {
  const std::string am = "A3:0.5 C4:0.5 E4:0.5 A4:0.5 C5:0.5 A4:0.5 E4:0.5 C4:0.5 ";
  const std::string f = "F3:0.5 A3:0.5 C4:0.5 F4:0.5 A4:0.5 F4:0.5 C4:0.5 A3:0.5 ";
  const std::string c = "C4:0.5 E4:0.5 G4:0.5 C5:0.5 E5:0.5 C5:0.5 G4:0.5 E4:0.5 ";
  const std::string g = "G3:0.5 B3:0.5 D4:0.5 G4:0.5 B4:0.5 G4:0.5 D4:0.5 B3:0.5 ";
  const std::string e = "E3:0.5 G#3:0.5 B3:0.5 E4:0.5 G#4:0.5 E4:0.5 B3:0.5 G#3:0.5 ";
  return {"audio/music/trevalin_focus.mp3", 76, true, 0.6, {
      bell(0.16, am + f + c + g + am + f + c + e),
      flute(0.22, "r:4 C5:2 A4:2 G4:4 B4:2 D5:2 E5:3 r:1 F5:2 C5:2 E5:2 G5:2 B4:4"),
      bass(0.28, "A2:4 F2:4 C3:4 G2:4 A2:4 F2:4 C3:4 E2:4"),
  }};
}

// Reto: the success jingle, a rising arpeggio that lands on a bright C major chord.
Piece reto() {
  return {"audio/music/trevalin_reto.mp3", 140, false, 0.75, {
      lead(0.30, "G4:0.5 C5:0.5 E5:0.5 G5:1 E5:0.5 G5:0.5 C6:3"),
      bell(0.25, "r:3.5 E5+G5+C6:3"),
      pad(0.18, "r:2.5 E4+G4:1.5 E4+G4+C5:2.5"),
      bass(0.30, "C3:1.5 r:1 G2:1.5 C3:2.5"),
  }};
}

// Tension: the last seconds of a countdown; a driving A minor pulse with a ticking clock.
Piece tension() {
  const std::string pulse = "A2:0.5 A2:0.5 A3:0.5 A2:0.5 A2:0.5 A2:0.5 A3:0.5 A2:0.5 "
                            "F2:0.5 F2:0.5 F3:0.5 F2:0.5 F2:0.5 F2:0.5 F3:0.5 F2:0.5 "
                            "G2:0.5 G2:0.5 G3:0.5 G2:0.5 G2:0.5 G2:0.5 G3:0.5 G2:0.5 "
                            "E2:0.5 E2:0.5 E3:0.5 E2:0.5 E2:0.5 E2:0.5 E3:0.5 E2:0.5 ";
  const std::string line = "E5:1 r:0.5 E5:0.5 F5:1 E5:1  D5:1 r:0.5 D5:0.5 E5:1 D5:1 "
                           "C5:1 r:0.5 C5:0.5 D5:1 B4:1  G#4:2 B4:2 ";
  std::string ticks;
  for (int i = 0; i < 32; ++i) ticks += (i % 4 == 0 ? "A4:0.25 r:0.75 " : "A4:0.125 r:0.875 ");
  return {"audio/music/trevalin_tension.mp3", 128, true, 0.7, {
      bass(0.34, pulse + pulse),
      lead(0.20, line + line),
      tick(0.06, ticks),
  }};
}

// Effects: short and soft, so they never tire.
Piece unir() {  // a block snaps into place
  return {"audio/sfx/sfx_unir.mp3", 240, false, 0.8, {
      {Wave::bell, 0.4, 0.002, 0.08, 0.0, 0.06, "E6:0.25 A6:0.5"},
      tick(0.15, "A4:0.1"),
  }};
}
Piece despegar() {  // a block comes loose
  return {"audio/sfx/sfx_despegar.mp3", 240, false, 0.75, {
      {Wave::sine, 0.4, 0.003, 0.1, 0.2, 0.05, "D5~A5:0.6"},
  }};
}
Piece eliminar() {  // a block falls into the bin
  return {"audio/sfx/sfx_eliminar.mp3", 240, false, 0.8, {
      {Wave::triangle, 0.4, 0.005, 0.25, 0.3, 0.08, "A4~A2:1.5"},
      {Wave::noise, 0.08, 0.01, 0.2, 0.0, 0.05, "A4:1"},
  }};
}
Piece abrirCofre() {  // a chest opens: a sparkle of bells
  return {"audio/sfx/sfx_abrir_cofre.mp3", 200, false, 0.8, {
      {Wave::bell, 0.35, 0.002, 0.6, 0.0, 0.5, "C6:0.25 E6:0.25 G6:0.25 C7:2"},
      {Wave::bell, 0.20, 0.01, 0.8, 0.2, 0.6, "r:0.75 C5+E5+G5:2"},
  }};
}

}  // namespace

std::vector<Piece> allPieces() {
  return {menu(), focus(), reto(), tension(), unir(), despegar(), eliminar(), abrirCofre()};
}

}  // namespace trevalin::audiogen
