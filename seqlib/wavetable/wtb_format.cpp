/*
 * Parses the wavetable layout from any Source, strictly forwards once the first entry is found.
 * read_file_header() leaves the source at that entry, and read_entry_header() then takes one fixed
 * part at a time. The caller must consume the name and the sample bytes before asking for the next
 * entry, as list() does. Errors come back as values, which describe() turns into text for a user.
 */
#include "wavetable/wtb_format.h"

#include <base/byte_reader.h>

#include <array>

namespace orv::seqlib::wavetable {

namespace {
// The last four bytes of the 270-byte header.
constexpr std::size_t kFirstEntryPointerAt = 266;
}  // namespace

base::Expected<FileHeader, FormatError> read_file_header(Source& source) {
  std::array<std::uint8_t, kHeaderBytes> bytes{};
  if (!source.read(bytes.data(), bytes.size())) return base::unexpected(FormatError::short_header);
  base::ByteReader in(bytes);
  FileHeader header;
  const bool signed_ = in.expect("Z&QWTB");
  const auto value = in.u16le();
  const auto count = in.u16le();
  if (!signed_ || !value || !count) return base::unexpected(FormatError::no_signature);
  if (*value > kMaxHeaderValue) return base::unexpected(FormatError::header_value);
  header.header_value = *value;
  header.count = *count;
  // With no entries the pointer is not followed, so its value cannot make an empty file fail.
  if (header.count > 0) {
    // The header points at a value that points at the first entry.
    std::uint8_t pointer[4];
    // Two hops: if the header holds 270 here and the four bytes at 270 hold 274, the source ends
    // up at 274.
    if (!source.seek(*base::le32_at(bytes, kFirstEntryPointerAt)) || !source.read(pointer, 4) ||
        !source.seek(base::load_le32(pointer))) {
      return base::unexpected(FormatError::bad_first_entry);
    }
  }
  return header;
}

base::Expected<EntryHeader, FormatError> read_entry_header(Source& source) {
  // 4 + 1 + 2 + 2 + 2 + 1 = 12 bytes, the sizes of the six reads below.
  std::array<std::uint8_t, kEntryFixedBytes> bytes{};
  if (!source.read(bytes.data(), bytes.size())) return base::unexpected(FormatError::cut_short);
  base::ByteReader in(bytes);
  EntryHeader entry;
  // The block is exactly the fixed part, so none of these reads can run short.
  entry.sample_rate = *in.u32le();
  entry.root_key = *in.u8();
  entry.loop_start = *in.u16le();
  entry.loop_end = *in.u16le();
  entry.length = *in.u16le();
  entry.name_length = *in.u8();
  return entry;
}

base::Expected<Listing, ListingError> list(Source& source) {
  const auto header = read_file_header(source);
  // The entry number stays -1, since the fault is in the header.
  if (!header) return base::unexpected(ListingError{header.error()});
  Listing listing;
  listing.header = *header;
  listing.entries.reserve(header->count);
  for (int k = 0; k < header->count; ++k) {
    const auto entry = read_entry_header(source);
    ListedEntry listed;
    if (entry) {
      listed.header = *entry;
      listed.name.resize(entry->name_length);
    }
    // The order follows the file: name first, then samples. A failed entry header stops the test
    // before the source is touched again.
    if (!entry || !source.read(reinterpret_cast<std::uint8_t*>(listed.name.data()), listed.name.size()) ||
        !source.skip(listed.header.length)) {
      return base::unexpected(ListingError{FormatError::cut_short, k});
    }
    listing.entries.push_back(std::move(listed));
  }
  return listing;
}

std::string describe(const ListingError& error) {
  switch (error.error) {
    case FormatError::short_header: return "not a wavetable file (shorter than the 270-byte header)";
    case FormatError::no_signature: return "not a wavetable file (no Z&QWTB header)";
    case FormatError::header_value: return "unknown wavetable format (header value above 256)";
    case FormatError::bad_first_entry: return "the pointer to the first entry lies outside the file";
    case FormatError::cut_short: return "entry " + std::to_string(error.entry) + " is cut short";
  }
  return "unreadable wavetable file";
}

}  // namespace orv::seqlib::wavetable
