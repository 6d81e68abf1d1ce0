/*
 * Turns the bytes of a CUE sheet into a CueSheet, or into an error at the first line that breaks a
 * rule. parse_cue cuts the text into lines, each line is split into words, and the first word
 * picks the branch that checks the others. FILE and TRACK append to the sheet while INDEX 01
 * completes the track added last, so the order of lines carries meaning. A flag telling whether
 * the latest track has its start ties these branches together. The files a sheet names are not
 * opened here.
 */
#include "mci/cue_sheet.h"

#include <optional>

namespace orv::mci {
namespace {

constexpr std::size_t kMaxLine = 4096;

// Changes ASCII letters only, so the result does not depend on the locale.
std::string upper(std::string s) {
  for (auto& c : s) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return s;
}

// The words of a line; a quoted word keeps its spaces. Nothing when a quote is not closed.
std::optional<std::vector<std::string>> words(const std::string& line) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t') {
      ++i;
      continue;
    }
    std::string word;
    if (line[i] == '"') {
      const auto close = line.find('"', i + 1);
      if (close == std::string::npos) return std::nullopt;
      word = line.substr(i + 1, close - i - 1);
      // The word ends at the quote even with no blank after it: "a"b gives two words. An empty
      // pair of quotes gives an empty word, which still counts.
      i = close + 1;
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t') word += line[i++];
    }
    out.push_back(std::move(word));
  }
  return out;
}

// Takes plain digits only, with no sign or blanks; leading zeros are fine. The limit of three
// digits keeps `value` from overflowing.
std::optional<int> number(const std::string& text, int max) {
  if (text.empty() || text.size() > 3) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value > max) return std::nullopt;
  return value;
}

// mm:ss:ff in sectors.
std::optional<std::uint64_t> time_of(const std::string& text) {
  const auto a = text.find(':');
  // Without a first colon `b` becomes npos too, so one test covers both.
  const auto b = a == std::string::npos ? a : text.find(':', a + 1);
  if (b == std::string::npos) return std::nullopt;
  auto m = number(text.substr(0, a), 999);
  auto s = number(text.substr(a + 1, b - a - 1), 59);
  auto f = number(text.substr(b + 1), 74);
  if (!m || !s || !f) return std::nullopt;
  // For example 02:10:30 is (2 * 60 + 10) * 75 + 30 = 9780 sectors.
  return (static_cast<std::uint64_t>(*m) * 60 + static_cast<std::uint64_t>(*s)) * 75 + static_cast<std::uint64_t>(*f);
}

}  // namespace

base::Expected<CueSheet, std::string> parse_cue(base::Bytes text) {
  if (text.size() > kMaxCueBytes) return base::unexpected(std::string("the sheet is larger than 1 MiB"));
  base::ByteReader in(text);
  // A UTF-8 byte-order mark some tools write.
  if (text.size() >= 3 && text[0] == 0xEF && text[1] == 0xBB && text[2] == 0xBF) (void)in.skip(3);
  CueSheet sheet;
  // Starts true because there is no track yet that could lack its start; otherwise the first FILE
  // would be refused.
  bool track_has_start = true;
  int line_number = 0;
  auto fail = [&](const std::string& why) {
    return base::unexpected("line " + std::to_string(line_number) + ": " + why);
  };
  while (!in.at_end()) {
    ++line_number;
    std::string line;
    while (auto c = in.u8()) {
      if (*c == '\n') break;
      // Dropping carriage returns lets sheets with CRLF line ends read like the others.
      if (*c != '\r') line += static_cast<char>(*c);
      if (line.size() > kMaxLine) return fail("line too long");
    }
    auto parts = words(line);
    if (!parts) return fail("a quote is not closed");
    if (parts->empty()) continue;
    const std::string command = upper((*parts)[0]);
    const auto& w = *parts;
    if (command == "FILE") {
      if (w.size() != 3) return fail("FILE needs a name and a type");
      if (upper(w[2]) != "BINARY") return fail("only BINARY files are read, not " + w[2]);
      // A start counts from its track's own file, so an open track must get one before the next
      // file begins.
      if (!track_has_start) return fail("track without INDEX 01");
      sheet.files.push_back(w[1]);
    } else if (command == "TRACK") {
      if (sheet.files.empty()) return fail("TRACK before FILE");
      if (w.size() != 3) return fail("TRACK needs a number and a type");
      auto n = number(w[1], kMaxTracks);
      if (!n || *n < 1) return fail("bad track number " + w[1]);
      // Gaps are allowed and the first number need not be 1: 2 then 5 passes, 5 then 5 does not.
      if (!sheet.tracks.empty() && *n <= sheet.tracks.back().number) return fail("track numbers must rise");
      if (!track_has_start) return fail("track without INDEX 01");
      CueTrack t;
      t.number = *n;
      t.file = sheet.files.size() - 1;
      // Any type but AUDIO makes a data track, without an error.
      t.audio = upper(w[2]) == "AUDIO";
      sheet.tracks.push_back(t);
      track_has_start = false;
    } else if (command == "INDEX") {
      if (sheet.tracks.empty()) return fail("INDEX before TRACK");
      if (w.size() != 3) return fail("INDEX needs a number and a time");
      auto n = number(w[1], 99);
      auto at = time_of(w[2]);
      if (!n || !at) return fail("bad INDEX");
      auto& track = sheet.tracks.back();
      // Other indexes, such as INDEX 00, must be well formed but leave no trace in the sheet.
      if (*n != 1) continue;
      if (track_has_start) return fail("two INDEX 01 in one track");
      // Within one file the tracks follow one another.
      if (sheet.tracks.size() > 1) {
        const auto& before = sheet.tracks[sheet.tracks.size() - 2];
        // Times begin anew in each file, so only tracks of the same file are compared. An equal
        // start passes.
        if (before.file == track.file && *at < before.start) return fail("INDEX 01 before the previous track's");
      }
      track.start = *at;
      track_has_start = true;
    } else if (command == "REM" || command == "TITLE" || command == "PERFORMER" || command == "SONGWRITER" ||
               command == "CATALOG" || command == "ISRC" || command == "FLAGS" || command == "PREGAP" ||
               command == "POSTGAP" || command == "CDTEXTFILE") {
      // Known but not needed: the rest of the line is not checked, apart from its quotes.
      continue;
    } else {
      return fail("unknown command " + w[0]);
    }
  }
  // The last track has no later FILE or TRACK line to catch a missing start.
  if (!track_has_start) return fail("track without INDEX 01");
  if (sheet.tracks.empty()) return base::unexpected(std::string("the sheet has no tracks"));
  return sheet;
}

}  // namespace orv::mci
