#include "wavetable/wtb_reader.h"

#include <array>
#include <cstring>
#include <utility>

namespace orv::seqlib::wavetable {

namespace {

constexpr char kSignature[] = "Z&QWTB";
constexpr std::size_t kSignatureBytes = 6;
constexpr std::size_t kFirstEntryPointerAt = 266;

std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t le32(const std::uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

struct SampleHolder {
  TWaveSample* sample = nullptr;
  ~SampleHolder() { TSampleCollection::FreeSample(sample); }
  TWaveSample* release() { return std::exchange(sample, nullptr); }
};

LoadResult failed(LoadError error) { return {error, nullptr}; }

}  // namespace

LoadResult load(Source& source, const Needs& needs, std::uint64_t free_bytes) {
  std::array<std::uint8_t, kHeaderBytes> header{};
  if (!source.read(header.data(), header.size())) return failed(LoadError::read_fault);
  if (std::memcmp(header.data(), kSignature, kSignatureBytes) != 0 || le16(&header[6]) > kMaxHeaderValue) {
    return failed(LoadError::unknown_format);
  }
  const std::uint16_t count = le16(&header[8]);
  if (count > 0) {
    // The header points at a value that points at the first entry.
    std::uint8_t pointer[4];
    if (!source.seek(le32(&header[kFirstEntryPointerAt])) || !source.read(pointer, 4) || !source.seek(le32(pointer))) {
      return failed(LoadError::read_fault);
    }
  }

  auto samples = std::make_unique<TSampleCollection>();
  for (int k = 0; k < count; ++k) {
    if (free_bytes < kEntryMemoryReserve) return failed(LoadError::no_memory);
    std::uint8_t fixed[kEntryFixedBytes];
    if (!source.read(fixed, sizeof fixed)) return failed(LoadError::read_fault);

    SampleHolder holder;
    holder.sample = static_cast<TWaveSample*>(global_block::allocate(sizeof(TWaveSample)));
    if (holder.sample == nullptr) return failed(LoadError::no_memory);
    TWaveSample& s = *holder.sample;
    s.SampleRate = le32(&fixed[0]);
    s.RootKey = fixed[4];
    s.LoopStart = le16(&fixed[5]);
    s.LoopEnd = le16(&fixed[7]);
    s.Length = 0;  // until the data is in: a failure then frees no data
    s.NameLength = fixed[11];
    s.Name = nullptr;
    s.Data = nullptr;
    const std::uint16_t length = le16(&fixed[9]);

    s.Name = static_cast<char*>(global_block::allocate(s.NameLength + 1u));
    if (s.Name == nullptr) return failed(LoadError::no_memory);
    if (!source.read(reinterpret_cast<std::uint8_t*>(s.Name), s.NameLength)) return failed(LoadError::read_fault);
    s.Name[s.NameLength] = '\0';

    std::uint64_t taken = sizeof(TWaveSample) + s.NameLength + 1u;
    if (length != 0 && k < kInstruments && needs.test(static_cast<std::size_t>(k))) {
      s.Data = static_cast<BYTE*>(global_block::allocate(length));
      if (s.Data == nullptr) return failed(LoadError::no_memory);
      s.Length = length;
      if (!source.read(s.Data, length)) return failed(LoadError::read_fault);
      taken += length;
    } else if (!source.skip(length)) {
      return failed(LoadError::read_fault);
    }
    free_bytes = free_bytes > taken ? free_bytes - taken : 0;
    samples->Add(holder.release());
  }
  return {LoadError::none, std::move(samples)};
}

}  // namespace orv::seqlib::wavetable
