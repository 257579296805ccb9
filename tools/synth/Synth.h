#pragma once

// The game's sound synthesiser: oscillators, envelopes, filtered noise and pitch sweeps, and
// the recipes of every sound the game plays. Header-only and standard-library-only so the
// synth tool and its tests share it without a library. Output is deterministic: every noise
// source has a fixed seed.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace driftline::synth {

constexpr int SAMPLE_RATE = 44100;
constexpr double TAU = 6.283185307179586;
using Buffer = std::vector<float>;

inline int Samples(double seconds) { return int(std::lround(seconds * SAMPLE_RATE)); }
inline double NoteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

class Noise {
 public:
  explicit Noise(uint32_t seed) : state_(seed ? seed : 1u) {}
  float Next() {  // white noise in [-1, 1)
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return float(state_ >> 8) / float(1u << 23) - 1.0f;
  }

 private:
  uint32_t state_;
};

enum class Wave { Sine, Triangle, Square, Saw };

// Band-limited enough for gentle sounds: square and saw are built from a few harmonics.
inline float Oscillator(Wave wave, double phase) {
  switch (wave) {
    case Wave::Sine: return float(std::sin(TAU * phase));
    case Wave::Triangle: {
      double p = phase - std::floor(phase);
      return float(p < 0.5 ? 4 * p - 1 : 3 - 4 * p);
    }
    case Wave::Square: {
      double s = 0;
      for (int k = 1; k <= 7; k += 2) s += std::sin(TAU * phase * k) / k;
      return float(s * 4 / 3.14159265 * 0.9);
    }
    case Wave::Saw: {
      double s = 0;
      for (int k = 1; k <= 6; ++k) s += std::sin(TAU * phase * k) / k * ((k % 2) ? 1 : -1);
      return float(s * 2 / 3.14159265 * 0.9);
    }
  }
  return 0.0f;
}

// Attack, then exponential decay towards a sustain level, and a linear release after the
// note's length. All times in seconds.
struct Envelope {
  double attack = 0.005;
  double decay = 0.2;
  double sustain = 0.0;
  double release = 0.05;

  double Length(double noteLength) const { return noteLength + release; }
  float At(double t, double noteLength) const {
    if (t < 0) return 0.0f;
    auto held = [&](double u) {
      if (u < attack) return u / attack;
      return sustain + (1 - sustain) * std::exp(-(u - attack) / std::max(decay, 1e-4));
    };
    if (t < noteLength) return float(held(t));
    double r = (t - noteLength) / std::max(release, 1e-4);
    return r >= 1 ? 0.0f : float(held(noteLength) * (1 - r));
  }
};

// One-pole low-pass; cutoff may change per sample for sweeps.
class LowPass {
 public:
  float Step(float in, double cutoffHz) {
    double a = 1 - std::exp(-TAU * std::clamp(cutoffHz, 10.0, 20000.0) / SAMPLE_RATE);
    state_ += float(a) * (in - state_);
    return state_;
  }

 private:
  float state_ = 0.0f;
};

// Adds into a buffer; with `wrap` the writes run on past the end into the start, which makes a
// loop seamless by construction.
class Mixer {
 public:
  explicit Mixer(Buffer& target, bool wrap = false) : buf_(target), wrap_(wrap) {}
  void Add(long index, float value) {
    long n = long(buf_.size());
    if (wrap_) buf_[size_t(((index % n) + n) % n)] += value;
    else if (index >= 0 && index < n) buf_[size_t(index)] += value;
  }

 private:
  Buffer& buf_;
  bool wrap_;
};

struct Tone {
  double start = 0;  // seconds
  double length = 0.2;  // held part, seconds
  double fromHz = 440;
  double toHz = 440;  // exponential sweep over the held part
  Wave wave = Wave::Sine;
  float amp = 0.5f;
  Envelope env;
  double vibratoHz = 0;
  double vibratoDepth = 0;  // fraction of the frequency
  double cutoffHz = 0;  // 0: no filter
};

inline void AddTone(Mixer& mix, const Tone& tone) {
  int total = Samples(tone.env.Length(tone.length));
  long first = Samples(tone.start);
  double phase = 0;
  LowPass filter;
  for (int i = 0; i < total; ++i) {
    double t = double(i) / SAMPLE_RATE;
    double k = std::min(1.0, t / std::max(tone.length, 1e-4));
    double hz = tone.fromHz * std::pow(tone.toHz / tone.fromHz, k);
    if (tone.vibratoDepth > 0) hz *= 1 + tone.vibratoDepth * std::sin(TAU * tone.vibratoHz * t);
    phase += hz / SAMPLE_RATE;
    float v = Oscillator(tone.wave, phase) * tone.env.At(t, tone.length) * tone.amp;
    if (tone.cutoffHz > 0) v = filter.Step(v, tone.cutoffHz);
    mix.Add(first + i, v);
  }
}

struct Hiss {
  double start = 0;
  double length = 0.2;
  float amp = 0.5f;
  double fromCutoff = 4000;
  double toCutoff = 4000;
  bool highPass = false;  // keep only what the low-pass removes
  Envelope env;
  uint32_t seed = 1;
};

inline void AddHiss(Mixer& mix, const Hiss& hiss) {
  Noise noise(hiss.seed);
  LowPass filter;
  int total = Samples(hiss.env.Length(hiss.length));
  long first = Samples(hiss.start);
  for (int i = 0; i < total; ++i) {
    double t = double(i) / SAMPLE_RATE;
    double k = std::min(1.0, t / std::max(hiss.length, 1e-4));
    double cutoff = hiss.fromCutoff * std::pow(hiss.toCutoff / hiss.fromCutoff, k);
    float white = noise.Next();
    float low = filter.Step(white, cutoff);
    float v = hiss.highPass ? white - low : low;
    mix.Add(first + i, v * hiss.env.At(t, hiss.length) * hiss.amp);
  }
}

inline float Peak(const Buffer& buf) {
  float peak = 0;
  for (float v : buf) peak = std::max(peak, std::fabs(v));
  return peak;
}

inline float Rms(const Buffer& buf) {
  double sum = 0;
  for (float v : buf) sum += double(v) * v;
  return buf.empty() ? 0.0f : float(std::sqrt(sum / double(buf.size())));
}

inline void Normalise(Buffer& buf, float peak) {
  float now = Peak(buf);
  if (now <= 0) return;
  for (float& v : buf) v *= peak / now;
}

// Short fades so a one-shot starts and ends at rest: no click at either edge.
inline void FadeEdges(Buffer& buf, double inSeconds = 0.002, double outSeconds = 0.012) {
  int in = std::min<int>(Samples(inSeconds), int(buf.size()));
  int out = std::min<int>(Samples(outSeconds), int(buf.size()));
  for (int i = 0; i < in; ++i) buf[size_t(i)] *= float(i) / float(in);
  for (int i = 0; i < out; ++i) buf[buf.size() - 1 - size_t(i)] *= float(i) / float(out);
}

// A feedback echo on a looping buffer: the repeats that fall past the end come back in at the
// start. A few passes settle it to the steady loop.
inline void LoopEcho(Buffer& buf, double delaySeconds, float feedback, float wet) {
  const Buffer dry = buf;
  Buffer echo(buf.size(), 0.0f);
  size_t n = buf.size(), d = size_t(Samples(delaySeconds)) % n;
  for (int pass = 0; pass < 6; ++pass) {
    for (size_t i = 0; i < n; ++i) {
      size_t j = (i + n - d) % n;
      echo[i] = feedback * (dry[j] + echo[j]);
    }
  }
  for (size_t i = 0; i < n; ++i) buf[i] = dry[i] + wet * echo[i];
}

inline std::vector<int16_t> ToPcm16(const Buffer& buf) {
  std::vector<int16_t> pcm(buf.size());
  for (size_t i = 0; i < buf.size(); ++i) {
    pcm[i] = int16_t(std::lround(std::clamp(buf[i], -1.0f, 1.0f) * 32767.0f));
  }
  return pcm;
}

// A RIFF/WAVE file: 16-bit PCM, mono, SAMPLE_RATE.
inline std::string WavBytes(const Buffer& buf) {
  std::vector<int16_t> pcm = ToPcm16(buf);
  std::string out;
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out += char((v >> (8 * i)) & 0xFF);
  };
  auto u16 = [&](uint16_t v) {
    out += char(v & 0xFF);
    out += char(v >> 8);
  };
  uint32_t dataBytes = uint32_t(pcm.size() * 2);
  out += "RIFF";
  u32(36 + dataBytes);
  out += "WAVEfmt ";
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(SAMPLE_RATE);
  u32(SAMPLE_RATE * 2);
  u16(2);
  u16(16);
  out += "data";
  u32(dataBytes);
  for (int16_t s : pcm) u16(uint16_t(s));
  return out;
}

}  // namespace driftline::synth
