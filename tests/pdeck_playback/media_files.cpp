/*
 * Builds the tests' media as byte strings in memory, runs pdeck on them, and turns what it leaves
 * behind into values that can be compared. The song, picture and program file are put together
 * field by field with the put_ helpers, while the tone and the film go through wav_image and
 * flic::write. After run_pdeck, panel reads a window tree, and read_midi_log followed by note_ons
 * reduces the MIDI log to the notes that sound.
 */
#include "media_files.h"

#include <platform/dos_path.h>

#include <cstdlib>
#include <sstream>

#include "animlib/flic_writer.h"
#include "support/wav_writer.h"

namespace orv::testing::playback {

namespace {

// Seven bits a byte, collected lowest group first and then written in reverse; every byte but the
// last written carries the top bit. 192 becomes 81 40, and 0 still gives one byte. Five bytes hold
// any 32-bit value.
void put_vlq(std::string& out, std::uint32_t v) {
  char bytes[5];
  int n = 0;
  bytes[n++] = static_cast<char>(v & 0x7F);
  while ((v >>= 7) != 0) bytes[n++] = static_cast<char>(0x80 | (v & 0x7F));
  while (n > 0) out.push_back(bytes[--n]);
}

void put_le(std::string& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}

void put_be(std::string& out, std::uint32_t v, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<char>(v >> (8 * i)));
}

}  // namespace

std::string song_bytes(int seconds) {
  // 96 ticks a quarter at two quarters a second, the MIDI default tempo, as the track sets none.
  constexpr std::uint32_t kTicksPerSecond = 192;
  std::string track;
  std::uint32_t now = 0;
  // Takes absolute ticks and writes the distance from the previous event. Calls must come in time
  // order: an earlier `at` would wrap to a huge unsigned delta.
  auto event = [&](std::uint32_t at, std::initializer_list<int> bytes) {
    put_vlq(track, at - now);
    now = at;
    for (int b : bytes) track.push_back(static_cast<char>(b));
  };
  for (int k = 0; k < seconds; ++k) {
    const std::uint32_t on = static_cast<std::uint32_t>(k) * kTicksPerSecond + kTicksPerSecond / 2;
    event(on, {0x90, 60 + k % 24, 100});
    event(on + kTicksPerSecond / 4, {0x80, 60 + k % 24, 0});
  }
  // Holds the song to its full length: with 2 seconds the last note-off is at tick 336, and this
  // event moves the end to 384.
  event(static_cast<std::uint32_t>(seconds) * kTicksPerSecond, {0xB0, 123, 0});
  event(now, {0xFF, 0x2F, 0x00});
  std::string file = "MThd";
  put_be(file, 6, 4);
  put_be(file, 0, 2);
  put_be(file, 1, 2);
  put_be(file, 96, 2);
  file += "MTrk";
  put_be(file, static_cast<std::uint32_t>(track.size()), 4);
  return file + track;
}

std::string bmp_bytes(int width, int height) {
  // Rows are padded to a multiple of 4 bytes: width 40 needs 120 and no padding, width 5 needs 15
  // and takes 16.
  const int stride = (width * 3 + 3) / 4 * 4;
  const auto pixels = static_cast<std::uint32_t>(stride * height);
  std::string f = "BM";
  put_le(f, 54 + pixels, 4);
  put_le(f, 0, 4);
  put_le(f, 54, 4);
  put_le(f, 40, 4);
  put_le(f, static_cast<std::uint32_t>(width), 4);
  put_le(f, static_cast<std::uint32_t>(height), 4);
  put_le(f, 1, 2);
  put_le(f, 24, 2);
  put_le(f, 0, 4);
  put_le(f, pixels, 4);
  put_le(f, 2835, 4);
  put_le(f, 2835, 4);
  put_le(f, 0, 4);
  put_le(f, 0, 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) f += std::string{'\x20', '\x80', '\xE0'};
    f.append(static_cast<std::size_t>(stride - width * 3), '\0');
  }
  return f;
}

std::string tone_bytes(int ms) {
  std::vector<std::uint8_t> data(static_cast<std::size_t>(11025 * ms / 1000));
  // 25 samples above the 0x80 midline, then 25 below: a period of 50 samples, or 220.5 Hz.
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = (i / 25) % 2 == 0 ? 0xC0 : 0x40;
  const std::vector<std::uint8_t> image = wav_image(11025, 1, 8, data);
  return {image.begin(), image.end()};
}

std::string flic_bytes(int frames, int speed_ms) {
  flic::File file;
  file.kind = flic::Kind::kFlc;
  file.width = 8;
  file.height = 8;
  file.speed = static_cast<std::uint32_t>(speed_ms);
  std::vector<flic::Rgb> palette(256);
  for (int i = 0; i < 256; ++i) palette[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(i), 0, 0};
  for (int i = 0; i < frames; ++i) {
    flic::Frame frame;
    if (i == 0) frame.chunks.push_back(flic::color256(palette));
    // Each frame is one solid palette index, 20 above the last and wrapping at 256 (frame 13 gets
    // 4), so neighbouring frames differ. The palette is sent only with the first.
    frame.chunks.push_back(flic::byte_run(flic::blank(8, 8, static_cast<std::uint8_t>(i * 20))));
    file.frames.push_back(frame);
  }
  const std::vector<std::uint8_t> bytes = flic::write(file);
  return {bytes.begin(), bytes.end()};
}

std::string program_bytes(const std::vector<std::string>& entries) {
  std::string f = "Z&QPGM";
  put_le(f, 256, 2);
  put_le(f, static_cast<std::uint32_t>(entries.size()), 2);
  put_le(f, 14, 2);
  put_le(f, 0, 2);
  for (const std::string& e : entries) {
    // One length byte limits an entry to 255 characters; a longer one would put the entries after
    // it out of step.
    f.push_back(static_cast<char>(e.size()));
    f += e;
  }
  return f;
}

std::string dos(const std::string& host_path) { return orv::dos::to_dos_path(host_path); }

// The cd makes the relative file names in the script land in `dir`. `env` follows the fixed
// variables, so it can override them. Paths and the argument stand in single quotes and must not
// contain one.
ToolRun run_pdeck(const TempDir& dir, const std::string& script, const std::string& argument, const std::string& env) {
  dir.write("script.txt", script);
  const std::string command = "cd '" + dir.path() + "' && ORVANE_WINDOWS_DIR='" + dir.path() + "' ORVANE_MIDI_OUT='log:" +
                              dir.at("midi.log") + "' ORVANE_WAVE_OUT='capture:" + dir.at("wave.wav") + "' " + env +
                              " '" + ORVANE_BIN_DIR + "/pdeck' --headless --manual-clock --script script.txt" +
                              (argument.empty() ? std::string() : " '" + argument + "'") + " 2>&1";
  return run_command(command);
}

std::string panel(const std::string& tree) {
  std::string leds(12, '?');
  const std::string marker = "Orv_DigitalWindow ";
  std::istringstream in(tree);
  for (std::string line; std::getline(in, line);) {
    const std::size_t at = line.find(marker);
    if (at == std::string::npos) continue;
    std::istringstream fields(line.substr(at + marker.size()));
    int id = 0;
    std::string text;
    fields >> id >> text;  // the text is "" or a quoted character
    if (id < 300 || id > 311 || text.size() < 2) continue;
    // Windows 300 to 311 fill the positions from left to right, and one missing from the tree
    // stays '?'. A quoted digit has size 3, an empty text size 2. The digits 000301002601 come out
    // as "00:03 01|00:26 01".
    leds[static_cast<std::size_t>(id - 300)] = text.size() == 3 ? text[1] : ' ';
  }
  return leds.substr(0, 2) + ":" + leds.substr(2, 2) + " " + leds.substr(4, 2) + "|" + leds.substr(6, 2) + ":" +
         leds.substr(8, 2) + " " + leds.substr(10, 2);
}

bool has_line_with(const std::string& text, const std::string& part) {
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.find(part) != std::string::npos) return true;
  }
  return false;
}

std::vector<LoggedMessage> read_midi_log(const std::string& text) {
  std::vector<LoggedMessage> log;
  std::istringstream in(text);
  LoggedMessage m;
  while (in >> m.ms >> m.bytes) log.push_back(m);
  return log;
}

std::vector<LoggedMessage> note_ons(const std::vector<LoggedMessage>& log) {
  std::vector<LoggedMessage> notes;
  for (const LoggedMessage& m : log) {
    // 903c64 passes; 903c00 does not, as velocity 0 means note-off. Any channel counts.
    if (m.bytes.size() == 6 && m.bytes[0] == '9' && m.bytes.substr(4) != "00") notes.push_back(m);
  }
  return notes;
}

}  // namespace orv::testing::playback
