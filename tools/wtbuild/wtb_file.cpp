#include "wtb_file.h"

#include <base/byte_writer.h>

#include <algorithm>

namespace wtb {

namespace {

constexpr std::size_t kHeaderBytes = 270;
constexpr std::size_t kPointerAt = 266;
// The value at offset 6 may not exceed 256: this writer stores how many instrument numbers exist.
constexpr std::uint16_t kHeaderValue = 256;

}  // namespace

std::vector<std::uint8_t> write(std::span<const Instrument> instruments) {
  orv::base::ByteWriter out;
  out.text("Z&QWTB");
  out.u16le(kHeaderValue);
  out.u16le(static_cast<std::uint16_t>(std::min<std::size_t>(instruments.size(), 0xFFFF)));
  out.zeros(kPointerAt - out.size());
  out.u32le(kHeaderBytes);      // where the pointer to the first entry is
  out.u32le(kHeaderBytes + 4);  // the first entry, right after it
  for (const Instrument& ins : instruments) {
    const std::size_t name_bytes = std::min(ins.name.size(), kMaxNameBytes);
    const std::size_t data_bytes = std::min(ins.data.size(), kMaxSampleBytes);
    out.u32le(ins.sample_rate_hz);
    out.u8(ins.root_key);
    out.u16le(ins.loop_start);
    out.u16le(ins.loop_end);
    out.u16le(static_cast<std::uint16_t>(data_bytes));
    out.u8(static_cast<std::uint8_t>(name_bytes));
    out.text(std::string_view(ins.name).substr(0, name_bytes));
    out.bytes(std::span(ins.data).first(data_bytes));
  }
  return std::move(out).take();
}

}  // namespace wtb
