#pragma once

// Recipes of the game's sounds, built from the synth's parts. Each recipe returns a finished
// buffer: mixed, normalised, and (for one-shots) faded at both edges.

#include "Synth.h"

#include <array>

namespace driftline::synth {

constexpr float EFFECT_PEAK = 0.89f;  // about -1 dBFS
constexpr float MUSIC_PEAK = 0.6f;
constexpr int MUSIC_BPM = 80;
constexpr int MUSIC_BEATS = 16;  // four bars of four
constexpr double MUSIC_SECONDS = MUSIC_BEATS * 60.0 / MUSIC_BPM;

inline Buffer Finish(Buffer buf, float peak = EFFECT_PEAK) {
  Normalise(buf, peak);
  FadeEdges(buf);
  return buf;
}

// A short soft pop.
inline Buffer ButtonClick() {
  Buffer buf(size_t(Samples(0.07)), 0.0f);
  Mixer mix(buf);
  AddTone(mix, {0, 0.03, 1500, 700, Wave::Sine, 0.8f, {0.001, 0.012, 0, 0.02}});
  AddHiss(mix, {0, 0.004, 0.25f, 6000, 6000, true, {0.0005, 0.002, 0, 0.003}, 11});
  return Finish(buf);
}

// Two bright steps up, the second left to ring.
inline Buffer Coin() {
  Buffer buf(size_t(Samples(0.5)), 0.0f);
  Mixer mix(buf);
  AddTone(mix, {0, 0.07, NoteHz(83), NoteHz(83), Wave::Square, 0.35f, {0.002, 0.4, 0.6, 0.01}, 0, 0, 6000});
  AddTone(mix, {0.07, 0.05, NoteHz(88), NoteHz(88), Wave::Square, 0.35f, {0.002, 0.12, 0.2, 0.3}, 0, 0, 7000});
  AddTone(mix, {0.07, 0.05, NoteHz(100), NoteHz(100), Wave::Sine, 0.12f, {0.002, 0.08, 0, 0.2}});
  return Finish(buf);
}

// Water struck: a falling noise burst, then a few bubbles.
inline Buffer Splash() {
  Buffer buf(size_t(Samples(0.75)), 0.0f);
  Mixer mix(buf);
  AddHiss(mix, {0, 0.35, 0.9f, 5000, 500, false, {0.004, 0.12, 0.15, 0.25}, 21});
  AddHiss(mix, {0, 0.08, 0.4f, 3000, 3000, true, {0.002, 0.03, 0, 0.04}, 22});
  Noise pick(23);
  for (int i = 0; i < 5; ++i) {
    double at = 0.12 + 0.09 * i + 0.03 * pick.Next();
    double hz = 520 + 260 * pick.Next();
    AddTone(mix, {at, 0.035, hz, hz * 1.9, Wave::Sine, 0.18f, {0.002, 0.02, 0, 0.02}});
  }
  return Finish(buf);
}

// The reel's ratchet while the line comes in: quick ticks over a soft whirr.
inline Buffer ReelPull() {
  Buffer buf(size_t(Samples(0.36)), 0.0f);
  Mixer mix(buf);
  AddHiss(mix, {0, 0.28, 0.25f, 900, 1400, false, {0.03, 0.2, 0.6, 0.06}, 31});
  AddTone(mix, {0, 0.3, 180, 240, Wave::Triangle, 0.12f, {0.03, 0.3, 0.5, 0.05}, 0, 0, 900});
  double t = 0;
  for (int i = 0; i < 10; ++i) {
    AddHiss(mix, {t, 0.003, 0.7f, 7000, 7000, true, {0.0005, 0.003, 0, 0.004}, uint32_t(40 + i)});
    AddTone(mix, {t, 0.004, 2600, 2200, Wave::Sine, 0.25f, {0.0005, 0.004, 0, 0.005}});
    t += 0.034 - 0.0012 * i;
  }
  return Finish(buf);
}

// The ratchet at a steady pace, rendered on a ring: the second half of a continuous pull,
// looped for as long as the taps keep coming.
inline Buffer ReelLoop() {
  const int ticks = 12;
  const double step = 0.034;
  Buffer buf(size_t(Samples(ticks * step)), 0.0f);
  Mixer ring(buf, true);
  double length = double(buf.size()) / SAMPLE_RATE;
  AddHiss(ring, {0, length, 0.25f, 1100, 1100, false, {0.05, 1.0, 1.0, 0.05}, 35});
  AddTone(ring, {0, length, 220, 220, Wave::Triangle, 0.1f, {0.05, 1.0, 1.0, 0.05}, 0, 0, 900});
  for (int i = 0; i < ticks; ++i) {
    AddHiss(ring, {step * i, 0.003, 0.7f, 7000, 7000, true, {0.0005, 0.003, 0, 0.004}, uint32_t(40 + i)});
    AddTone(ring, {step * i, 0.004, 2400, 2100, Wave::Sine, 0.25f, {0.0005, 0.004, 0, 0.005}});
  }
  Normalise(buf, EFFECT_PEAK * 0.8f);
  return buf;
}

// A quick splash and a happy rising arpeggio.
inline Buffer Catch() {
  Buffer buf(size_t(Samples(0.95)), 0.0f);
  Mixer mix(buf);
  AddHiss(mix, {0, 0.15, 0.5f, 4000, 700, false, {0.003, 0.06, 0.1, 0.1}, 51});
  const std::array<int, 4> notes = {72, 76, 79, 84};
  for (size_t i = 0; i < notes.size(); ++i) {
    double at = 0.08 + 0.085 * double(i);
    double hold = i + 1 == notes.size() ? 0.3 : 0.07;
    AddTone(mix, {at, hold, NoteHz(notes[i]), NoteHz(notes[i]), Wave::Triangle, 0.5f, {0.004, 0.25, 0.3, 0.25}});
    AddTone(mix, {at, hold, NoteHz(notes[i] + 12), NoteHz(notes[i] + 12), Wave::Sine, 0.12f, {0.003, 0.1, 0, 0.1}});
  }
  return Finish(buf);
}

// A pentatonic run upwards ending on a held, shimmering note with sparkles.
inline Buffer LevelUp() {
  Buffer buf(size_t(Samples(1.1)), 0.0f);
  Mixer mix(buf);
  const std::array<int, 6> run = {72, 74, 76, 79, 81, 84};
  for (size_t i = 0; i < run.size(); ++i) {
    double at = 0.06 * double(i);
    bool last = i + 1 == run.size();
    AddTone(mix, {at,
                  last ? 0.45 : 0.05,
                  NoteHz(run[i]),
                  NoteHz(run[i]),
                  Wave::Square,
                  0.28f,
                  {0.003, last ? 0.35 : 0.08, last ? 0.4 : 0.2, last ? 0.3 : 0.05},
                  last ? 6.0 : 0,
                  0.006,
                  5000});
  }
  Noise pick(61);
  for (int i = 0; i < 6; ++i) {
    double at = 0.4 + 0.09 * i;
    double hz = NoteHz(96 + 2 * (i % 3)) * (1 + 0.01 * pick.Next());
    AddTone(mix, {at, 0.02, hz, hz, Wave::Sine, 0.12f, {0.002, 0.06, 0, 0.08}});
  }
  return Finish(buf);
}

// A small fanfare for a species never caught before: a stab, then a swelling major chord.
inline Buffer NewSpecies() {
  Buffer buf(size_t(Samples(1.7)), 0.0f);
  Mixer mix(buf);
  for (int note : {67, 72, 76}) {
    AddTone(mix, {0, 0.12, NoteHz(note), NoteHz(note), Wave::Saw, 0.22f, {0.005, 0.1, 0.3, 0.06}, 0, 0, 3500});
  }
  for (int note : {72, 76, 79, 84}) {
    AddTone(mix, {0.2, 0.9, NoteHz(note), NoteHz(note), Wave::Saw, 0.18f, {0.06, 0.6, 0.6, 0.45}, 5.0, 0.005, 3000});
    AddTone(mix, {0.2, 0.9, NoteHz(note + 12), NoteHz(note + 12), Wave::Sine, 0.05f, {0.1, 0.5, 0.4, 0.4}});
  }
  Noise pick(71);
  for (int i = 0; i < 8; ++i) {
    double at = 0.25 + 0.11 * i;
    double hz = NoteHz(91 + 3 * (i % 4)) * (1 + 0.01 * pick.Next());
    AddTone(mix, {at, 0.02, hz, hz, Wave::Sine, 0.08f, {0.002, 0.08, 0, 0.1}});
  }
  return Finish(buf);
}

// Three chirps: quick whistles that rise and flutter.
inline Buffer Bird() {
  Buffer buf(size_t(Samples(0.7)), 0.0f);
  Mixer mix(buf);
  const std::array<double, 3> starts = {0.0, 0.17, 0.4};
  for (size_t i = 0; i < starts.size(); ++i) {
    double base = 2400 + 300 * double(i % 2);
    double length = i == 2 ? 0.13 : 0.08;
    AddTone(mix, {starts[i], length, base, base * 1.5, Wave::Sine, 0.5f, {0.008, 0.06, 0.45, 0.04}, 34, 0.025});
    AddTone(mix, {starts[i], length, base * 2, base * 3, Wave::Sine, 0.06f, {0.008, 0.04, 0.2, 0.03}, 34, 0.025});
  }
  return Finish(buf);
}

// --- Music: "Drifting", a gentle loop in C major pentatonic, 80 BPM, four bars. ---

struct Note {
  double beat;
  double beats;
  int midi;
};

inline double Beat(double beats) { return beats * 60.0 / MUSIC_BPM; }

inline void MusicPad(Mixer& mix) {
  // C, Am, F, G: one chord a bar, voiced close around middle C.
  const std::array<std::array<int, 3>, 4> chords = {{{60, 64, 67}, {57, 60, 64}, {57, 60, 65}, {55, 59, 62}}};
  for (size_t bar = 0; bar < chords.size(); ++bar) {
    for (int note : chords[bar]) {
      for (double detune : {0.997, 1.003}) {
        double hz = NoteHz(note) * detune;
        AddTone(mix,
                {Beat(4.0 * double(bar)), Beat(3.6), hz, hz, Wave::Saw, 0.05f, {0.5, 1.5, 0.7, 0.9}, 0.3, 0.002, 1100});
      }
    }
  }
}

inline void MusicBass(Mixer& mix) {
  const std::array<Note, 8> bass = {{{0, 1.8, 36},
                                     {2, 1.8, 43},
                                     {4, 1.8, 45},
                                     {6, 1.8, 40},
                                     {8, 1.8, 41},
                                     {10, 1.8, 45},
                                     {12, 1.8, 43},
                                     {14, 1.8, 38}}};
  for (const Note& n : bass) {
    double hz = NoteHz(n.midi);
    AddTone(mix, {Beat(n.beat), Beat(n.beats), hz, hz, Wave::Triangle, 0.2f, {0.01, 0.6, 0.5, 0.2}, 0, 0, 700});
  }
}

inline void MusicMelody(Mixer& mix) {
  const std::array<Note, 22> tune = {{
      {0, 1, 76},      {1, 0.5, 79},   {1.5, 0.5, 81},  {2, 1, 79},     {3, 1, 76},  // bar 1
      {4, 1, 72},      {5, 0.5, 74},   {5.5, 0.5, 76},  {6, 1.5, 69},  // bar 2
      {8, 0.5, 69},    {8.5, 0.5, 72}, {9, 1, 74},      {10, 0.5, 72},  {10.5, 0.5, 69},   {11, 1, 67},  // bar 3
      {12, 1, 74},     {13, 0.5, 76},  {13.5, 0.5, 74}, {14, 0.75, 67}, {14.75, 0.25, 69}, {15, 0.5, 72},
      {15.5, 0.5, 74},  // bar 4
  }};
  for (const Note& n : tune) {
    double hz = NoteHz(n.midi);
    Envelope env{0.008, 0.35, 0.35, 0.25};
    AddTone(mix, {Beat(n.beat), Beat(n.beats) * 0.9, hz, hz, Wave::Triangle, 0.3f, env, 5.0, 0.003, 2500});
    AddTone(mix, {Beat(n.beat), Beat(n.beats) * 0.5, hz * 2, hz * 2, Wave::Sine, 0.05f, {0.004, 0.12, 0, 0.1}});
  }
}

inline void MusicShaker(Mixer& mix) {
  for (int eighth = 0; eighth < MUSIC_BEATS * 2; ++eighth) {
    float amp = eighth % 2 ? 0.05f : 0.025f;
    AddHiss(mix, {Beat(eighth * 0.5), 0.015, amp, 6000, 6000, true, {0.003, 0.02, 0, 0.03}, uint32_t(100 + eighth)});
  }
}

// Rendered on a ring: every note's tail past the end sounds at the start, so the track loops
// without a seam.
inline Buffer Music() {
  Buffer buf(size_t(Samples(MUSIC_SECONDS)), 0.0f);
  Mixer ring(buf, true);
  MusicPad(ring);
  MusicBass(ring);
  Buffer melody(buf.size(), 0.0f);
  Mixer melodyRing(melody, true);
  MusicMelody(melodyRing);
  LoopEcho(melody, Beat(0.75), 0.35f, 0.6f);
  for (size_t i = 0; i < buf.size(); ++i) buf[i] += melody[i];
  MusicShaker(ring);
  Normalise(buf, MUSIC_PEAK);
  return buf;
}

struct SoundRecipe {
  const char* name;  // file name without ".wav"
  Buffer (*make)();
  bool loops;
};

inline const std::array<SoundRecipe, 10>& GameSounds() {
  static const std::array<SoundRecipe, 10> sounds = {{
      {"reel_pull", ReelPull, false},
      {"reel_loop", ReelLoop, true},
      {"catch", Catch, false},
      {"level_up", LevelUp, false},
      {"coin", Coin, false},
      {"new_species", NewSpecies, false},
      {"button_click", ButtonClick, false},
      {"bird", Bird, false},
      {"splash", Splash, false},
      {"music", Music, true},
  }};
  return sounds;
}

}  // namespace driftline::synth
