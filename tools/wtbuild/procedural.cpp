#include "procedural.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace wtb {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Two recording rates. A pitched sound whose partials all lie well below half the lower rate loses
// nothing there and takes half the room, which keeps the set small enough for its install disk;
// bright, noise-led sounds and the drums keep the higher rate.
constexpr double kHighRate = kProceduralRateHz;
constexpr double kLowRate = kProceduralRateHz / 2;
// Sustained sounds loop over their last loop_frames(rate) samples: 100 cycles of the root (key
// 60, 261.63 Hz) fit it exactly, and so does every harmonic and every partial detuned by whole
// cycles per loop (2.6 Hz apart: a slow chorus), so the loop joins without a click.
constexpr int kRootCycles = 100;
constexpr double kRootHz = 261.6256;
constexpr std::uint8_t kRootKey = 60;

const std::array<const char*, 128> kPrograms = {
    "Acoustic Grand Piano", "Bright Acoustic Piano", "Electric Grand Piano", "Honky-tonk Piano", "Electric Piano 1",
    "Electric Piano 2", "Harpsichord", "Clavinet", "Celesta", "Glockenspiel", "Music Box", "Vibraphone", "Marimba",
    "Xylophone", "Tubular Bells", "Dulcimer", "Drawbar Organ", "Percussive Organ", "Rock Organ", "Church Organ",
    "Reed Organ", "Accordion", "Harmonica", "Tango Accordion", "Acoustic Guitar (nylon)", "Acoustic Guitar (steel)",
    "Electric Guitar (jazz)", "Electric Guitar (clean)", "Electric Guitar (muted)", "Overdriven Guitar",
    "Distortion Guitar", "Guitar Harmonics", "Acoustic Bass", "Electric Bass (finger)", "Electric Bass (pick)",
    "Fretless Bass", "Slap Bass 1", "Slap Bass 2", "Synth Bass 1", "Synth Bass 2", "Violin", "Viola", "Cello",
    "Contrabass", "Tremolo Strings", "Pizzicato Strings", "Orchestral Harp", "Timpani", "String Ensemble 1",
    "String Ensemble 2", "Synth Strings 1", "Synth Strings 2", "Choir Aahs", "Voice Oohs", "Synth Voice",
    "Orchestra Hit", "Trumpet", "Trombone", "Tuba", "Muted Trumpet", "French Horn", "Brass Section", "Synth Brass 1",
    "Synth Brass 2", "Soprano Sax", "Alto Sax", "Tenor Sax", "Baritone Sax", "Oboe", "English Horn", "Bassoon",
    "Clarinet", "Piccolo", "Flute", "Recorder", "Pan Flute", "Blown Bottle", "Shakuhachi", "Whistle", "Ocarina",
    "Lead 1 (square)", "Lead 2 (sawtooth)", "Lead 3 (calliope)", "Lead 4 (chiff)", "Lead 5 (charang)",
    "Lead 6 (voice)", "Lead 7 (fifths)", "Lead 8 (bass + lead)", "Pad 1 (new age)", "Pad 2 (warm)",
    "Pad 3 (polysynth)", "Pad 4 (choir)", "Pad 5 (bowed)", "Pad 6 (metallic)", "Pad 7 (halo)", "Pad 8 (sweep)",
    "FX 1 (rain)", "FX 2 (soundtrack)", "FX 3 (crystal)", "FX 4 (atmosphere)", "FX 5 (brightness)",
    "FX 6 (goblins)", "FX 7 (echoes)", "FX 8 (sci-fi)", "Sitar", "Banjo", "Shamisen", "Koto", "Kalimba", "Bagpipe",
    "Fiddle", "Shanai", "Tinkle Bell", "Agogo", "Steel Drums", "Woodblock", "Taiko Drum", "Melodic Tom",
    "Synth Drum", "Reverse Cymbal", "Guitar Fret Noise", "Breath Noise", "Seashore", "Bird Tweet",
    "Telephone Ring", "Helicopter", "Applause", "Gunshot"};

const std::array<const char*, 47> kDrums = {
    "Acoustic Bass Drum", "Bass Drum 1", "Side Stick", "Acoustic Snare", "Hand Clap", "Electric Snare",
    "Low Floor Tom", "Closed Hi-Hat", "High Floor Tom", "Pedal Hi-Hat", "Low Tom", "Open Hi-Hat", "Low-Mid Tom",
    "Hi-Mid Tom", "Crash Cymbal 1", "High Tom", "Ride Cymbal 1", "Chinese Cymbal", "Ride Bell", "Tambourine",
    "Splash Cymbal", "Cowbell", "Crash Cymbal 2", "Vibraslap", "Ride Cymbal 2", "Hi Bongo", "Low Bongo",
    "Mute Hi Conga", "Open Hi Conga", "Low Conga", "High Timbale", "Low Timbale", "High Agogo", "Low Agogo",
    "Cabasa", "Maracas", "Short Whistle", "Long Whistle", "Short Guiro", "Long Guiro", "Claves", "Hi Wood Block",
    "Low Wood Block", "Mute Cuica", "Open Cuica", "Mute Triangle", "Open Triangle"};

// A fixed noise generator (a 32-bit LCG): the same set on every build.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(seed * 2654435761u + 1) {}
  double next() {
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<double>(state_ >> 8) / 8388608.0 - 1.0;
  }

 private:
  std::uint32_t state_;
};

// A sound as float samples, turned into 8-bit bytes at a common peak level.
int loop_frames(double rate) { return static_cast<int>(std::lround(rate * kRootCycles / kRootHz)); }

std::vector<std::uint8_t> to_bytes(const std::vector<double>& x) {
  double peak = 1e-9;
  for (double v : x) peak = std::max(peak, std::fabs(v));
  const double scale = 0.92 / peak;
  std::vector<std::uint8_t> out(x.size());
  for (std::size_t i = 0; i < x.size(); ++i) {
    out[i] = static_cast<std::uint8_t>(std::clamp(std::lround(128.0 + 127.0 * x[i] * scale), 1L, 255L));
  }
  return out;
}

// One partial: a multiple of the loop's base cycle count (so looped sounds stay periodic), a
// level, and for decaying sounds a decay rate.
struct Partial {
  double cycles;  // cycles per loop length
  double level;
  double decay_per_s = 0;
};

struct Recipe {
  std::vector<Partial> partials;
  double attack_s = 0.01;
  double length_s = 1.0;  // decaying sounds; sustained ones are attack + one loop
  bool sustained = false;
  double noise_level = 0;  // breath or hammer noise in the attack
  double noise_s = 0.03;
  double tremolo = 0;      // depth of an amplitude wobble that fits the loop
};

double partial_hz(const Partial& p) { return p.cycles * kRootHz / kRootCycles; }

// The lower rate when every partial lies below 90% of its Nyquist frequency and any noise is a
// short attack transient (whose band the lower rate narrows, but not audibly).
double recording_rate(const Recipe& r) {
  const bool partials_fit = std::all_of(r.partials.begin(), r.partials.end(),
                                        [](const Partial& p) { return partial_hz(p) < 0.9 * kLowRate / 2; });
  const bool short_noise = r.noise_level == 0 || r.noise_s <= 0.1;
  return partials_fit && short_noise ? kLowRate : kHighRate;
}

std::vector<double> synthesize(const Recipe& r, std::uint32_t seed, double rate) {
  const int loop = loop_frames(rate);
  const int attack = std::max(1, static_cast<int>(r.attack_s * rate));
  const int frames = r.sustained ? attack + static_cast<int>(0.05 * rate) + loop
                                 : static_cast<int>(std::min(r.length_s, 2.9) * rate);
  std::vector<double> x(static_cast<std::size_t>(frames));
  for (const Partial& p : r.partials) {
    if (partial_hz(p) >= 0.9 * rate / 2) continue;
    // A rotating phasor with a per-sample decay factor: no sin or exp per sample. It starts
    // again from exact values every block, so rounding cannot build up.
    const double w = 2 * kPi * p.cycles / loop;
    const double c = std::cos(w), s = std::sin(w), fade = std::exp(-p.decay_per_s / rate);
    constexpr int kBlock = 1024;
    for (int block = 0; block < frames; block += kBlock) {
      double re = std::cos(w * block), im = std::sin(w * block);
      double level = p.level * std::exp(-p.decay_per_s * block / rate);
      for (int i = block; i < std::min(frames, block + kBlock); ++i) {
        x[static_cast<std::size_t>(i)] += level * im;
        const double next_re = re * c - im * s;
        im = re * s + im * c;
        re = next_re;
        level *= fade;
      }
    }
  }
  Noise noise(seed);
  const int noise_frames = static_cast<int>(r.noise_s * rate);
  for (int i = 0; i < frames; ++i) {
    double env = i < attack ? static_cast<double>(i) / attack : 1.0;
    if (r.tremolo > 0) env *= 1.0 - r.tremolo * (0.5 + 0.5 * std::sin(2 * kPi * 2.0 * i / loop));
    double v = x[static_cast<std::size_t>(i)] * env;
    if (i < noise_frames) v += r.noise_level * noise.next() * (1.0 - static_cast<double>(i) / noise_frames);
    x[static_cast<std::size_t>(i)] = v;
  }
  return x;
}

// Harmonic k of the root at `slope` (level 1 / k^slope), an optional odd-only spectrum.
std::vector<Partial> harmonics(int count, double slope, double decay = 0, double bright_decay = 0, bool odd_only = false) {
  std::vector<Partial> out;
  for (int k = 1; k <= count; ++k) {
    if (odd_only && k % 2 == 0) continue;
    out.push_back({static_cast<double>(k * kRootCycles), 1.0 / std::pow(k, slope), decay + bright_decay * (k - 1)});
  }
  return out;
}

// The same partials again, a whole cycle per loop apart: a chorus that still loops.
std::vector<Partial> chorus(std::vector<Partial> p, double depth) {
  const std::size_t n = p.size();
  for (std::size_t i = 0; i < n; ++i) {
    p.push_back({p[i].cycles + static_cast<double>(i % 3 + 1), p[i].level * depth, p[i].decay_per_s});
  }
  return p;
}

// Inharmonic partials (bells, mallets, plates) at ratios of the root: decaying sounds only.
std::vector<Partial> partials_at(std::initializer_list<std::pair<double, double>> ratios_levels, double decay,
                                 double decay_growth) {
  std::vector<Partial> out;
  int i = 0;
  for (const auto& [ratio, level] : ratios_levels) {
    out.push_back({ratio * kRootCycles, level, decay * (1 + decay_growth * i++)});
  }
  return out;
}

Recipe melodic_recipe(int program) {
  const int family = program / 8;
  const double v = program % 8 / 7.0;  // a little variety within a family
  Recipe r;
  switch (family) {
    case 0:  // pianos: bright attack, decaying, higher partials first
      r.partials = harmonics(12, 1.3 - 0.4 * v, 2.0, 0.6);
      r.length_s = 1.6;
      r.noise_level = 0.25;
      r.noise_s = 0.01;
      if (program == 6 || program == 7) r.partials = harmonics(16, 0.7, 3.0, 1.0);  // harpsichord, clavinet
      break;
    case 1:  // chromatic percussion: mallets and bells
      r.partials = program == 14 ? partials_at({{1, 1}, {2.0, 0.6}, {2.76, 0.5}, {5.4, 0.3}, {8.9, 0.2}}, 0.9, 0.6)
                                 : partials_at({{1, 1}, {3.93, 0.4 + 0.3 * v}, {9.5, 0.2}}, 3.0 + 3 * v, 1.5);
      r.length_s = program == 14 ? 2.8 : 1.2;
      r.attack_s = 0.002;
      break;
    case 2:  // organs
      r.partials = program < 4 ? std::vector<Partial>{{100, 1}, {200, 0.7}, {300, 0.5 * v + 0.2}, {400, 0.5}, {600, 0.35},
                                                      {800, 0.3}, {1200, 0.1 + 0.2 * v}}
                               : chorus(harmonics(10, 1.0, 0, 0, program == 22), 0.5);  // reed organs, accordions
      r.sustained = true;
      r.attack_s = 0.02;
      break;
    case 3:  // guitars: plucked
      r.partials = harmonics(14, 1.0 + 0.3 * (1 - v), 1.5 + 2 * (program == 28), 0.5);
      if (program == 29 || program == 30) {  // driven guitars sustain bright
        r.partials = chorus(harmonics(18, 0.5, 0.3, 0.05), 0.4);
      }
      r.length_s = 1.8;
      r.attack_s = 0.003;
      break;
    case 4:  // basses
      r.partials = harmonics(8, 1.4 - 0.4 * v, 1.2, 0.5);
      r.length_s = 1.8;
      r.attack_s = 0.004;
      if (program >= 38) {  // synth basses loop
        r.partials = harmonics(10, 1.0, 0, 0, program == 39);
        r.sustained = true;
      }
      break;
    case 5:  // strings (and harp, timpani, pizzicato)
      if (program == 45 || program == 46) {
        r.partials = harmonics(10, 1.2, 3.0, 0.8);
        r.length_s = 1.2;
        r.attack_s = 0.003;
      } else if (program == 47) {
        r.partials = partials_at({{1, 1}, {1.5, 0.5}, {1.99, 0.4}, {2.44, 0.2}}, 1.5, 0.4);
        r.length_s = 2.0;
        r.noise_level = 0.3;
      } else {
        r.partials = chorus(harmonics(14, 0.9), 0.6);
        r.sustained = true;
        r.attack_s = 0.08;
        r.tremolo = program == 44 ? 0.6 : 0.0;
      }
      break;
    case 6:  // ensembles and voices
      r.partials = program >= 52 && program <= 54 ? chorus(harmonics(6, 1.8), 0.8) : chorus(harmonics(14, 1.0), 0.8);
      r.sustained = program != 55;
      r.attack_s = program == 55 ? 0.002 : 0.12;
      if (program == 55) {  // orchestra hit
        r.partials = chorus(harmonics(16, 0.6, 4.0, 0.2), 0.9);
        r.length_s = 0.7;
        r.noise_level = 0.4;
      }
      break;
    case 7:  // brass
      r.partials = program == 59 ? harmonics(8, 1.6) : harmonics(16, 0.75 + 0.2 * v);
      if (program == 61) r.partials = chorus(r.partials, 0.7);
      r.sustained = true;
      r.attack_s = 0.04;
      break;
    case 8:  // reeds: saxes brighter, clarinet odd harmonics
      r.partials = program == 71 ? harmonics(15, 1.0, 0, 0, true) : harmonics(14, 1.0 + 0.3 * v);
      r.sustained = true;
      r.attack_s = 0.03;
      r.noise_level = 0.08;
      break;
    case 9:  // pipes: nearly pure, with breath
      r.partials = {{100, 1}, {200, 0.15 + 0.2 * v}, {300, 0.08}};
      r.sustained = true;
      r.attack_s = 0.05;
      r.noise_level = 0.3;
      r.noise_s = 0.08;
      break;
    case 10:  // synth leads
      r.partials = program % 2 == 0 ? harmonics(20, 1.0, 0, 0, true) : harmonics(20, 1.0);
      if (program == 86) r.partials.push_back({150, 0.7});  // fifths
      r.sustained = true;
      r.attack_s = 0.01;
      break;
    case 11:  // synth pads: slow, detuned
      r.partials = chorus(harmonics(12, 1.2 + 0.4 * v), 0.9);
      r.sustained = true;
      r.attack_s = 0.3;
      break;
    case 12:  // synth effects
      r.partials = chorus(partials_at({{1, 1}, {2, 0.5}, {3.0, 0.3}, {4.0, 0.4 * v}}, 0.0, 0.0), 0.7);
      r.sustained = true;
      r.attack_s = 0.2;
      r.tremolo = 0.3;
      break;
    case 13:  // ethnic: plucked mostly, bagpipe and shanai sustained
      if (program == 109 || program == 110 || program == 111) {
        r.partials = harmonics(14, 0.8);
        r.sustained = true;
        r.attack_s = 0.03;
      } else {
        r.partials = harmonics(16, 0.8, 1.8, 0.4);
        r.partials.push_back({100 * 2.01, 0.3, 1.5});  // the buzz of a sitar's bridge
        r.length_s = 1.6;
        r.attack_s = 0.002;
      }
      break;
    case 14:  // percussive
      r.partials = partials_at({{1, 1}, {1.6, 0.4}, {2.3, 0.3 + 0.2 * v}, {3.1, 0.1}}, 5.0 + 3 * v, 0.5);
      r.length_s = 0.8;
      r.attack_s = 0.001;
      r.noise_level = 0.3;
      break;
    default:  // sound effects: noise-led
      r.partials = partials_at({{1, 0.3}, {2.3, 0.2}}, 2.0, 0.3);
      r.length_s = 1.5;
      r.noise_level = 1.0;
      r.noise_s = 1.2;
      r.attack_s = 0.05;
      break;
  }
  return r;
}

// Drum sounds at their own pitch, recorded at the higher rate.
std::vector<double> drum_sound(int key) {
  Noise noise(static_cast<std::uint32_t>(key) * 7919u);
  auto frames = [](double s) { return static_cast<std::size_t>(s * kHighRate); };
  std::vector<double> x;
  // A tone gliding from f0 to f1, decaying at `decay` per second, with `noise_level` of noise
  // decaying at `noise_decay`; `ring` adds a second, inharmonic tone.
  auto hit = [&](double seconds, double f0, double f1, double decay, double noise_level, double noise_decay,
                 double ring = 0) {
    x.assign(frames(seconds), 0.0);
    double phase = 0, phase2 = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
      const double t = static_cast<double>(i) / kHighRate;
      const double f = f1 + (f0 - f1) * std::exp(-t * 30);
      phase += 2 * kPi * f / kHighRate;
      phase2 += 2 * kPi * f * 1.48 / kHighRate;
      x[i] = std::sin(phase) * std::exp(-decay * t) + ring * std::sin(phase2) * std::exp(-decay * 1.3 * t) +
             noise_level * noise.next() * std::exp(-noise_decay * t);
    }
  };
  // Noise through a one-pole high-pass: hats and cymbals.
  auto metal = [&](double seconds, double decay, double brightness) {
    x.assign(frames(seconds), 0.0);
    double last = 0, prev = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
      const double t = static_cast<double>(i) / kHighRate;
      const double n = noise.next();
      const double high = brightness * (prev + n - last);
      last = n;
      prev = high;
      x[i] = high * std::exp(-decay * t) + 0.15 * std::sin(2 * kPi * 3150 * t) * std::exp(-decay * 2 * t);
    }
  };
  switch (key) {
    case 35: hit(0.5, 160, 45, 7, 0.2, 80); break;
    case 36: hit(0.4, 180, 50, 9, 0.3, 90); break;
    case 37: hit(0.08, 1800, 1200, 60, 0.8, 90); break;
    case 38: hit(0.3, 330, 180, 18, 1.2, 14); break;
    case 40: hit(0.3, 380, 200, 22, 1.4, 12); break;
    case 39: {  // three quick noise bursts and a tail
      x.assign(frames(0.3), 0.0);
      for (std::size_t i = 0; i < x.size(); ++i) {
        const double t = static_cast<double>(i) / kHighRate;
        const double burst = std::fmod(t, 0.011) < 0.004 && t < 0.035 ? 1.0 : 0.0;
        x[i] = noise.next() * (burst + std::exp(-t * 25) * (t >= 0.033));
      }
      break;
    }
    case 41: case 43: case 45: case 47: case 48: case 50: {
      const double f = 80 + (key - 41) * 18;
      hit(0.6, f * 1.6, f, 6, 0.3, 40);
      break;
    }
    case 42: metal(0.09, 40, 0.9); break;
    case 44: metal(0.12, 30, 0.8); break;
    case 46: metal(0.6, 5, 0.9); break;
    case 49: case 57: metal(2.5, 1.4, 1.0); break;
    case 51: case 59: metal(1.8, 2.0, 0.6); break;
    case 52: metal(1.6, 2.2, 1.1); break;
    case 55: metal(1.0, 3.5, 1.0); break;
    case 53: hit(1.2, 2500, 2500, 3, 0.2, 30, 0.6); break;
    case 54: metal(0.25, 14, 0.9); break;
    case 56: hit(0.35, 560, 560, 10, 0.05, 50, 0.8); break;
    case 58: metal(0.8, 4, 0.5); break;
    case 60: case 61: hit(0.25, key == 60 ? 520 : 380, key == 60 ? 450 : 320, 16, 0.2, 60); break;
    case 62: case 63: case 64: hit(0.35, 360 - (key - 62) * 60, 300 - (key - 62) * 60, 12, 0.2, 60); break;
    case 65: case 66: hit(0.4, key == 65 ? 760 : 560, key == 65 ? 700 : 500, 9, 0.5, 30, 0.3); break;
    case 67: case 68: hit(0.4, key == 67 ? 900 : 680, key == 67 ? 900 : 680, 8, 0.0, 1, 0.5); break;
    case 69: metal(0.2, 18, 0.7); break;
    case 70: metal(0.12, 30, 0.6); break;
    case 71: case 72: hit(key == 71 ? 0.15 : 0.6, 2400, 2400, key == 71 ? 10 : 2, 0.05, 5); break;
    case 73: case 74: {  // scraped: noise gated at a fast rate
      x.assign(frames(key == 73 ? 0.15 : 0.4), 0.0);
      for (std::size_t i = 0; i < x.size(); ++i) {
        const double t = static_cast<double>(i) / kHighRate;
        x[i] = noise.next() * (std::fmod(t, 0.012) < 0.006 ? 1.0 : 0.2);
      }
      break;
    }
    case 75: hit(0.1, 2500, 2500, 40, 0.05, 100); break;
    case 76: case 77: hit(0.12, key == 76 ? 1700 : 1200, key == 76 ? 1600 : 1100, 35, 0.2, 100); break;
    case 78: case 79: hit(0.3, key == 78 ? 700 : 500, key == 78 ? 400 : 900, 10, 0.1, 40); break;
    case 80: hit(0.2, 4200, 4200, 20, 0.02, 50, 0.5); break;
    case 81: hit(1.5, 4200, 4200, 2.5, 0.02, 50, 0.5); break;
    default: break;
  }
  return x;
}

}  // namespace

const char* program_name(int program) { return program >= 0 && program < 128 ? kPrograms[static_cast<std::size_t>(program)] : ""; }

const char* drum_name(int key) { return key >= 35 && key <= 81 ? kDrums[static_cast<std::size_t>(key - 35)] : ""; }

std::vector<Instrument> procedural_set() {
  std::vector<Instrument> set(kEntries);
  for (int program = 0; program < 128; ++program) {
    const Recipe recipe = melodic_recipe(program);
    const double rate = recording_rate(recipe);
    Instrument& ins = set[static_cast<std::size_t>(program)];
    ins.name = program_name(program);
    ins.sample_rate_hz = static_cast<std::uint32_t>(rate);
    ins.root_key = kRootKey;
    ins.data = to_bytes(synthesize(recipe, static_cast<std::uint32_t>(program), rate));
    const auto last = static_cast<std::uint16_t>(ins.data.size() - 1);
    if (recipe.sustained) {
      ins.loop_start = static_cast<std::uint16_t>(ins.data.size() - loop_frames(rate));
      ins.loop_end = last;
    } else {
      // Decaying sounds: families that ring on after the key is let go keep LoopEnd 0xFFFF.
      const int family = program / 8;
      const bool rings = family == 1 || family == 14 || family == 15 || program == 47;
      ins.loop_end = rings ? kNoLoop : last;
    }
  }
  for (int key = 0; key < 128; ++key) {
    Instrument& ins = set[static_cast<std::size_t>(kDrumBase + key)];
    ins.name = drum_name(key);
    ins.sample_rate_hz = kProceduralRateHz;
    ins.root_key = kRootKey;
    const auto sound = drum_sound(key);
    if (!sound.empty()) ins.data = to_bytes(sound);
  }
  return set;
}

}  // namespace wtb
