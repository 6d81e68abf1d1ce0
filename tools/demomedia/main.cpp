// demomedia: the demo's film, picture and wave, drawn and played here.
//   demomedia OUTDIR                    writes OUTDIR/DEMO.FLC, DEMO.BMP and DEMO.WAV
//   demomedia --program OUT.PGM FILE...  writes a program that plays the files in turn
#include <platform/dos_path.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Stores the low byte first and drops anything above 16 bits; put32() builds on it and keeps the
// same order.
void put16(Bytes& out, unsigned v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(Bytes& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}
// Overwrites four bytes that must already exist, for header fields whose values are known only
// after the data has been added.
void patch32(Bytes& out, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

bool save(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing before the test matters: a write error may not show until the buffer is flushed. A
  // file that could not be opened also ends up here as a failed stream.
  out.close();
  if (!out) std::fprintf(stderr, "demomedia: cannot write %s\n", path.c_str());
  return static_cast<bool>(out);
}

constexpr double kPi = 3.14159265358979323846;

// ---- The film: an FLC of a glowing ball crossing a starry night, every frame run-length coded.

constexpr int kFilmWidth = 160;
constexpr int kFilmHeight = 100;
constexpr int kFilmFrames = 36;
constexpr std::uint32_t kFilmSpeedMs = 80;
constexpr std::uint16_t kFlcMagic = 0xAF12;
constexpr std::uint16_t kFrameMagic = 0xF1FA;
constexpr std::uint16_t kColor256 = 4;
constexpr std::uint16_t kByteRun = 15;

// Colours 0..127 a night-sky ramp, 128..255 the ball's glow from red to white.
Bytes film_palette() {
  Bytes data;
  put16(data, 1);  // one packet
  data.push_back(0);  // skip none
  data.push_back(0);  // 256 colours
  for (int i = 0; i < 256; ++i) {
    // Each half of the palette runs its own t from 0 to 1. Colour 127 is (40, 50, 160), 128 starts
    // the glow at (255, 80, 40) and 255 is pure white.
    const double t = i < 128 ? i / 127.0 : (i - 128) / 127.0;
    const int r = i < 128 ? static_cast<int>(10 + 30 * t) : 255;
    const int g = i < 128 ? static_cast<int>(10 + 40 * t) : static_cast<int>(80 + 175 * t);
    const int b = i < 128 ? static_cast<int>(40 + 120 * t) : static_cast<int>(40 + 215 * t * t);
    data.push_back(static_cast<std::uint8_t>(r));
    data.push_back(static_cast<std::uint8_t>(g));
    data.push_back(static_cast<std::uint8_t>(b));
  }
  return data;
}

std::uint8_t film_pixel(int frame, int x, int y) {
  // The ball moves from x = 20 to x = 140 over the 36 frames, rising in an arc from y = 50 to
  // about y = 20 and back.
  const double bx = 20 + (kFilmWidth - 40) * frame / static_cast<double>(kFilmFrames - 1);
  const double by = kFilmHeight / 2.0 - 30 * std::sin(kPi * frame / (kFilmFrames - 1));
  const double d = std::hypot(x - bx, y - by);
  // The centre is 255, and just inside the radius of 18 the index is still about 130. A steeper
  // factor or a larger radius would run into the night colours below 128.
  if (d < 18) return static_cast<std::uint8_t>(255 - static_cast<int>(d * 7));
  // The position alone decides where a star is; the frame only makes it go dark in one frame out
  // of six, at a moment that depends on x.
  const bool star = (x * 7919 + y * 104729) % 173 == 0 && (frame + x) % 6 != 0;
  return star ? 127 : static_cast<std::uint8_t>(y * 100 / kFilmHeight);
}

// One line as byte-run packets: a run of equal pixels as a positive count, other pixels copied.
void byte_run_line(Bytes& out, const std::uint8_t* line, int width) {
  out.push_back(0);  // the packet count, not read for FLC
  int x = 0;
  while (x < width) {
    int run = 1;
    while (x + run < width && run < 127 && line[x + run] == line[x]) ++run;
    // Runs of one or two pixels are left to the literal branch. Both kinds stop at 127 so that the
    // count fits a signed byte.
    if (run >= 3) {
      out.push_back(static_cast<std::uint8_t>(run));
      out.push_back(line[x]);
      x += run;
      continue;
    }
    int literal = 0;
    while (x + literal < width && literal < 127) {
      const int at = x + literal;
      // Ends the literal where three equal pixels begin, so that they become a run. That can't
      // happen on its first pixel, since the run test has just failed there, so each pass moves
      // on. For example, 5 5 5 5 7 8 becomes 04 05 FE 07 08.
      if (at + 2 < width && line[at] == line[at + 1] && line[at] == line[at + 2]) break;
      ++literal;
    }
    out.push_back(static_cast<std::uint8_t>(-literal));
    out.insert(out.end(), line + x, line + x + literal);
    x += literal;
  }
}

void chunk(Bytes& out, std::uint16_t type, const Bytes& data) {
  // The size field counts the 6-byte chunk header and the padding byte: 5 bytes of data give a
  // chunk of 12.
  const std::size_t padded = data.size() + (data.size() & 1);
  put32(out, static_cast<std::uint32_t>(6 + padded));
  put16(out, type);
  out.insert(out.end(), data.begin(), data.end());
  if (data.size() & 1) out.push_back(0);
}

Bytes film() {
  // Reserves the 128-byte file header as zeros. Its fields are filled in after the loop, when the
  // total size and the second frame's offset are known.
  Bytes f(128, 0);
  std::size_t second_frame = 0;
  for (int frame = 0; frame < kFilmFrames; ++frame) {
    if (frame == 1) second_frame = f.size();
    Bytes body;
    int chunks = 0;
    // Only the first frame carries the palette, placed ahead of its pixels; later frames rely on
    // it.
    if (frame == 0) {
      chunk(body, kColor256, film_palette());
      ++chunks;
    }
    std::vector<std::uint8_t> line(kFilmWidth);
    Bytes pixels;
    for (int y = 0; y < kFilmHeight; ++y) {
      for (int x = 0; x < kFilmWidth; ++x) line[static_cast<std::size_t>(x)] = film_pixel(frame, x, y);
      byte_run_line(pixels, line.data(), kFilmWidth);
    }
    chunk(body, kByteRun, pixels);
    ++chunks;
    // The frame's size includes its own 16-byte header: 4 for the size, 2 for the magic, 2 for the
    // chunk count and 8 zeros.
    put32(f, static_cast<std::uint32_t>(16 + body.size()));
    put16(f, kFrameMagic);
    put16(f, static_cast<unsigned>(chunks));
    f.resize(f.size() + 8, 0);
    f.insert(f.end(), body.begin(), body.end());
  }
  patch32(f, 0, static_cast<std::uint32_t>(f.size()));
  f[4] = kFlcMagic & 0xFF;
  f[5] = kFlcMagic >> 8;
  // One byte is enough for 36 frames and 160 x 100 pixels, the high bytes being zero already. A
  // value above 255 would need its second byte set as well.
  f[6] = kFilmFrames;
  f[8] = kFilmWidth;
  f[10] = kFilmHeight;
  f[12] = 8;  // bits per pixel
  f[14] = 3;  // flags: written completely
  patch32(f, 16, kFilmSpeedMs);
  // The first frame starts right behind the 128-byte header; the next field holds the offset of
  // the second.
  patch32(f, 80, 128);
  patch32(f, 84, static_cast<std::uint32_t>(second_frame));
  return f;
}

// ---- The picture: a 24-bit sunset over the sea with the sun's reflection.

Bytes picture() {
  constexpr int w = 320, h = 200;
  // 960 bytes per row is a multiple of four, as BMP requires, so no padding is written. A width
  // that breaks this would need padding and a larger stride.
  const int stride = w * 3;
  Bytes f{'B', 'M'};
  // 54 is the 14-byte file header plus the 40-byte info header, which makes 54 + 192000 = 192054
  // bytes in all.
  put32(f, static_cast<std::uint32_t>(54 + stride * h));
  put32(f, 0);
  put32(f, 54);
  put32(f, 40);
  put32(f, w);
  put32(f, h);
  put16(f, 1);
  put16(f, 24);
  put32(f, 0);
  put32(f, static_cast<std::uint32_t>(stride * h));
  put32(f, 2835);
  put32(f, 2835);
  put32(f, 0);
  put32(f, 0);
  for (int row = 0; row < h; ++row) {
    const int y = h - 1 - row;  // bottom-up
    for (int x = 0; x < w; ++x) {
      double r, g, b;
      // The sun's centre is 10 rows above the horizon at y = 120 and its radius is 28. Since it is
      // drawn only in the sky branch, the horizon cuts off its lower part.
      const double sun = std::hypot(x - 160.0, y - 110.0);
      if (y < 120) {
        const double t = y / 120.0;
        r = 60 + 195 * t;
        g = 20 + 110 * t * t;
        b = 90 - 50 * t;
        if (sun < 28) r = 255, g = 220 - sun * 2, b = 120;
      } else {
        const double t = (y - 120) / 80.0;
        r = 40 - 20 * t;
        g = 50 - 10 * t;
        b = 110 - 30 * t;
        // The reflection is 30 pixels to either side at the horizon and narrows to nothing at the
        // bottom. It takes one row in five, shifted every 9 columns so that the streaks look
        // broken.
        const double glint = std::abs(x - 160.0) < 30 * (1 - t) && (y + x / 9) % 5 == 0 ? 1.0 : 0.0;
        r += 200 * glint;
        g += 150 * glint;
        b += 40 * glint;
      }
      f.push_back(static_cast<std::uint8_t>(std::clamp(b, 0.0, 255.0)));
      f.push_back(static_cast<std::uint8_t>(std::clamp(g, 0.0, 255.0)));
      f.push_back(static_cast<std::uint8_t>(std::clamp(r, 0.0, 255.0)));
    }
  }
  return f;
}

// ---- The wave: a rising chime, C E G C, 22050 Hz 16-bit mono, each note fading out.

Bytes wave() {
  constexpr std::uint32_t rate = 22050;
  constexpr double note_s = 0.35;
  const double keys[] = {523.25, 659.25, 783.99, 1046.5};
  // The last note starts at about 1.05 s and has 0.8 s to fade, 1.85 s or 40792 samples in all.
  const auto total = static_cast<std::size_t>(rate * (note_s * 3 + 0.8));
  std::vector<double> mix(total, 0.0);
  for (std::size_t k = 0; k < std::size(keys); ++k) {
    const auto start = static_cast<std::size_t>(rate * note_s * static_cast<double>(k));
    for (std::size_t i = start; i < total; ++i) {
      const double t = static_cast<double>(i - start) / rate;
      // Notes are added up, each sounding on to the end under the later ones. One peaks below 0.22
      // * 1.3 = 0.286, and with the decay between starts the sum stays near 0.4 at most, well
      // inside the clamp applied below.
      mix[i] += 0.22 * std::exp(-3.5 * t) * (std::sin(2 * kPi * keys[k] * t) + 0.3 * std::sin(4 * kPi * keys[k] * t));
    }
  }
  Bytes f{'R', 'I', 'F', 'F'};
  const auto data_bytes = static_cast<std::uint32_t>(total * 2);
  // The RIFF size leaves out its own first 8 bytes: 36 for the rest of the headers, plus the
  // samples.
  put32(f, 36 + data_bytes);
  for (char c : std::string("WAVEfmt ")) f.push_back(static_cast<std::uint8_t>(c));
  put32(f, 16);
  put16(f, 1);
  put16(f, 1);
  put32(f, rate);
  put32(f, rate * 2);
  put16(f, 2);
  put16(f, 16);
  for (char c : std::string("data")) f.push_back(static_cast<std::uint8_t>(c));
  put32(f, data_bytes);
  // Goes through a signed 16-bit value first, so negative samples keep their two's complement bits
  // when stored as unsigned.
  for (double s : mix) put16(f, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::clamp(s, -1.0, 1.0) * 32000)));
  return f;
}

// ---- A program of files: "Z&QPGM", its header, then "file^" and each file's DOS path.

Bytes program(const std::vector<std::string>& files) {
  Bytes f{'Z', '&', 'Q', 'P', 'G', 'M'};
  put16(f, 256);
  put16(f, static_cast<unsigned>(files.size()));
  put16(f, 14);
  put16(f, 0);
  for (const std::string& file : files) {
    std::string entry = "file^" + orv::dos::to_dos_path(file);
    // The length is stored in one byte and covers the "file^" prefix too, so 250 characters are
    // left for the path. Without the cut the stored length would wrap and no longer match the
    // bytes that follow.
    if (entry.size() > 255) entry.resize(255);
    f.push_back(static_cast<std::uint8_t>(entry.size()));
    f.insert(f.end(), entry.begin(), entry.end());
  }
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::string(argv[1]) == "--program") {
    // With no files after the output name this still writes a program, with a count of 0.
    return save(argv[2], program(std::vector<std::string>(argv + 3, argv + argc))) ? 0 : 1;
  }
  if (argc != 2) {
    std::fputs("usage: demomedia OUTDIR | demomedia --program OUT.PGM FILE...\n", stderr);
    return 2;
  }
  const std::string dir = argv[1];
  // The files are made and saved one after another, and the first failure skips the rest. The
  // folder has to exist, as nothing here creates it.
  const bool ok = save(dir + "/DEMO.FLC", film()) && save(dir + "/DEMO.BMP", picture()) && save(dir + "/DEMO.WAV", wave());
  return ok ? 0 : 1;
}
