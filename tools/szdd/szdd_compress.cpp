// LZSS as the SZDD expander reads it: a flag byte for the next eight items (bit set: a literal),
// a match as two bytes, window position low eight bits, then the position's high four bits over
// the length - 3. Positions are window positions, where input byte i went to (4080 + i) mod 4096.
// Matches are found through hash chains over three-byte prefixes and stay within data already
// written, never reaching back into the window's initial blanks.
#include <szdd/compress.h>

#include <array>
#include <limits>

namespace orv::szdd {

namespace {

constexpr std::uint8_t kSignature[] = {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33};
constexpr std::size_t kWindowSize = 4096;
constexpr std::size_t kWindowMask = kWindowSize - 1;
constexpr std::size_t kStart = kWindowSize - 16;
constexpr std::size_t kMinMatch = 3;
constexpr std::size_t kMaxMatch = 18;
// A match may reach back a whole window: the expander copies byte by byte, reading each byte
// before it writes the one that replaces it.
constexpr std::size_t kMaxDistance = kWindowSize;
constexpr std::size_t kHashBits = 14;
constexpr std::size_t kNoPosition = std::numeric_limits<std::size_t>::max();
constexpr int kMaxChain = 192;

std::size_t hash3(const std::uint8_t* p) {
  const std::uint32_t v = static_cast<std::uint32_t>(p[0]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[2];
  return (v * 2654435761u) >> (32 - kHashBits);
}

class Matcher {
 public:
  explicit Matcher(base::Bytes data) : data_(data), head_(std::size_t{1} << kHashBits, kNoPosition),
                                       previous_(kWindowSize, kNoPosition) {}

  // Enters position i (which needs three bytes ahead) into the chains.
  void insert(std::size_t i) {
    if (i + kMinMatch > data_.size()) return;
    const std::size_t h = hash3(&data_[i]);
    previous_[i & kWindowMask] = head_[h];
    head_[h] = i;
  }

  struct Match {
    std::size_t length = 0;
    std::size_t from = 0;
  };
  Match longest(std::size_t i) const {
    Match best;
    if (i + kMinMatch > data_.size()) return best;
    const std::size_t limit = std::min(kMaxMatch, data_.size() - i);
    std::size_t candidate = head_[hash3(&data_[i])];
    for (int steps = 0; candidate != kNoPosition && steps < kMaxChain; ++steps) {
      if (candidate >= i || i - candidate > kMaxDistance) break;
      std::size_t length = 0;
      while (length < limit && data_[candidate + length] == data_[i + length]) ++length;
      if (length > best.length) {
        best = {length, candidate};
        if (length == limit) break;
      }
      const std::size_t next = previous_[candidate & kWindowMask];
      if (next != kNoPosition && next >= candidate) break;  // the slot was reused: the chain ends
      candidate = next;
    }
    return best;
  }

 private:
  base::Bytes data_;
  std::vector<std::size_t> head_;
  std::vector<std::size_t> previous_;
};

}  // namespace

std::vector<std::uint8_t> compress(base::Bytes data, char missing_char) {
  if (data.size() > std::numeric_limits<std::uint32_t>::max()) return {};
  std::vector<std::uint8_t> out(std::begin(kSignature), std::end(kSignature));
  const auto length = static_cast<std::uint32_t>(data.size());
  out.push_back('A');
  out.push_back(static_cast<std::uint8_t>(missing_char));
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(length >> shift));

  Matcher matcher(data);
  std::size_t flag_at = 0;
  int items = 8;
  auto start_item = [&] {
    if (items == 8) {
      flag_at = out.size();
      out.push_back(0);
      items = 0;
    }
  };
  std::size_t i = 0;
  while (i < data.size()) {
    const Matcher::Match match = matcher.longest(i);
    start_item();
    if (match.length >= kMinMatch) {
      const std::size_t position = (kStart + match.from) & kWindowMask;
      out.push_back(static_cast<std::uint8_t>(position));
      out.push_back(static_cast<std::uint8_t>((position >> 4 & 0xF0) | (match.length - kMinMatch)));
      for (std::size_t k = 0; k < match.length; ++k) matcher.insert(i + k);
      i += match.length;
    } else {
      out[flag_at] |= static_cast<std::uint8_t>(1u << items);
      out.push_back(data[i]);
      matcher.insert(i);
      ++i;
    }
    ++items;
  }
  return out;
}

CompressedName compressed_name(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  const bool has_extension = dot != std::string_view::npos && dot > 0;
  if (has_extension && name.size() - dot - 1 == 3) {
    return {std::string(name.substr(0, name.size() - 1)) + "_", name.back()};
  }
  return {std::string(name) + (has_extension ? "_" : "._"), 0};
}

}  // namespace orv::szdd
