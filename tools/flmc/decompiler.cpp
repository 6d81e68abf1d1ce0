/*
 * Turns the bytes of a film into script text and writes recognised pictures, songs and samples as
 * files beside the script. run() first splits the film into commands and collects the positions
 * that jumps, calls and key branches aim at, then writes the commands in film order. That order
 * matters, because command_line() updates the picture area and the palette as it goes, and later
 * pictures are decoded and coloured with them. A picture, palette or command that has no exact
 * wording is given in hex. The first file that cannot be written leaves its error in a member, and
 * run() returns that error in place of the script.
 */
#include "decompiler.h"

#include <base/output_file.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "encodings.h"
#include "flm/layout.h"
#include "key_names.h"
#include "picture_file.h"
#include "script.h"
#include "vocabulary.h"

namespace orv::flmc {
namespace {

using base::Bytes;
using Palette = std::array<std::uint8_t, flm::kPaletteBytes>;

// Two lower-case digits per byte, high half first, with no separators: the bytes 0x3f 0x07 give
// "3f07". No bytes give an empty string.
std::string hex(Bytes bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (std::uint8_t b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

// The position is the byte offset in the film, so two marks can't share a name: offset 783 gives
// "p783".
std::string mark_name(std::size_t position) { return "p" + std::to_string(position); }

// True when all values lie in 0..63, the range that write_picture() can multiply by 4 and still
// fit in a byte (63 * 4 = 252). An empty range counts as true.
bool six_bit(Bytes bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t v) { return v < 64; });
}

// One object serves one film: run() adds to the command list and the marks without clearing them
// first.
class Decompiler {
 public:
  Decompiler(Bytes film, std::filesystem::path script_path)
      : film_(film), folder_(script_path.parent_path()), stem_(script_path.stem().string()) {}

  base::Expected<std::string, std::string> run();

 private:
  // One command as a script line, or empty when only raw bytes say it exactly.
  std::string command_line(std::size_t at, std::size_t size);
  // With `own` null the PNG is coloured by shown_palette().
  std::string picture_words(std::uint8_t encoding, Bytes data, const Palette* own = nullptr);
  std::string palette_words(Bytes palette, const char* file_key, const char* data_key);
  // Names are numbered in the order the script uses them: "STEM-01.png", "STEM-02.mid".
  std::string next_name(const std::string& extension);
  std::string write_file(const std::string& extension, Bytes bytes);
  std::string write_picture(const std::vector<std::uint8_t>& pixels, int width, int height, const Palette* own);
  std::string target_word(std::uint32_t position) const;
  // The copy has no bound of its own, so the argument must not be longer than palette_.
  void remember_palette(Bytes palette) { std::copy(palette.begin(), palette.end(), palette_.begin()); }
  // The palette a picture is seen in: the film's as it stands, or, while that is all black (a
  // picture drawn before it fades in), the next whole palette the film sets.
  Palette shown_palette() const;

  Bytes film_;
  std::vector<std::pair<std::size_t, std::size_t>> commands_;  // position and size
  // run() uses this member as its loop counter, because shown_palette() searches from the command
  // after it.
  std::size_t current_ = 0;                                    // the command being written
  std::filesystem::path folder_;
  std::string stem_;
  // Filled before any line is written, so that a jump forward can use the name of a mark that
  // comes later in the script.
  std::set<std::size_t> marks_;  // the positions written as marks
  int files_ = 0;
  // The area that picture commands are decoded at. It starts as the size in the film's header and
  // changes at a rectangle or at the start of a called sequence.
  int width_ = 0, height_ = 0;
  // The palette as the commands written so far leave it, three bytes to a colour, black at the
  // start.
  Palette palette_{};
  // Empty while all writes have succeeded. Once it is set, later files are skipped but their names
  // are still handed out.
  std::string error_;
};

std::string Decompiler::next_name(const std::string& extension) {
  char number[16];
  // One counter serves all extensions. Two digits is a minimum, so the hundredth file gets "-100".
  std::snprintf(number, sizeof number, "-%02d", ++files_);
  return stem_ + number + extension;
}

std::string Decompiler::write_file(const std::string& extension, Bytes bytes) {
  const std::string name = next_name(extension);
  // The caller still gets a name to finish its line with; run() drops the whole script at the end.
  if (!error_.empty()) return name;
  auto out = base::OutputFile::create(folder_ / name);
  // The tests stop at the first failure, so commit() runs only after a successful write. The error
  // comes from the file if it was created, otherwise from the failed creation.
  if (!out || !out->write(bytes) || !out->commit()) error_ = out ? out->error() : out.error();
  return name;
}

std::string Decompiler::write_picture(const std::vector<std::uint8_t>& pixels, int width, int height, const Palette* own) {
  IndexedPicture picture;
  picture.width = width;
  picture.height = height;
  picture.pixels = pixels;
  const Palette& palette = own ? *own : shown_palette();
  // Six-bit values are spread over the eight-bit range by a factor of 4, which division undoes
  // exactly: 63 becomes 252 and comes back as 63.
  for (int i = 0; i < 256; ++i) {
    picture.palette[i] = {static_cast<std::uint8_t>(palette[3 * i] * 4), static_cast<std::uint8_t>(palette[3 * i + 1] * 4),
                          static_cast<std::uint8_t>(palette[3 * i + 2] * 4)};
  }
  const std::string name = next_name(".png");
  if (error_.empty()) {
    const auto written = write_picture_png(folder_ / name, picture);
    if (!written) error_ = written.error();
  }
  return name;
}

Palette Decompiler::shown_palette() const {
  if (std::any_of(palette_.begin(), palette_.end(), [](std::uint8_t v) { return v != 0; })) return palette_;
  // Looks ahead without changing palette_, so commands between the picture and the palette found
  // here are still written with the right state.
  for (std::size_t i = current_ + 1; i < commands_.size(); ++i) {
    const auto [at, size] = commands_[i];
    std::size_t offset = 0;
    switch (film_[at]) {
      case flm::kSetPalette:
      case flm::kFadeIn: offset = flm::kCommandHeadBytes; break;
      // The three bytes of the colour stand before the palette in this command.
      case flm::kFadeFromColour: offset = flm::kCommandHeadBytes + 3; break;
      // The picture data before the palette varies in length, so the palette is found from the
      // command's end.
      case flm::kPictureWithPalette: offset = size - flm::kPaletteBytes; break;
      default: continue;
    }
    // A command too short to hold a whole palette is passed over, not read beyond its end.
    if (size < offset + flm::kPaletteBytes) continue;
    Palette next{};
    std::copy_n(film_.begin() + static_cast<std::ptrdiff_t>(at + offset), flm::kPaletteBytes, next.begin());
    return next;
  }
  // No later palette was found, so the picture is shown in the black one.
  return palette_;
}

std::string Decompiler::target_word(std::uint32_t position) const {
  // A target inside a command, or outside the film, has no mark and stays a plain number.
  return marks_.count(position) ? mark_name(position) : std::to_string(position);
}

// A code that the table does not list is written as its decimal number.
std::string encoding_word(std::uint8_t code) {
  for (const EncodingName& e : kEncodings) {
    if (e.code == code) return std::string(e.name);
  }
  return std::to_string(code);
}

// The words of a picture: a PNG when re-encoding it gives the same bytes, else its data in hex.
// `own`, for command 40, is the command's own palette, which the PNG then carries.
std::string Decompiler::picture_words(std::uint8_t encoding, Bytes data, const Palette* own) {
  // Built first because each way out below, except the PNG, returns it.
  const std::string as_data = "encoding=" + encoding_word(encoding) + " data=" + hex(data);
  const std::size_t size = static_cast<std::size_t>(width_) * height_;
  // The area may hold at most 65536 pixels: 320 x 200 gives 64000 and passes, while 320 x 240
  // gives 76800 and stays as data.
  if (width_ <= 0 || height_ <= 0 || size > 0x10000) return as_data;
  std::vector<bool> listed;
  const auto pixels = decode_picture(encoding, data, width_, height_, std::vector<std::uint8_t>(size, 0), &listed);
  if (!pixels) return as_data;
  std::vector<std::uint8_t> picture = *pixels;
  std::string extra;
  std::vector<std::uint8_t> again;
  if (encoding == flm::kEncodingPixelList) {
    // The pixels the list leaves alone get a colour that no listed pixel has.
    std::array<bool, 256> used{};
    // Unlisted pixels are left out of the count, since their zeros come from the blank canvas. If
    // the listed pixels use 0, 1 and 3, the search below picks 2; if they use all 256 colours,
    // none is left to stand for "untouched" and the picture stays as data.
    for (std::size_t i = 0; i < size; ++i) {
      if (listed[i]) used[picture[i]] = true;
    }
    const auto free = std::find(used.begin(), used.end(), false);
    if (free == used.end()) return as_data;
    const auto colour = static_cast<std::uint8_t>(free - used.begin());
    std::vector<bool> keep(size);
    for (std::size_t i = 0; i < size; ++i) {
      if (!listed[i]) picture[i] = colour;
      keep[i] = !listed[i];
    }
    again = encode_pixel_list(picture, keep);
    extra = " transparent=" + std::to_string(colour);
  } else if (encoding == flm::kEncodingRaw) {
    again = encode_raw(picture);
  } else if (encoding == flm::kEncodingRuns) {
    again = encode_runs(picture);
  } else {
    again = encode_literals(picture);
  }
  // One picture can be encoded in several ways, so the bytes are compared, not the pixels. No file
  // has been written up to here, so a picture that fails this test does not use up a number.
  if (!std::equal(again.begin(), again.end(), data.begin(), data.end())) return as_data;
  return "file=" + write_picture(picture, width_, height_, own) + " encoding=" + encoding_word(encoding) + extra;
}

// A palette as a 16 x 16 swatch PNG whose own palette it is, or in hex when a value is above 63.
std::string Decompiler::palette_words(Bytes palette, const char* file_key, const char* data_key) {
  // Values above 63 would overflow a byte when scaled for the PNG, so hex keeps them as they are.
  if (!six_bit(palette)) return std::string(data_key) + "=" + hex(palette);
  Palette own{};
  std::copy(palette.begin(), palette.end(), own.begin());
  std::vector<std::uint8_t> swatch(256);
  // Pixel i has colour i, so the top row shows colours 0 to 15 and the next one 16 to 31.
  for (int i = 0; i < 256; ++i) swatch[i] = static_cast<std::uint8_t>(i);
  return std::string(file_key) + "=" + write_picture(swatch, 16, 16, &own);
}

// Lists the positions of non-zero bytes, joining neighbours into ranges: 0,1,1,0,1 gives "
// mask=1-2,4". The leading space lets the caller append the result directly, and an empty mask
// adds nothing.
std::string mask_words(Bytes mask) {
  std::string out;
  for (std::size_t i = 0; i < mask.size();) {
    if (!mask[i]) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j + 1 < mask.size() && mask[j + 1]) ++j;
    out += (out.empty() ? " mask=" : ",") + std::to_string(i) + (j > i ? "-" + std::to_string(j) : "");
    i = j + 1;
  }
  return out;
}

std::string colour_words(Bytes c) {
  return std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]);
}

// Besides building the line, this updates width_, height_ and palette_, so it must be called once
// per command and in film order. The fixed offsets into the body rely on `size` being what
// flm::command_size() gave for this position.
std::string Decompiler::command_line(std::size_t at, std::size_t size) {
  const std::uint8_t code = film_[at];
  // W is little-endian: the bytes 2c 01 give 300.
  const std::uint16_t w = base::load_le16(&film_[at + 1]);
  const Bytes body = film_.subspan(at + flm::kCommandHeadBytes, size - flm::kCommandHeadBytes);
  // W of a command that does not read it: written out only when it is not the body's length.
  const std::string word = w == std::min<std::size_t>(body.size(), 0xFFFF) ? "" : " word=" + std::to_string(w);
  const auto u16 = [&](std::size_t offset) { return base::load_le16(&body[offset]); };
  if (code > flm::kLastOpcode) return "";
  for (const PlainCommand& plain : kPlainCommands) {
    if (plain.code == code) return std::string(plain.name) + (w ? " word=" + std::to_string(w) : "");
  }
  switch (code) {
    case flm::kSetPalette:
    case flm::kFadeIn:
      remember_palette(body);
      return std::string(code == flm::kSetPalette ? "palette " : "fade-in ") + palette_words(body, "file", "data") + word;
    case flm::kSkip:
    case flm::kSkip2:
    case flm::kSkip3:
      return "skip" + std::string(code == flm::kSkip ? "" : " code=" + std::to_string(code)) +
             (body.empty() ? "" : " data=" + hex(body));
    case flm::kFill: return "fill colour=" + std::to_string(body[0]) + word;
    case flm::kPush:
    case flm::kCover:
    case flm::kWipe: {
      const std::uint8_t how = body[0];
      std::string line;
      if (code == flm::kWipe) {
        // A mode that has no name in the table is written as a number, so no value is lost.
        line = "wipe mode=" + (how < kWipeModes.size() ? std::string(kWipeModes[how]) : std::to_string(how));
      } else {
        // Directions count from 1 while the table counts from 0; 0 and values above 4 are written
        // as numbers.
        line = std::string(code == flm::kPush ? "push" : "cover") + " direction=" +
               (how >= 1 && how <= 4 ? std::string(kDirections[how - 1]) : std::to_string(how));
      }
      return line + " " + picture_words(body[1], body.subspan(4), nullptr) + word;
    }
    case flm::kRotateDown:
    case flm::kRotateUp:
      // A count of 65535 means no end and is written as "forever".
      return std::string(code == flm::kRotateDown ? "rotate-down" : "rotate-up") + " count=" +
             (u16(0) == 0xFFFF ? "forever" : std::to_string(u16(0))) + " first=" + std::to_string(body[2]) +
             " last=" + std::to_string(body[3]) + word;
    case flm::kPictureRaw:
    case flm::kPicturePixels:
    case flm::kPictureRuns:
    // The command code of these four is also the code of their encoding, so it is passed on as it
    // is.
    case flm::kPictureLiterals: return "picture " + picture_words(code, body, nullptr);
    case flm::kSong: {
      // W is the song's length, and the repeat byte follows the song: with W = 300 the song is
      // bytes 0 to 299 and the repeat is byte 300.
      const Bytes song = body.first(w);
      const std::string repeat = " repeat=" + std::to_string(body[w]);
      // "MThd" opens a standard MIDI file. A song without it is kept as hex.
      if (song.size() >= 4 && std::equal(song.begin(), song.begin() + 4, "MThd")) {
        return "song file=" + quote_word(write_file(".mid", song)) + repeat;
      }
      return "song data=" + hex(song) + repeat;
    }
    case flm::kSample: {
      // W = 4 marks the form in which four more bytes stand before the sample.
      const bool sized = w == 4;
      const Bytes sample = sized ? body.subspan(4) : body;
      const bool wave = sample.size() >= 12 && std::equal(sample.begin(), sample.begin() + 4, "RIFF") &&
                        std::equal(sample.begin() + 8, sample.begin() + 12, "WAVE");
      // For these lengths the four-byte form follows from the size alone: above 65535 the length
      // does not fit in W, and a plain length of 4 in W would read as the marker. "sized=yes" is
      // therefore written just for the other lengths.
      const bool sized_anyway = sample.size() > 0xFFFF || sample.size() == 4;
      return "sample " + (wave ? "file=" + quote_word(write_file(".wav", sample)) : "data=" + hex(sample)) +
             (sized && !sized_anyway ? " sized=yes" : "");
    }
    case flm::kSpeed:
    case flm::kWait:
    case flm::kShake:
      // The film counts in steps of 10 ms, so a stored 50 is written as ms=500.
      return std::string(code == flm::kSpeed ? "speed" : code == flm::kWait ? "wait" : "shake") +
             " ms=" + std::to_string(u16(0) * 10) + word;
    case flm::kLabel:
      // A number outside the label range has no wording, so the command goes out raw.
      if (body[0] >= flm::kLabels) return "";
      return "label " + std::to_string(body[0]) + word;
    case flm::kLoop:
      if (body[0] >= flm::kLabels) return "";
      return "loop " + std::to_string(body[0]) + " count=" + (u16(1) == 0xFFFF ? "forever" : std::to_string(u16(1))) + word;
    case flm::kFadeFromColour:
    case flm::kFadeToColour: {
      // Zero for a fade to a colour, so the same offsets serve both commands: the mask starts
      // after the colour and, where there is one, the palette.
      const std::size_t palette_bytes = code == flm::kFadeFromColour ? flm::kPaletteBytes : 0;
      // The mask is either absent or has one byte per colour; other lengths go out raw.
      if (body.size() != 3 + palette_bytes && body.size() != 3 + palette_bytes + 256) return "";
      if (!six_bit(body.first(3))) return "";
      const Bytes mask = body.subspan(3 + palette_bytes);
      // The list says only which entries are set, so a mask byte of 2 would be lost in it.
      if (std::any_of(mask.begin(), mask.end(), [](std::uint8_t m) { return m > 1; })) return "";
      // A mask that protects nothing cannot be written as a list.
      if (!mask.empty() && std::none_of(mask.begin(), mask.end(), [](std::uint8_t m) { return m == 1; })) return "";
      std::string line = std::string(code == flm::kFadeFromColour ? "fade-from" : "fade-to") + " colour=" + colour_words(body);
      if (palette_bytes) {
        remember_palette(body.subspan(3, palette_bytes));
        line += " " + palette_words(body.subspan(3, palette_bytes), "file", "data");
      } else {
        // The fade leaves all entries at the one colour, and i % 3 repeats its three bytes. After
        // a fade to 0,0,0 the palette is black, so the next picture makes shown_palette() look
        // ahead.
        for (std::size_t i = 0; i < palette_.size(); ++i) palette_[i] = body[i % 3];
      }
      return line + mask_words(mask);
    }
    case flm::kSetEntry:
      if (!six_bit(body.subspan(1))) return "";
      // Each entry takes three bytes, so index 255 starts at byte 765.
      std::copy(body.begin() + 1, body.end(), palette_.begin() + 3 * body[0]);
      return "set-entry index=" + std::to_string(body[0]) + " colour=" + colour_words(body.subspan(1)) + word;
    case flm::kWaitKey: return "wait-key key=" + key_name(u16(0)) + word;
    case flm::kJump:
    case flm::kCall:
      return std::string(code == flm::kJump ? "jump " : "call ") + target_word(base::load_le32(body.data())) + word;
    case flm::kBranchKey:
      return "branch-key " + target_word(base::load_le32(&body[2])) + " key=" + key_name(u16(0)) +
             (body[6] ? " forget=" + std::to_string(body[6]) : "") + (body[7] ? " call=" + std::to_string(body[7]) : "") +
             word;
    case flm::kCdPlay: return "cd-play track=" + std::to_string(body[0]) + word;
    case flm::kRectangle:
      // Pictures that follow are decoded at this size, until another rectangle or the start of a
      // called sequence changes it.
      width_ = u16(4);
      height_ = u16(6);
      return "rectangle x=" + std::to_string(u16(0)) + " y=" + std::to_string(u16(2)) + " w=" + std::to_string(width_) +
             " h=" + std::to_string(height_) + word;
    case flm::kPictureWithPalette: {
      // The body is an encoding byte, a two-byte length, the picture and then the palette. With a
      // length of 1000 the picture is bytes 3 to 1002 and the palette starts at 1003.
      const std::uint16_t length = u16(1);
      const Bytes palette = body.subspan(3 + length, flm::kPaletteBytes);
      Palette own{};
      std::copy(palette.begin(), palette.end(), own.begin());
      // The PNG carries the command's palette; a picture given as data needs it said apart.
      std::string words = picture_words(body[0], body.subspan(3, length), six_bit(palette) ? &own : nullptr);
      // A palette with a value above 63 can't go into the PNG, so it is said in hex even when the
      // picture became a file.
      if (!six_bit(palette)) {
        words += " palette-data=" + hex(palette);
      } else if (words.rfind("file=", 0) != 0) {
        words += " " + palette_words(palette, "palette", "palette-data");
      }
      remember_palette(palette);
      return "picture-palette " + words + word;
    }
    default: break;
  }
  // An empty line tells run() to write the command raw.
  return "";
}

base::Expected<std::string, std::string> Decompiler::run() {
  // The length is tested first, because the signature and the size fields below are read from the
  // header.
  if (film_.size() < flm::kHeaderBytes || !std::equal(film_.begin(), film_.begin() + 6, flm::kSignature)) {
    return base::unexpected(std::string("not an FLM film (no \"Z&QFLM\" header)"));
  }
  width_ = base::load_le16(&film_[6]);
  height_ = base::load_le16(&film_[8]);
  std::vector<std::pair<std::size_t, std::size_t>>& commands = commands_;
  std::set<std::size_t> boundaries;
  std::size_t at = flm::kHeaderBytes;
  while (at < film_.size()) {
    const auto size = flm::command_size(film_, at);
    // When no size can be told, the walk stops and everything from here on becomes the tail,
    // written as plain bytes.
    if (!size) break;
    commands.emplace_back(at, *size);
    boundaries.insert(at);
    at += *size;
  }
  const std::size_t tail = at;
  // The end of the last command counts as a boundary too, so a jump to it can be named.
  boundaries.insert(tail);
  // Only the command boundaries something jumps to get a mark.
  std::set<std::size_t> called;
  for (const auto& [position, size] : commands) {
    const std::uint8_t code = film_[position];
    std::optional<std::size_t> target;
    // The target follows the three-byte command head; in a key branch the two bytes of the key
    // come before it, hence 5.
    if (code == flm::kJump || code == flm::kCall) target = base::load_le32(&film_[position + 3]);
    if (code == flm::kBranchKey) target = base::load_le32(&film_[position + 5]);
    // A call's target is kept even if it is not a boundary, which does no harm: the set is only
    // asked about positions of commands.
    if (code == flm::kCall) called.insert(*target);
    if (target && boundaries.count(*target)) marks_.insert(*target);
  }
  const std::set<std::size_t>& marks = marks_;

  std::string script = "film width=" + std::to_string(width_) + " height=" + std::to_string(height_);
  const Bytes header_rest = film_.subspan(10, flm::kHeaderBytes - 10);
  // The rest of the header is mentioned only when some byte in it is not zero.
  if (std::any_of(header_rest.begin(), header_rest.end(), [](std::uint8_t b) { return b != 0; })) {
    script += " header=" + hex(header_rest);
  }
  script += "\n";
  for (current_ = 0; current_ < commands.size(); ++current_) {
    const auto [position, size] = commands[current_];
    if (marks.count(position)) script += mark_name(position) + ":\n";
    // A call runs its sequence in the whole frame: its pictures are that size.
    if (called.count(position) && (width_ != flm::kFrameWidth || height_ != flm::kFrameHeight)) {
      // The members change along with the area line, so that the pictures after it are decoded at
      // the size the script now states.
      width_ = flm::kFrameWidth;
      height_ = flm::kFrameHeight;
      script += "area w=" + std::to_string(width_) + " h=" + std::to_string(height_) + "\n";
    }
    std::string line = command_line(position, size);
    if (line.empty()) {
      // W is always written here, even when it equals the length of the data.
      line = "raw code=" + std::to_string(film_[position]) + " word=" + std::to_string(base::load_le16(&film_[position + 1]));
      if (size > flm::kCommandHeadBytes) line += " data=" + hex(film_.subspan(position + 3, size - 3));
    }
    script += line + "\n";
  }
  // The loop writes marks in front of commands, so one at the end of the last command needs its
  // own step.
  if (marks.count(tail)) script += mark_name(tail) + ":\n";
  if (tail < film_.size()) script += "bytes data=" + hex(film_.subspan(tail)) + "\n";
  // Files written before the failure stay on disk.
  if (!error_.empty()) return base::unexpected(error_);
  return script;
}

}  // namespace

// The path supplies the folder and the stem for the names of the files; the script text itself is
// returned, not written.
base::Expected<std::string, std::string> decompile_film(Bytes film, const std::filesystem::path& script_path) {
  return Decompiler(film, script_path).run();
}

}  // namespace orv::flmc
