#include "sf2_import.h"

#include <base/byte_reader.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "procedural.h"

namespace wtb {

namespace {

// Generator numbers of the SoundFont 2 format.
enum Generator : std::uint16_t {
  kStartOffset = 0,
  kEndOffset = 1,
  kStartLoopOffset = 2,
  kEndLoopOffset = 3,
  kStartCoarseOffset = 4,
  kEndCoarseOffset = 12,
  kInstrument = 41,
  kKeyRange = 43,
  kVelocityRange = 44,
  kStartLoopCoarseOffset = 45,
  kEndLoopCoarseOffset = 50,
  kCoarseTune = 51,
  kFineTune = 52,
  kSampleId = 53,
  kSampleModes = 54,
  kScaleTuning = 56,
  kOverridingRootKey = 58,
};

constexpr std::size_t kPhdrBytes = 38, kBagBytes = 4, kGenBytes = 4, kInstBytes = 22, kShdrBytes = 46;
constexpr std::size_t kMaxBytes = kMaxSampleBytes;
constexpr std::uint32_t kDefaultRate = 22050;

// Fields past the end of their table read as 0; the tables' sizes are checked before use.
std::uint16_t u16(std::span<const std::uint8_t> b, std::size_t at) { return orv::base::le16_at(b, at).value_or(0); }
std::uint32_t u32(std::span<const std::uint8_t> b, std::size_t at) { return orv::base::le32_at(b, at).value_or(0); }
bool tag_is(std::span<const std::uint8_t> b, std::size_t at, const char* tag) {
  return b.size() >= at + 4 && std::memcmp(b.data() + at, tag, 4) == 0;
}

struct Chunks {
  std::span<const std::uint8_t> smpl, phdr, pbag, pgen, inst, ibag, igen, shdr;
};

// Walks the chunks of a RIFF list body, clamping each declared size to the bytes present.
template <typename Visit>
void walk(std::span<const std::uint8_t> body, Visit visit) {
  std::size_t at = 0;
  while (at + 8 <= body.size()) {
    const std::uint32_t declared = u32(body, at + 4);
    const std::size_t size = std::min<std::size_t>(declared, body.size() - at - 8);
    visit(body.subspan(at, 4), body.subspan(at + 8, size));
    at += 8 + size + (size & 1);
  }
}

bool find_chunks(std::span<const std::uint8_t> file, Chunks& c, std::string& error) {
  if (!tag_is(file, 0, "RIFF") || !tag_is(file, 8, "sfbk")) {
    error = "not a SoundFont 2 file (no RIFF sfbk header)";
    return false;
  }
  const std::size_t size = std::min<std::size_t>(u32(file, 4), file.size() - 8);
  walk(file.subspan(12, size >= 4 ? size - 4 : 0), [&](std::span<const std::uint8_t> id, std::span<const std::uint8_t> data) {
    if (!tag_is(id, 0, "LIST") || data.size() < 4) return;
    walk(data.subspan(4), [&](std::span<const std::uint8_t> sub, std::span<const std::uint8_t> d) {
      const std::pair<const char*, std::span<const std::uint8_t>*> table[] = {
          {"smpl", &c.smpl}, {"phdr", &c.phdr}, {"pbag", &c.pbag}, {"pgen", &c.pgen}, {"inst", &c.inst},
          {"ibag", &c.ibag}, {"igen", &c.igen}, {"shdr", &c.shdr}};
      for (const auto& [tag, span] : table) {
        if (tag_is(sub, 0, tag)) *span = d;
      }
    });
  });
  if (c.phdr.size() < 2 * kPhdrBytes || c.pbag.size() < kBagBytes || c.inst.size() < 2 * kInstBytes ||
      c.ibag.size() < kBagBytes || c.shdr.size() < 2 * kShdrBytes || c.smpl.empty()) {
    error = "the SoundFont lacks its sample data or its preset, instrument or sample tables";
    return false;
  }
  return true;
}

struct Zone {
  std::uint8_t key_lo = 0, key_hi = 127, vel_lo = 0, vel_hi = 127;
  int link = -1;  // instrument (preset zone) or sample (instrument zone)
  std::int32_t offsets[4] = {0, 0, 0, 0};  // start, end, loop start, loop end, in sample points
  int modes = 0, root = -1, scale_tuning = 100, coarse = 0, fine = 0;
  bool has[64] = {};
};

// The zones of one preset or instrument: bags [first, last) of `bags`, generators of `gens`.
std::vector<Zone> zones(std::span<const std::uint8_t> bags, std::span<const std::uint8_t> gens, std::size_t first,
                        std::size_t last, std::uint16_t link_generator) {
  std::vector<Zone> out;
  const std::size_t bag_count = bags.size() / kBagBytes;
  const std::size_t gen_count = gens.size() / kGenBytes;
  Zone global;
  for (std::size_t b = first; b < last && b + 1 < bag_count; ++b) {
    Zone z = global;
    z.link = -1;
    const std::size_t g0 = u16(bags, b * kBagBytes), g1 = std::min<std::size_t>(u16(bags, (b + 1) * kBagBytes), gen_count);
    for (std::size_t g = g0; g < g1; ++g) {
      const std::uint16_t op = u16(gens, g * kGenBytes);
      const std::uint16_t amount = u16(gens, g * kGenBytes + 2);
      const auto lo = static_cast<std::uint8_t>(amount & 0xFF), hi = static_cast<std::uint8_t>(amount >> 8);
      const auto value = static_cast<std::int16_t>(amount);
      if (op < 64) z.has[op] = true;
      switch (op) {
        case kKeyRange: z.key_lo = lo, z.key_hi = hi; break;
        case kVelocityRange: z.vel_lo = lo, z.vel_hi = hi; break;
        case kStartOffset: z.offsets[0] += value; break;
        case kEndOffset: z.offsets[1] += value; break;
        case kStartLoopOffset: z.offsets[2] += value; break;
        case kEndLoopOffset: z.offsets[3] += value; break;
        case kStartCoarseOffset: z.offsets[0] += value * 32768; break;
        case kEndCoarseOffset: z.offsets[1] += value * 32768; break;
        case kStartLoopCoarseOffset: z.offsets[2] += value * 32768; break;
        case kEndLoopCoarseOffset: z.offsets[3] += value * 32768; break;
        case kSampleModes: z.modes = amount & 3; break;
        case kOverridingRootKey: z.root = value; break;
        case kScaleTuning: z.scale_tuning = value; break;
        case kCoarseTune: z.coarse = value; break;
        case kFineTune: z.fine = value; break;
        default: break;
      }
      if (op == link_generator) z.link = amount;
    }
    if (z.link < 0) {
      if (b == first) global = z;  // a first zone without a link is the global zone
      continue;
    }
    out.push_back(z);
  }
  return out;
}

// How well a zone fits `key` at velocity 100: 0 when it plays it, more the further off it is.
int misfit(const Zone& z, int key) {
  const int distance = key < z.key_lo ? z.key_lo - key : key > z.key_hi ? key - z.key_hi : 0;
  const bool velocity = z.vel_lo <= 100 && 100 <= z.vel_hi;
  return distance * 2 + (velocity ? 0 : 1);
}

// The zone that plays `key` at velocity 100, or the nearest by key.
const Zone* pick(const std::vector<Zone>& all, int key) {
  const Zone* best = nullptr;
  int best_misfit = 1 << 30;
  for (const Zone& z : all) {
    if (misfit(z, key) < best_misfit) {
      best = &z;
      best_misfit = misfit(z, key);
    }
  }
  return best;
}

bool plays_key(const Zone& z, int key) { return z.key_lo <= key && key <= z.key_hi; }

// Linear resampling by `speed` (2: half as many samples, an octave up).
std::vector<double> resample(const std::vector<double>& x, double speed) {
  if (x.empty() || speed <= 0) return x;
  if (std::fabs(speed - 1.0) < 1e-9) return x;
  const auto frames = static_cast<std::size_t>(static_cast<double>(x.size() - 1) / speed) + 1;
  std::vector<double> out(frames);
  for (std::size_t i = 0; i < frames; ++i) {
    const double at = static_cast<double>(i) * speed;
    const auto k = static_cast<std::size_t>(at);
    const double f = at - static_cast<double>(k);
    out[i] = k + 1 < x.size() ? x[k] * (1 - f) + x[k + 1] * f : x[std::min(k, x.size() - 1)];
  }
  return out;
}

std::vector<std::uint8_t> to_unsigned8(const std::vector<double>& x) {
  double peak = 1e-9;
  for (double v : x) peak = std::max(peak, std::fabs(v));
  const double scale = 0.95 / peak;
  std::vector<std::uint8_t> out(x.size());
  for (std::size_t i = 0; i < x.size(); ++i) {
    out[i] = static_cast<std::uint8_t>(std::clamp(std::lround(128 + 127 * x[i] * scale), 1L, 255L));
  }
  return out;
}

class Importer {
 public:
  explicit Importer(const Chunks& c) : c_(c) {}

  // The instrument zone that `bank`/`preset` plays at `key`; false when the font has none.
  bool find(int bank, int preset, int key, Zone& zone) const {
    const std::size_t presets = c_.phdr.size() / kPhdrBytes - 1;  // the last header is the end marker
    for (std::size_t p = 0; p < presets; ++p) {
      const std::size_t at = p * kPhdrBytes;
      if (u16(c_.phdr, at + 20) != preset || u16(c_.phdr, at + 22) != bank) continue;
      auto preset_zones =
          zones(c_.pbag, c_.pgen, u16(c_.phdr, at + 24), u16(c_.phdr, at + kPhdrBytes + 24), kInstrument);
      // Preset zones may overlap: a drum kit lays each of its instruments (kicks, snares, cymbals)
      // over every key, and only one of them has a sound for a given key. The zones that fit the
      // key best are tried first, and the first instrument that plays the key is taken.
      std::stable_sort(preset_zones.begin(), preset_zones.end(),
                       [key](const Zone& a, const Zone& b) { return misfit(a, key) < misfit(b, key); });
      std::optional<Zone> nearest;
      for (const Zone& pz : preset_zones) {
        const std::size_t instruments = c_.inst.size() / kInstBytes - 1;
        if (static_cast<std::size_t>(pz.link) >= instruments) continue;
        const std::size_t ia = static_cast<std::size_t>(pz.link) * kInstBytes;
        const auto inst_zones =
            zones(c_.ibag, c_.igen, u16(c_.inst, ia + 20), u16(c_.inst, ia + kInstBytes + 20), kSampleId);
        const Zone* iz = pick(inst_zones, key);
        if (iz == nullptr) continue;
        Zone found = *iz;
        // Preset zones add their tuning to the instrument's.
        found.coarse += pz.coarse;
        found.fine += pz.fine;
        if (plays_key(found, key)) {
          zone = found;
          return true;
        }
        if (!nearest) nearest = found;
      }
      if (!nearest) return false;
      zone = *nearest;
      return true;
    }
    return false;
  }

  // The entry for a zone: cut, pitched by `speed` (drums), resampled to fit.
  std::optional<Instrument> entry(const Zone& z, bool drum, int key, std::string name) const {
    const std::size_t samples = c_.shdr.size() / kShdrBytes - 1;
    if (static_cast<std::size_t>(z.link) >= samples) return std::nullopt;
    const std::size_t at = static_cast<std::size_t>(z.link) * kShdrBytes;
    const std::size_t points = c_.smpl.size() / 2;
    auto clamp_point = [points](std::int64_t v) { return static_cast<std::size_t>(std::clamp<std::int64_t>(v, 0, static_cast<std::int64_t>(points))); };
    const std::size_t start = clamp_point(std::int64_t{u32(c_.shdr, at + 20)} + z.offsets[0]);
    const std::size_t end = clamp_point(std::int64_t{u32(c_.shdr, at + 24)} + z.offsets[1]);
    std::size_t loop_start = clamp_point(std::int64_t{u32(c_.shdr, at + 28)} + z.offsets[2]);
    std::size_t loop_end = clamp_point(std::int64_t{u32(c_.shdr, at + 32)} + z.offsets[3]);
    std::uint32_t rate = u32(c_.shdr, at + 36);
    const std::uint8_t original = c_.shdr[at + 40];
    if (rate < 1000 || rate > 192000) rate = kDefaultRate;
    if (end <= start + 1) return std::nullopt;
    const bool looped = !drum && (z.modes == 1 || z.modes == 3) && loop_start >= start && loop_end > loop_start + 2 &&
                        loop_end <= end;
    std::size_t stop = looped ? loop_end : std::min(end, start + static_cast<std::size_t>(kMaxOneShotSeconds * rate));
    std::vector<double> x;
    x.reserve(stop - start);
    for (std::size_t i = start; i < stop; ++i) x.push_back(static_cast<std::int16_t>(u16(c_.smpl, i * 2)) / 32768.0);
    if (!looped && stop < end) {
      const std::size_t fade = std::min<std::size_t>(x.size(), rate / 20);  // no click where it was cut
      for (std::size_t i = 0; i < fade; ++i) x[x.size() - 1 - i] *= static_cast<double>(i) / static_cast<double>(fade);
    }

    int root = z.root >= 0 && z.root <= 127 ? z.root : original <= 127 ? original : 60;
    double speed = 1.0;
    if (drum) {
      // The synthesis plays drums at their recorded pitch: the key's pitch is put in now.
      const double semitones = (key - root) * z.scale_tuning / 100.0 + z.coarse + z.fine / 100.0;
      speed = std::pow(2.0, semitones / 12.0);
      root = 60;
    } else {
      // Tuning of the zone moves the root instead.
      const double cents = z.coarse * 100.0 + z.fine;
      root = std::clamp(static_cast<int>(std::lround(root - cents / 100.0)), 0, 119);
    }
    // Fit 65535 bytes: fewer samples a second for long sounds.
    const double frames_after_pitch = static_cast<double>(x.size()) / speed;
    double rate_scale = 1.0;
    if (frames_after_pitch > kMaxBytes) rate_scale = (kMaxBytes - 1) / frames_after_pitch;
    const std::vector<double> y = resample(x, speed / rate_scale);

    Instrument ins;
    ins.name = std::move(name);
    ins.sample_rate_hz = static_cast<std::uint32_t>(std::lround(rate * rate_scale));
    ins.root_key = static_cast<std::uint8_t>(root);
    ins.data = to_unsigned8(y);
    if (ins.data.size() > kMaxBytes) ins.data.resize(kMaxBytes);
    const auto last = static_cast<std::uint16_t>(ins.data.size() - 1);
    if (looped) {
      const double ratio = static_cast<double>(ins.data.size()) / static_cast<double>(x.size());
      ins.loop_start = static_cast<std::uint16_t>(std::min<double>(std::lround(static_cast<double>(loop_start - start) * ratio), last));
      ins.loop_end = last;
    } else {
      ins.loop_start = kNoLoop;
      ins.loop_end = drum ? kNoLoop : last;  // drums ring out; melodic one-shots stop at their note off
    }
    return ins;
  }

 private:
  const Chunks& c_;
};

}  // namespace

std::optional<std::vector<Instrument>> import_sf2(std::span<const std::uint8_t> file, std::string& error) {
  Chunks chunks;
  if (!find_chunks(file, chunks, error)) return std::nullopt;
  Importer importer(chunks);
  std::vector<Instrument> set(kEntries);
  int found = 0;
  for (int program = 0; program < 128; ++program) {
    Zone zone;
    if (!importer.find(0, program, 60, zone)) continue;
    if (auto ins = importer.entry(zone, false, 60, program_name(program))) {
      set[static_cast<std::size_t>(program)] = std::move(*ins);
      ++found;
    }
  }
  for (int key = 0; key < 128; ++key) {
    Zone zone;
    if (!importer.find(128, 0, key, zone)) continue;
    // Keys outside the zone's range would borrow a neighbour's sound: left empty.
    if (!plays_key(zone, key)) continue;
    const char* name = drum_name(key);
    if (auto ins = importer.entry(zone, true, key, *name ? name : "Drum " + std::to_string(key))) {
      set[static_cast<std::size_t>(kDrumBase + key)] = std::move(*ins);
      ++found;
    }
  }
  if (found == 0) {
    error = "the SoundFont has no General MIDI preset (bank 0) or percussion (bank 128)";
    return std::nullopt;
  }
  for (int program = 0; program < 128; ++program) {
    if (set[static_cast<std::size_t>(program)].name.empty()) set[static_cast<std::size_t>(program)].name = program_name(program);
  }
  return set;
}

std::optional<std::vector<Instrument>> import_sf2_file(const std::string& path, std::string& error) {
  // Only a regular file: a folder or a device would fail or never end.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat info {};
  if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    error = fd < 0 ? std::strerror(errno) : S_ISDIR(info.st_mode) ? "is a folder, not a file" : "not a regular file";
    if (fd >= 0) ::close(fd);
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.st_size));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  ::close(fd);
  bytes.resize(done);
  return import_sf2(bytes, error);
}

}  // namespace wtb
