/*
 * Turns a film script into the film's bytes in one pass, with jump positions filled in afterwards.
 * compile_script splits the text and hands the statements to a Compiler, which numbers the named
 * labels, writes the header and then appends one command after another to a single buffer. Marks
 * record offsets in that buffer and fixups record the slots waiting for them, so nothing may be
 * inserted ahead of bytes already written. The picture rectangle and the palette are followed
 * along the script, because later pictures are checked and matched against them. A LineError from
 * any depth ends the compilation and becomes the returned message.
 */
#include "compiler.h"

#include <base/byte_writer.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "arguments.h"
#include "encodings.h"
#include "flm/layout.h"
#include "key_names.h"
#include "picture_file.h"
#include "script.h"
#include "vocabulary.h"

namespace orv::flmc {
namespace {

using Bytes = std::vector<std::uint8_t>;
// The word W after a command's code has 16 bits, and so has the length stored before picture data
// inside a body.
constexpr std::size_t kLargestBody = 0xFFFF;
// What count=forever writes; count=65535 gives the same bytes.
constexpr std::uint16_t kForever = 0xFFFF;

// Appends through the base's writer; the values are range-checked where they are read.
void put16(Bytes& out, std::size_t value) {
  // The writer stores into existing bytes, so the buffer grows first. The cast keeps the low 16
  // bits, so a caller has to limit larger values beforehand.
  out.resize(out.size() + 2);
  (void)base::put_le16(out, out.size() - 2, static_cast<std::uint16_t>(value));
}
void put32(Bytes& out, std::uint32_t value) {
  out.resize(out.size() + 4);
  (void)base::put_le32(out, out.size() - 4, value);
}
void append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

// Tells numbers from names where a script may use either: 12 is a number, 12a and -1 are names. A
// name made of digits alone could therefore never be looked up.
bool is_number_word(const std::string& word) {
  return !word.empty() && std::all_of(word.begin(), word.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

using Palette = std::array<Colour6, 256>;

// What picture() hands to the commands: the data ready to store, and the source file's colours for
// picture-palette to start from.
struct Picture {
  std::uint8_t encoding = 0;
  Bytes data;
  Palette own_palette{};  // the file's palette as 0..63 values; black for data=
};

// Brings 8-bit colour values to the film's 6 bits by dropping the low two: 255 becomes 63 and 7
// becomes 1.
Palette six_bit(const IndexedPicture& picture) {
  Palette out{};
  for (int i = 0; i < 256; ++i) {
    const Rgb c = picture.palette[i];
    out[i] = {static_cast<std::uint8_t>(c.r >> 2), static_cast<std::uint8_t>(c.g >> 2), static_cast<std::uint8_t>(c.b >> 2)};
  }
  return out;
}

// Holds the state of one script's compilation. Marks, fixups and the palette are not reset by
// compile, so each script needs an object of its own.
class Compiler {
 public:
  explicit Compiler(std::filesystem::path folder) : folder_(std::move(folder)) {}

  Bytes compile(const std::vector<Statement>& statements);

 private:
  void statement(const Statement& s, Arguments& a);
  void assign_label_numbers(const std::vector<Statement>& statements);

  // A command: code, W (the override word= when the body does not use W) and body.
  void emit(Arguments& a, std::uint8_t code, std::size_t natural_w, const Bytes& body);
  // A position given by a mark's name or as a number, filled in when every mark is known.
  void target(const std::string& word, std::size_t at_in_body);
  std::uint8_t label_number(Arguments& a, const std::string& word);
  void define_mark(Arguments& a, const std::string& name, std::size_t position);

  Picture picture(Arguments& a);
  IndexedPicture load_picture(Arguments& a, const std::string& file);
  Palette palette(Arguments& a, const char* file_key, const char* data_key, const Palette& fallback = {});
  Bytes mask(Arguments& a);
  Bytes file_bytes(Arguments& a, const std::string& file);
  static Bytes palette_bytes(const Palette& palette);

  // The script's folder, against which the file names in the script are resolved; an absolute name
  // replaces it.
  std::filesystem::path folder_;
  // The film so far, header included, so its size is also the film position of the next command.
  Bytes out_;
  // A four-byte slot in out_ that waits for a position. The line and command are kept for the
  // error message, since the statement is long past when the slot is filled.
  struct Fixup {
    std::size_t at;
    std::string name;
    int line;
    std::string command;
  };
  std::vector<Fixup> fixups_;
  // Film positions by name, for marks and named labels alike, so the two share one set of names.
  std::map<std::string, std::size_t> marks_;
  // Complete before the first command is written, which lets a loop name a label that comes later
  // in the script.
  std::map<std::string, std::uint8_t> label_numbers_;
  int width_ = flm::kFrameWidth;    // the picture rectangle as the script goes along
  int height_ = flm::kFrameHeight;
  // The film's palette at the current point of the script, which colours=nearest matches against.
  // Commands that write a palette or an entry must update it as well.
  Palette palette_{};
};

Bytes Compiler::file_bytes(Arguments& a, const std::string& file) {
  const std::filesystem::path path = folder_ / file;
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) {
    a.fail("cannot read " + path.string() + ": " +
           (std::filesystem::exists(path, error) ? "not a regular file" : "no such file"));
  }
  std::ifstream in(path, std::ios::binary);
  Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.eof() && in.fail()) a.fail("cannot read " + path.string() + ": read error");
  return bytes;
}

IndexedPicture Compiler::load_picture(Arguments& a, const std::string& file) {
  auto picture = read_picture_file(folder_ / file);
  if (!picture) a.fail(picture.error());
  return std::move(*picture);
}

Bytes Compiler::palette_bytes(const Palette& palette) {
  Bytes out;
  for (const Colour6& c : palette) {
    out.push_back(c.r);
    out.push_back(c.g);
    out.push_back(c.b);
  }
  return out;
}

// A whole palette: a picture's palette (file_key=), 768 bytes (data_key=) or black, and then the
// entries given as N=r,g,b.
Palette Compiler::palette(Arguments& a, const char* file_key, const char* data_key, const Palette& fallback) {
  // Later sources win: the fallback is replaced by a file or data, and single entries are then
  // laid over the result.
  Palette out = fallback;
  const auto file = a.text(file_key);
  if (file && a.has(data_key)) a.fail(std::string(file_key) + "= and " + data_key + "= exclude each other");
  if (file) {
    out = six_bit(load_picture(a, *file));
  } else if (a.has(data_key)) {
    const Bytes data = a.hex(data_key);
    if (data.size() != flm::kPaletteBytes) a.fail(std::string(data_key) + "= is not 768 bytes");
    // These bytes are copied unscaled, unlike a picture file's colours, which six_bit brings down
    // from 8 bits.
    for (int i = 0; i < 256; ++i) out[i] = {data[3 * i], data[3 * i + 1], data[3 * i + 2]};
  }
  for (const auto& [index, colour] : a.entries()) out[index] = colour;
  return out;
}

// Gives one byte for each palette index, 1 where the index is listed: 0-15,255 sets 17 of the 256.
// Without mask= the result is empty and the command's body simply ends earlier.
Bytes Compiler::mask(Arguments& a) {
  const auto list = a.text("mask");
  if (!list) return {};
  Bytes out(256, 0);
  std::size_t start = 0;
  // The test includes the end of the text, so an empty list or a trailing comma yields one more
  // empty part, which parse_number rejects.
  while (start <= list->size()) {
    std::size_t comma = list->find(',', start);
    if (comma == std::string::npos) comma = list->size();
    const std::string part = list->substr(start, comma - start);
    const std::size_t dash = part.find('-');
    const long first = a.parse_number("mask", part.substr(0, dash), 0, 255);
    const long last = dash == std::string::npos ? first : a.parse_number("mask", part.substr(dash + 1), 0, 255);
    if (last < first) a.fail("mask=" + *list + " has a range that runs backwards");
    for (long i = first; i <= last; ++i) out[i] = 1;
    start = comma + 1;
  }
  return out;
}

// Builds picture data in one of two ways: data= is stored as given with a stated encoding, while
// file= is loaded, checked against the rectangle, optionally recoloured and then encoded.
Picture Compiler::picture(Arguments& a) {
  const auto encoding_word = a.text("encoding").value_or("auto");
  // Stays empty both for auto and for a word the table lacks; the checks below tell the two apart
  // by the word itself.
  std::optional<std::uint8_t> encoding;
  for (const EncodingName& e : kEncodings) {
    if (e.name == encoding_word) encoding = e.code;
  }
  const auto file = a.text("file");
  if (file && a.has("data")) a.fail("file= and data= exclude each other");
  if (!file) {
    if (!a.has("data")) a.fail("file= is missing");
    // Data as it stands, in any encoding byte (a number for those the player does not know).
    if (!encoding && encoding_word != "auto") encoding = static_cast<std::uint8_t>(a.parse_number("encoding", encoding_word, 0, 255));
    // With data= there are no pixels to try the encodings on, so auto cannot be settled.
    if (!encoding) a.fail("data= needs an encoding=");
    Picture out;
    out.encoding = *encoding;
    out.data = a.hex("data");
    return out;
  }
  if (!encoding && encoding_word != "auto") a.fail("encoding=" + encoding_word + " is not one of auto, raw, pixels, runs, literals");
  IndexedPicture source = load_picture(a, *file);
  // Pixel lists count pixels in 16 bits; no picture the frame holds is larger.
  if (source.pixels.size() > 0x10000) a.fail(*file + " has more pixels than a film picture holds (65536)");
  // The picture commands store no width or height of their own, so the file has to match the
  // rectangle last set by film, area or rectangle.
  if (source.width != width_ || source.height != height_) {
    a.fail(*file + " is " + std::to_string(source.width) + " x " + std::to_string(source.height) +
           ", the picture rectangle is " + std::to_string(width_) + " x " + std::to_string(height_));
  }
  const std::string colours = a.text("colours").value_or("index");
  if (colours == "nearest") {
    // Each colour of the picture becomes the closest entry of the film's palette as it stands.
    std::array<std::uint8_t, 256> map{};
    // Builds a table from the file's colour indices to the film's, so that the search runs once
    // per index and not once per pixel.
    for (int i = 0; i < 256; ++i) {
      const Rgb c = source.palette[i];
      long best = -1;
      for (int j = 0; j < 256; ++j) {
        // The film's 0..63 values are scaled by 4 to compare with 8-bit ones. White at 255 against
        // 63 * 4 = 252 is off by 3 in each part, a distance of 27.
        const long dr = c.r - palette_[j].r * 4, dg = c.g - palette_[j].g * 4, db = c.b - palette_[j].b * 4;
        const long distance = dr * dr + dg * dg + db * db;
        // The strict comparison keeps the lowest index when several entries are equally close.
        if (best < 0 || distance < best) {
          best = distance;
          map[i] = static_cast<std::uint8_t>(j);
        }
      }
    }
    for (std::uint8_t& p : source.pixels) p = map[p];
  } else if (colours != "index") {
    a.fail("colours=" + colours + " is not one of index, nearest");
  }
  // One flag per pixel, set where the pixel equals the picture beneath or has the transparent
  // colour. It stays empty when neither is asked for, and just the pixel list encoder receives it.
  std::vector<bool> keep;
  if (const auto over = a.text("over")) {
    const IndexedPicture under = load_picture(a, *over);
    if (under.width != source.width || under.height != source.height) a.fail(*over + " is not the size of " + *file);
    keep.resize(source.pixels.size());
    for (std::size_t i = 0; i < keep.size(); ++i) keep[i] = under.pixels[i] == source.pixels[i];
  }
  if (a.has("transparent")) {
    // The other encodings are given the whole picture and have no place for left-out pixels. An
    // encoding left to auto is refused too, as it is still empty here.
    if (encoding != flm::kEncodingPixelList) a.fail("transparent= needs encoding=pixels");
    if (!keep.empty()) a.fail("over= and transparent= exclude each other");
    const auto colour = static_cast<std::uint8_t>(a.number("transparent", 0, 255));
    keep.resize(source.pixels.size());
    for (std::size_t i = 0; i < keep.size(); ++i) keep[i] = source.pixels[i] == colour;
  }
  const auto encode = [&](std::uint8_t code) -> Bytes {
    switch (code) {
      case flm::kEncodingRaw: return encode_raw(source.pixels);
      case flm::kEncodingRuns: return encode_runs(source.pixels);
      case flm::kEncodingLiterals: return encode_literals(source.pixels);
      default: return encode_pixel_list(source.pixels, keep);
    }
  };
  Picture out;
  out.own_palette = six_bit(source);
  if (encoding) {
    out.encoding = *encoding;
    out.data = encode(*encoding);
  } else {
    // Tries each encoding in the table and keeps the shortest result. Encoding 0 stands for
    // nothing chosen yet, so the first result is taken whatever its size; on a tie the earlier one
    // stays.
    for (const EncodingName& e : kEncodings) {
      Bytes data = encode(e.code);
      if (out.encoding == 0 || data.size() < out.data.size()) {
        out.encoding = e.code;
        out.data = std::move(data);
      }
    }
  }
  // Checked after the choice, so with auto this fails only when even the shortest encoding is too
  // long.
  if (out.data.size() > kLargestBody) {
    a.fail(*file + " takes " + std::to_string(out.data.size()) + " bytes in that encoding, more than a picture holds (65535)");
  }
  return out;
}

void Compiler::emit(Arguments& a, std::uint8_t code, std::size_t natural_w, const Bytes& body) {
  const flm::Layout layout = flm::layout_of(code);
  // For these kinds of body W need not be the length, so word= may replace it. For the others
  // word= is never read, and finish then reports it as unknown.
  const bool w_is_free = layout.body == flm::Body::none || layout.body == flm::Body::fixed ||
                         layout.body == flm::Body::transition || layout.body == flm::Body::picture_palette;
  // Bodies with a free W may be longer than W can say. A picture of 65000 bytes with its palette
  // makes a body of 1 + 2 + 65000 + 768 = 65771 bytes, and W becomes 65535; the picture's length
  // stands in the body itself.
  std::size_t w = std::min(natural_w, kLargestBody);
  if (w_is_free) {
    w = static_cast<std::size_t>(a.number("word", 0, 0xFFFF, static_cast<long>(w)));
  } else if (natural_w > kLargestBody) {
    a.fail("the body takes " + std::to_string(natural_w) + " bytes, more than a command holds (65535)");
  }
  out_.push_back(code);
  put16(out_, w);
  append(out_, body);
}

// Must be called before emit: the slot's place is worked out from out_ while it still ends where
// the command will begin. The line and command name are filled in by compile.
void Compiler::target(const std::string& word, std::size_t at_in_body) {
  fixups_.push_back({out_.size() + flm::kCommandHeadBytes + at_in_body, word, 0, ""});
}

void Compiler::define_mark(Arguments& a, const std::string& name, std::size_t position) {
  if (!marks_.emplace(name, position).second) a.fail("\"" + name + "\" is defined twice");
}

// A number is accepted whether or not the script defines that label; a name must belong to a label
// somewhere in the script.
std::uint8_t Compiler::label_number(Arguments& a, const std::string& word) {
  if (is_number_word(word)) return static_cast<std::uint8_t>(a.parse_number("label", word, 0, flm::kLabels - 1));
  const auto found = label_numbers_.find(word);
  if (found == label_numbers_.end()) a.fail("label \"" + word + "\" is not defined");
  return found->second;
}

// Gives named labels the lowest numbers the script does not use itself. The first pass collects
// the explicit numbers: with the labels a, 0 and b, a becomes 1 and b becomes 2.
void Compiler::assign_label_numbers(const std::vector<Statement>& statements) {
  std::set<int> taken;
  for (const Statement& s : statements) {
    // The length limit keeps std::stoi within range; a longer number is reported when its label
    // command is compiled.
    if (s.name == "label" && !s.words.empty() && is_number_word(s.words[0]) && s.words[0].size() <= 3) {
      taken.insert(std::stoi(s.words[0]));
    }
  }
  int next = 0;
  for (const Statement& s : statements) {
    // A repeated name keeps its first number here; define_mark reports the repetition later.
    if (s.name != "label" || s.words.empty() || is_number_word(s.words[0]) || label_numbers_.count(s.words[0])) continue;
    while (taken.count(next)) ++next;
    if (next >= flm::kLabels) throw LineError(s.line, "label: more than 64 loop labels");
    label_numbers_[s.words[0]] = static_cast<std::uint8_t>(next);
    taken.insert(next);
  }
}

// Order matters here: label numbers come first, then the header, then the commands, and the jump
// positions last, when every mark is known.
Bytes Compiler::compile(const std::vector<Statement>& statements) {
  assign_label_numbers(statements);
  Bytes header(flm::kHeaderBytes, 0);
  std::copy_n(flm::kSignature, flm::kSignatureBytes, header.begin());
  std::size_t first = 0;
  if (!statements.empty() && statements[0].name == "film") {
    Arguments a(statements[0]);
    a.words(0);
    width_ = static_cast<int>(a.number("width", 0, 0xFFFF, flm::kFrameWidth));
    height_ = static_cast<int>(a.number("height", 0, 0xFFFF, flm::kFrameHeight));
    if (a.has("header")) {
      const Bytes rest = a.hex("header");
      // header= supplies what follows the signature, width and height, from offset 10 to the end.
      // Without it those bytes stay zero.
      if (rest.size() != flm::kHeaderBytes - 10) a.fail("header= is not 33 bytes");
      std::copy(rest.begin(), rest.end(), header.begin() + 10);
    }
    a.finish();
    first = 1;
  }
  (void)base::put_le16(header, 6, static_cast<std::uint16_t>(width_));
  (void)base::put_le16(header, 8, static_cast<std::uint16_t>(height_));
  // The header goes in before any command, so that offsets in out_ are film positions from the
  // start.
  out_ = header;
  for (std::size_t i = first; i < statements.size(); ++i) {
    const Statement& s = statements[i];
    Arguments a(s);
    if (!s.mark.empty()) {
      if (!s.words.empty() || !s.named.empty()) throw LineError(s.line, "a mark stands alone on its line");
      // A mark writes nothing; it stands for the position of the next command.
      define_mark(a, s.mark, out_.size());
      continue;
    }
    // A statement may add fixups without knowing its line, so those added since this count are
    // completed after it returns.
    const std::size_t fixups_before = fixups_.size();
    statement(s, a);
    // Only these take a word without a name: the label or the place to go.
    static const std::set<std::string> kPositional = {"label", "loop", "jump", "call", "branch-key"};
    // Checked after the statement has run; the five commands in the set apply their own limit of
    // one word.
    if (!kPositional.count(s.name)) a.words(0);
    for (std::size_t f = fixups_before; f < fixups_.size(); ++f) {
      fixups_[f].line = s.line;
      fixups_[f].command = s.name;
    }
    // Comes after everything the command reads, since an argument not yet read would be reported
    // as unknown.
    a.finish();
  }
  for (const Fixup& f : fixups_) {
    std::uint32_t position = 0;
    if (is_number_word(f.name)) {
      // The length test comes first because std::stoull throws on a number too large for it. The
      // highest position accepted is 4294967295.
      if (f.name.size() > 10 || std::stoull(f.name) > 0xFFFFFFFFull) {
        throw LineError(f.line, f.command + ": " + f.name + " is past any film position");
      }
      position = static_cast<std::uint32_t>(std::stoull(f.name));
    } else {
      const auto found = marks_.find(f.name);
      if (found == marks_.end()) throw LineError(f.line, f.command + ": \"" + f.name + "\" is not defined");
      position = static_cast<std::uint32_t>(found->second);
    }
    (void)base::put_le32(out_, f.at, position);
  }
  return out_;
}

// A named direction is stored as its place in kDirections plus one; a number is stored unchanged,
// whatever byte it is.
std::uint8_t direction(Arguments& a) {
  const std::string word = a.required_text("direction");
  if (const auto i = index_of(kDirections, word)) return static_cast<std::uint8_t>(*i + 1);
  if (is_number_word(word)) return static_cast<std::uint8_t>(a.parse_number("direction", word, 0, 255));
  a.fail("direction=" + word + " is not one of right, left, below, above");
}

// Without key= any key counts. Names are tried first, so a plain decimal is refused unless
// key_by_name knows it.
std::uint16_t key(Arguments& a) {
  const std::string word = a.text("key").value_or("any");
  if (const auto code = key_by_name(word)) return *code;
  if (word.size() > 2 && word[0] == '0' && word[1] == 'x') return static_cast<std::uint16_t>(a.parse_number("key", word, 0, 0xFFFF));
  a.fail("key=" + word + " is not a key name or a 0x code");
}

// Compiles one statement: reads its arguments, builds the body and appends the command. Reading
// also marks the arguments as used, so each branch has to read all it accepts before compile calls
// finish.
void Compiler::statement(const Statement& s, Arguments& a) {
  const std::string& name = s.name;
  for (const PlainCommand& plain : kPlainCommands) {
    if (plain.name == name) {
      return emit(a, plain.code, 0, {});
    }
  }
  if (name == "film") a.fail("must be the first line of the script");
  // Changes the size that later pictures are checked against without writing anything to the film.
  if (name == "area") {
    width_ = static_cast<int>(a.number("w", 0, 0xFFFF));
    height_ = static_cast<int>(a.number("h", 0, 0xFFFF));
    return;
  }
  // Writes the command without emit, so neither the code's layout nor the body's length is checked
  // against W. The word defaults to the body's length, held at 65535.
  if (name == "raw") {
    const auto code = static_cast<std::uint8_t>(a.number("code", 0, 255));
    const Bytes body = a.has("data") ? a.hex("data") : Bytes{};
    out_.push_back(code);
    put16(out_, static_cast<std::size_t>(a.number("word", 0, 0xFFFF, static_cast<long>(std::min(body.size(), kLargestBody)))));
    return append(out_, body);
  }
  if (name == "bytes") {
    // Goes into the film bare, with no code or word before it.
    return append(out_, a.hex("data"));
  }
  if (name == "skip") {
    const long code = a.number("code", 0, 255, flm::kSkip);
    if (code != flm::kSkip && code != flm::kSkip2 && code != flm::kSkip3) a.fail("code= is one of 2, 37, 39");
    const Bytes body = a.has("data") ? a.hex("data") : Bytes{};
    return emit(a, static_cast<std::uint8_t>(code), body.size(), body);
  }
  if (name == "palette" || name == "fade-in") {
    // Kept as well as written, so that later pictures with colours=nearest match the new colours.
    palette_ = palette(a, "file", "data");
    const Bytes body = palette_bytes(palette_);
    return emit(a, name == "palette" ? flm::kSetPalette : flm::kFadeIn, body.size(), body);
  }
  if (name == "fill") {
    return emit(a, flm::kFill, 1, {static_cast<std::uint8_t>(a.number("colour", 0, 255))});
  }
  if (name == "push" || name == "cover" || name == "wipe") {
    Bytes body;
    if (name == "wipe") {
      const std::string mode = a.required_text("mode");
      const auto i = index_of(kWipeModes, mode);
      if (!i && !is_number_word(mode)) a.fail("mode=" + mode + " is not a wipe mode (see the film script page)");
      body.push_back(static_cast<std::uint8_t>(i ? *i : a.parse_number("mode", mode, 0, 255)));
    } else {
      body.push_back(direction(a));
    }
    // The body is the mode or direction, the encoding, the data's length in two bytes and the
    // data, so 1000 bytes of picture make a body of 1004.
    const Picture p = picture(a);
    body.push_back(p.encoding);
    put16(body, p.data.size());
    append(body, p.data);
    const std::uint8_t code = name == "push" ? flm::kPush : name == "cover" ? flm::kCover : flm::kWipe;
    return emit(a, code, body.size(), body);
  }
  if (name == "rotate-down" || name == "rotate-up") {
    Bytes body;
    const auto count = a.text("count");
    // The count is compared as text first; anything but forever, a missing count included, goes to
    // number, which reports it.
    put16(body, count == "forever" ? kForever : a.number("count", 0, 0xFFFF));
    body.push_back(static_cast<std::uint8_t>(a.number("first", 0, 255)));
    body.push_back(static_cast<std::uint8_t>(a.number("last", 0, 255)));
    return emit(a, name == "rotate-down" ? flm::kRotateDown : flm::kRotateUp, body.size(), body);
  }
  if (name == "picture") {
    const Picture p = picture(a);
    // The encoding itself serves as the command code here. data= allows any byte as encoding, and
    // one outside these four would be written as some other command.
    if (p.encoding != flm::kEncodingRaw && p.encoding != flm::kEncodingPixelList && p.encoding != flm::kEncodingRuns &&
        p.encoding != flm::kEncodingLiterals) {
      a.fail("encoding=" + std::to_string(p.encoding) + " is not a picture command");
    }
    return emit(a, p.encoding, p.data.size(), p.data);
  }
  if (name == "picture-palette") {
    const Picture p = picture(a);
    // Has to follow picture(), which may match colours against the old palette and supplies the
    // file's own palette as the starting point for the new one.
    palette_ = palette(a, "palette", "palette-data", p.own_palette);
    Bytes body{p.encoding};
    put16(body, p.data.size());
    append(body, p.data);
    append(body, palette_bytes(palette_));
    return emit(a, flm::kPictureWithPalette, body.size(), body);
  }
  if (name == "song" || name == "sample") {
    const auto file = a.text("file");
    if (file && a.has("data")) a.fail("file= and data= exclude each other");
    const Bytes bytes = file ? file_bytes(a, *file) : a.hex("data");
    if (name == "song") {
      if (file && (bytes.size() < 4 || std::string(bytes.begin(), bytes.begin() + 4) != "MThd")) {
        a.fail(*file + " is not a Standard MIDI File");
      }
      Bytes body = bytes;
      // The repeat byte follows the song but is not counted in W: a song of 1000 bytes gives W =
      // 1000 with 1001 bytes after it.
      body.push_back(static_cast<std::uint8_t>(a.number("repeat", 0, 255, 0)));
      if (bytes.size() > kLargestBody) a.fail("the song takes " + std::to_string(bytes.size()) + " bytes, more than a command holds (65535)");
      return emit(a, flm::kSong, bytes.size(), body);
    }
    if (file && (bytes.size() < 12 || std::string(bytes.begin(), bytes.begin() + 4) != "RIFF" ||
                 std::string(bytes.begin() + 8, bytes.begin() + 12) != "WAVE")) {
      a.fail(*file + " is not a RIFF WAVE file");
    }
    // Large samples, and those of exactly 4 bytes, need the size word after W = 4.
    const bool sized = a.flag("sized") != 0 || bytes.size() > kLargestBody || bytes.size() == 4;
    Bytes body;
    if (sized) put32(body, static_cast<std::uint32_t>(bytes.size()));
    append(body, bytes);
    out_.push_back(flm::kSample);
    // Written without emit, because W is not the body's length in the sized form: a sample of
    // 70000 bytes gives W = 4, then the size 70000 in four bytes, then the sample.
    put16(out_, sized ? 4 : bytes.size());
    return append(out_, body);
  }
  if (name == "speed" || name == "wait" || name == "shake") {
    Bytes body;
    put16(body, a.tens_of_ms("ms"));
    return emit(a, name == "speed" ? flm::kSpeed : name == "wait" ? flm::kWait : flm::kShake, body.size(), body);
  }
  if (name == "label") {
    const auto& words = a.words(1);
    if (words.empty()) a.fail("the label's name is missing");
    const std::uint8_t n = label_number(a, words[0]);
    emit(a, flm::kLabel, 1, {n});
    // Recorded after the command is written, so a jump to the label's name lands just behind the
    // label command. A numbered label gets no such mark and serves loops alone.
    if (!is_number_word(words[0])) define_mark(a, words[0], out_.size());
    return;
  }
  if (name == "loop") {
    const auto& words = a.words(1);
    if (words.empty()) a.fail("the label's name is missing");
    Bytes body{label_number(a, words[0])};
    const auto count = a.text("count");
    put16(body, count == "forever" ? kForever : a.number("count", 0, 0xFFFF));
    return emit(a, flm::kLoop, body.size(), body);
  }
  if (name == "fade-from" || name == "fade-to") {
    const Colour6 c = a.colour("colour", a.required_text("colour"));
    // The colour takes 3 bytes, the palette of fade-from another 768 and a mask 256, so fade-from
    // has 771 or 1027 bytes and fade-to 3 or 259.
    Bytes body{c.r, c.g, c.b};
    if (name == "fade-from") {
      palette_ = palette(a, "file", "data");
      append(body, palette_bytes(palette_));
    } else {
      for (Colour6& entry : palette_) entry = c;
    }
    append(body, mask(a));
    return emit(a, name == "fade-from" ? flm::kFadeFromColour : flm::kFadeToColour, body.size(), body);
  }
  if (name == "set-entry") {
    const auto index = static_cast<std::uint8_t>(a.number("index", 0, 255));
    const Colour6 c = a.colour("colour", a.required_text("colour"));
    // Keeps the followed palette in step with the film, as colours=nearest reads it.
    palette_[index] = c;
    return emit(a, flm::kSetEntry, 4, {index, c.r, c.g, c.b});
  }
  if (name == "wait-key") {
    Bytes body;
    put16(body, key(a));
    return emit(a, flm::kWaitKey, body.size(), body);
  }
  if (name == "jump" || name == "call") {
    const auto& words = a.words(1);
    if (words.empty()) a.fail("where to is missing");
    // Registered before emit, as target requires; the four zero bytes of the body hold the place
    // until compile writes the position.
    target(words[0], 0);
    return emit(a, name == "jump" ? flm::kJump : flm::kCall, 4, {0, 0, 0, 0});
  }
  if (name == "branch-key") {
    const auto& words = a.words(1);
    if (words.empty()) a.fail("where to is missing");
    Bytes body;
    put16(body, key(a));
    // Holds the place for the position, two bytes into the body behind the key code, which is the
    // offset given to target below. With the two flags the body comes to 8 bytes.
    put32(body, 0);
    body.push_back(a.flag("forget"));
    body.push_back(a.flag("call"));
    target(words[0], 2);
    return emit(a, flm::kBranchKey, body.size(), body);
  }
  if (name == "cd-play") {
    return emit(a, flm::kCdPlay, 1, {static_cast<std::uint8_t>(a.number("track", 0, 255))});
  }
  if (name == "rectangle") {
    Bytes body;
    // The corner defaults to 0,0, but the size must be given. Only the size is remembered, since
    // pictures are checked by size and not by place.
    const long x = a.number("x", 0, 0xFFFF, 0), y = a.number("y", 0, 0xFFFF, 0);
    const long w = a.number("w", 0, 0xFFFF), h = a.number("h", 0, 0xFFFF);
    for (long v : {x, y, w, h}) put16(body, static_cast<std::size_t>(v));
    width_ = static_cast<int>(w);
    height_ = static_cast<int>(h);
    return emit(a, flm::kRectangle, body.size(), body);
  }
  // Reached when no branch above knew the name.
  throw LineError(s.line, "unknown command \"" + name + "\"");
}

}  // namespace

// Puts the script's path and the line number before a message, whether splitting or compiling
// failed. Only LineError is caught, so other exceptions, such as running out of memory, pass
// through to the caller.
base::Expected<std::vector<std::uint8_t>, std::string> compile_script(const std::string& text,
                                                                      const std::filesystem::path& script_path) {
  const std::string where = script_path.string() + ":";
  auto statements = split_script(text);
  if (!statements) {
    return base::unexpected(where + std::to_string(statements.error().line) + ": " + statements.error().message);
  }
  try {
    Compiler compiler(script_path.parent_path());
    return compiler.compile(*statements);
  } catch (const LineError& error) {
    return base::unexpected(where + std::to_string(error.line) + ": " + error.what());
  }
}

}  // namespace orv::flmc
