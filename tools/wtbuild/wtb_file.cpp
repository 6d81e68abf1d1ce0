#include "wtb_file.h"

#include <algorithm>
#include <cstring>

namespace wtb {

namespace {

constexpr char kSignature[] = "Z&QWTB";
constexpr std::size_t kHeaderBytes = 270;
constexpr std::size_t kPointerAt = 266;
// The value at offset 6 may not exceed 256: this writer stores how many instrument numbers exist.
constexpr std::uint16_t kHeaderValue = 256;

void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  bool seek(std::size_t pos) {
    if (pos > bytes_.size()) return false;
    pos_ = pos;
    return true;
  }
  bool u8(std::uint8_t& v) {
    if (bytes_.size() - pos_ < 1) return false;
    v = bytes_[pos_++];
    return true;
  }
  bool u16(std::uint16_t& v) {
    if (bytes_.size() - pos_ < 2) return false;
    v = static_cast<std::uint16_t>(bytes_[pos_] | (bytes_[pos_ + 1] << 8));
    pos_ += 2;
    return true;
  }
  bool u32(std::uint32_t& v) {
    std::uint16_t lo = 0, hi = 0;
    if (bytes_.size() - pos_ < 4 || !u16(lo) || !u16(hi)) return false;
    v = lo | (static_cast<std::uint32_t>(hi) << 16);
    return true;
  }
  bool take(std::size_t count, std::span<const std::uint8_t>& out) {
    if (bytes_.size() - pos_ < count) return false;
    out = bytes_.subspan(pos_, count);
    pos_ += count;
    return true;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
};

}  // namespace

std::vector<std::uint8_t> write(std::span<const Instrument> instruments) {
  std::vector<std::uint8_t> out(kSignature, kSignature + 6);
  put16(out, kHeaderValue);
  put16(out, static_cast<std::uint32_t>(std::min<std::size_t>(instruments.size(), 0xFFFF)));
  out.resize(kPointerAt, 0);
  put32(out, kHeaderBytes);      // where the pointer to the first entry is
  put32(out, kHeaderBytes + 4);  // the first entry, right after it
  for (const Instrument& ins : instruments) {
    const std::size_t name_bytes = std::min(ins.name.size(), kMaxNameBytes);
    const std::size_t data_bytes = std::min(ins.data.size(), kMaxSampleBytes);
    put32(out, ins.sample_rate_hz);
    out.push_back(ins.root_key);
    put16(out, ins.loop_start);
    put16(out, ins.loop_end);
    put16(out, static_cast<std::uint32_t>(data_bytes));
    out.push_back(static_cast<std::uint8_t>(name_bytes));
    out.insert(out.end(), ins.name.begin(), ins.name.begin() + static_cast<long>(name_bytes));
    out.insert(out.end(), ins.data.begin(), ins.data.begin() + static_cast<long>(data_bytes));
  }
  return out;
}

std::optional<Listing> read(std::span<const std::uint8_t> image, std::string& error) {
  Reader r(image);
  std::span<const std::uint8_t> signature;
  Listing listing;
  std::uint16_t count = 0;
  if (!r.take(6, signature) || std::memcmp(signature.data(), kSignature, 6) != 0 || !r.u16(listing.header_value) ||
      !r.u16(count) || image.size() < kHeaderBytes) {
    error = "not a wavetable file (no Z&QWTB header)";
    return std::nullopt;
  }
  if (listing.header_value > 256) {
    error = "unknown wavetable format (header value " + std::to_string(listing.header_value) + " above 256)";
    return std::nullopt;
  }
  std::uint32_t pointer = 0, first = 0;
  if (count > 0 && (!r.seek(kPointerAt) || !r.u32(pointer) || !r.seek(pointer) || !r.u32(first) || !r.seek(first))) {
    error = "the pointer to the first entry lies outside the file";
    return std::nullopt;
  }
  for (int k = 0; k < count; ++k) {
    Instrument ins;
    std::uint16_t length = 0;
    std::uint8_t name_length = 0;
    std::span<const std::uint8_t> name, data;
    if (!r.u32(ins.sample_rate_hz) || !r.u8(ins.root_key) || !r.u16(ins.loop_start) || !r.u16(ins.loop_end) ||
        !r.u16(length) || !r.u8(name_length) || !r.take(name_length, name) || !r.take(length, data)) {
      error = "entry " + std::to_string(k) + " is cut short";
      return std::nullopt;
    }
    ins.name.assign(name.begin(), name.end());
    ins.data.assign(data.begin(), data.end());
    listing.entries.push_back(std::move(ins));
  }
  return listing;
}

}  // namespace wtb
