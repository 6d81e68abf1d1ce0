// Group files and PROGMAN.INI.
#include "dde/group_file.h"

#include <strings.h>

#include <base/byte_writer.h>
#include <base/output_file.h>
#include <platform/dos_path.h>
#include <platform/profile.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "kernel/kernel_internal.h"

namespace orv::dde {
namespace {

constexpr char kProfile[] = "PROGMAN.INI";
constexpr char kSection[] = "Groups";
// Offsets follow from what write_group_file puts out: signature 4, checksum 2, size 2, show state
// 2 and 12 zero bytes make 22. The item count at 32 is followed directly by the table of item
// offsets at 34.
constexpr std::size_t kNameOffsetField = 22;
constexpr std::size_t kItemCountField = 32;
constexpr std::size_t kHeaderSize = 34;
// An item record holds its position at 0 and 2, the icon index at 4, and the offsets of name,
// command and icon path at 18, 20 and 22.
constexpr std::size_t kItemSize = 24;
constexpr std::uint16_t kShowNormal = 1;
constexpr std::uint16_t kIconSize = 32;
constexpr std::uint16_t kTagStart = 0x8000;
constexpr std::uint16_t kTagDirectory = 0x8101;
constexpr std::uint16_t kTagEnd = 0xFFFF;
constexpr std::uint16_t kNoItem = 0xFFFF;
// A tag is id, item index and length, two bytes each; the length counts these six bytes too.
constexpr std::size_t kTagHeader = 6;
constexpr std::uint64_t kMaxGroupFile = 1u << 20;

// The NUL-terminated text at `offset`; nothing when it has no end inside the file.
std::optional<std::string> text_at(base::Bytes file, std::size_t offset) {
  if (offset >= file.size()) return std::nullopt;
  const auto rest = file.subspan(offset);
  const auto end = std::find(rest.begin(), rest.end(), std::uint8_t{0});
  if (end == rest.end()) return std::nullopt;
  return std::string(rest.begin(), end);
}

std::optional<ProgramItem> read_item(base::Bytes file, std::size_t offset) {
  // Comparing the offset first keeps the subtraction from wrapping around.
  if (offset > file.size() || file.size() - offset < kItemSize) return std::nullopt;
  const auto record = file.subspan(offset, kItemSize);
  ProgramItem item;
  item.icon_index = base::le16_at(record, 4).value_or(0);
  // The dereferences hold because the record is a full 24 bytes and the last field ends at 24. The
  // offsets read here count from the start of the file, not of the record.
  auto name = text_at(file, *base::le16_at(record, 18));
  auto command = text_at(file, *base::le16_at(record, 20));
  auto icon = text_at(file, *base::le16_at(record, 22));
  if (!name || !command || !icon) return std::nullopt;
  item.name = std::move(*name);
  item.command = std::move(*command);
  item.icon_path = std::move(*icon);
  return item;
}

// The tags after the group's bytes: the working directories of the items.
void read_tags(base::Bytes file, std::vector<std::optional<ProgramItem>>& items) {
  // The size field tells where the group's own bytes end and the tags begin.
  const auto size = base::le16_at(file, 6);
  if (!size || *size > file.size()) return;
  base::ByteReader tags(file.subspan(*size));
  for (;;) {
    const auto id = tags.u16le();
    const auto index = tags.u16le();
    const auto length = tags.u16le();
    // A length below six would wrap in the subtraction that follows.
    if (!id || !index || !length || *id == kTagEnd || *length < kTagHeader) return;
    // The data is taken for unknown tags as well, which is how they are skipped: the start tag of
    // length 10 passes over its 4 bytes.
    const auto data = tags.take(*length - kTagHeader);
    if (!data) return;
    // The index is a position in the offset table, so `items` must still have its empty slots
    // here.
    if (*id == kTagDirectory && *index < items.size() && items[*index] && !data->empty() && data->back() == 0) {
      items[*index]->directory.assign(data->begin(), data->end() - 1);
    }
  }
}

// Makes the 16-bit little-endian words of the first `length` bytes add up to 0 modulo 65536. Bytes
// 4 and 5 must still be zero when it runs. A sum of 0x1234 gives 0xEDCC, stored as CC ED; an odd
// last byte counts as a low byte.
void fill_checksum(std::vector<std::uint8_t>& bytes, std::size_t length) {
  std::uint16_t sum = 0;
  for (std::size_t i = 0; i < length; i += 2) {
    sum = static_cast<std::uint16_t>(sum + bytes[i] + (i + 1 < length ? bytes[i + 1] << 8 : 0));
  }
  const std::uint16_t checksum = static_cast<std::uint16_t>(0x10000 - sum);
  bytes[4] = static_cast<std::uint8_t>(checksum);
  bytes[5] = static_cast<std::uint8_t>(checksum >> 8);
}

// A missing key reads as an empty text, which the callers take as the end of the group numbers.
std::string profile_value(const char* key) {
  char buffer[1024];
  GetPrivateProfileString(kSection, key, "", buffer, sizeof buffer, kProfile);
  return buffer;
}

std::string group_key(int number) { return "GROUP" + std::to_string(number); }

std::optional<std::vector<std::uint8_t>> read_file(const std::string& dos_or_host) {
  const std::string host = dos::to_host_path(dos_or_host);
  std::error_code error;
  if (host.empty() || !std::filesystem::is_regular_file(host, error) ||
      std::filesystem::file_size(host, error) > kMaxGroupFile) {
    return std::nullopt;
  }
  std::ifstream in(host, std::ios::binary);
  if (!in) return std::nullopt;
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The Windows directory as PROGMAN.INI names files there: its DOS form when a drive covers it.
std::string windows_directory_name() {
  // The result ends in a separator in each case, so that save can append a file name directly.
  const std::string host = kernel::windows_directory_host();
  const std::string dos = dos::to_dos_path(host);
  return dos.empty() ? host + "/" : (dos.back() == '\\' ? dos : dos + "\\");
}

}  // namespace

bool same_name(std::string_view a, std::string_view b) {
  // The lengths are compared first because the views need not be NUL-terminated and strncasecmp
  // would accept a common prefix.
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// The values name files on disk, so another hash or folding would lose touch with files written
// before. Only ASCII letters are folded, and the product wraps at 32 bits.
std::uint32_t name_hash(std::string_view name) {
  std::uint32_t hash = 2166136261u;
  for (char c : name) {
    const unsigned char folded = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    hash = (hash ^ folded) * 16777619u;
  }
  return hash;
}

// Works in two passes: header, offset table and records go out with zero offsets, then each text
// is appended and its offset patched in. The texts' positions are not known before that.
std::optional<std::vector<std::uint8_t>> write_group_file(const ProgramGroup& group) {
  base::ByteWriter out;
  out.text("PMCC");
  out.u16le(0);  // checksum
  out.u16le(0);  // size of the group's bytes, before the tags
  out.u16le(kShowNormal);
  out.zeros(8 + 4);  // the normal window rectangle and the icon position: Program Manager's to choose
  out.u16le(0);      // name offset
  out.u16le(kIconSize);
  out.u16le(kIconSize);
  out.zeros(4);
  out.u16le(static_cast<std::uint16_t>(group.items.size()));
  const std::size_t table = out.size();
  out.zeros(2 * group.items.size());
  std::vector<std::size_t> records;
  for (std::size_t i = 0; i < group.items.size(); ++i) {
    records.push_back(out.size());
    // Item 7 lands in column 2 of row 1, at x = 16 + 144 = 160 and y = 16 + 64 = 80.
    out.u16le(static_cast<std::uint16_t>(16 + 72 * (i % 5)));  // laid out in rows of five
    out.u16le(static_cast<std::uint16_t>(16 + 64 * (i / 5)));
    out.u16le(static_cast<std::uint16_t>(group.items[i].icon_index));
    out.zeros(kItemSize - 6);  // no icon bits of the old kind: the desktop gets PNG icons
  }
  // Also covers the narrowing of the count and the record offsets above. The header and 26 bytes
  // per item make 65528 bytes for 2519 items; one more passes the limit and nothing is returned.
  bool fits = out.size() <= 0xFFFF;
  auto put_text = [&](std::size_t field, const std::string& text) {
    fits = fits && out.size() <= 0xFFFF && out.patch_u16le(field, static_cast<std::uint16_t>(out.size()));
    out.text(text);
    out.u8(0);
  };
  put_text(kNameOffsetField, group.name);
  for (std::size_t i = 0; i < group.items.size(); ++i) {
    fits = fits && out.patch_u16le(table + 2 * i, static_cast<std::uint16_t>(records[i]));
    put_text(records[i] + 18, group.items[i].name);
    put_text(records[i] + 20, group.items[i].command);
    put_text(records[i] + 22, group.items[i].icon_path);
  }
  // Taken before the tags are added: both the size field and the checksum cover the group's own
  // bytes only.
  const std::size_t length = out.size();
  if (!fits || length > 0xFFFF || !out.patch_u16le(6, static_cast<std::uint16_t>(length))) return std::nullopt;
  out.u16le(kTagStart);
  out.u16le(kNoItem);
  out.u16le(kTagHeader + 4);
  out.text("PMCC");
  for (std::size_t i = 0; i < group.items.size(); ++i) {
    const std::string& dir = group.items[i].directory;
    if (dir.empty()) continue;
    if (kTagHeader + dir.size() + 1 > 0xFFFF) return std::nullopt;
    out.u16le(kTagDirectory);
    out.u16le(static_cast<std::uint16_t>(i));
    out.u16le(static_cast<std::uint16_t>(kTagHeader + dir.size() + 1));
    out.text(dir);
    out.u8(0);
  }
  out.u16le(kTagEnd);
  out.u16le(kNoItem);
  out.u16le(0);
  auto bytes = std::move(out).take();
  // Has to be the last change, since the checksum covers the patched offsets and the size field.
  fill_checksum(bytes, length);
  return bytes;
}

std::optional<ProgramGroup> read_group_file(base::Bytes file) {
  base::ByteReader in(file);
  if (!in.expect("PMCC")) return std::nullopt;
  const auto name_offset = base::le16_at(file, kNameOffsetField);
  if (!name_offset) return std::nullopt;
  auto name = text_at(file, *name_offset);
  if (!name) return std::nullopt;
  ProgramGroup group{std::move(*name), {}};
  const auto count = base::le16_at(file, kItemCountField);
  // A file too short for the full header still gives a group, with its name and no items.
  if (!count || file.size() < kHeaderSize) return group;
  std::vector<std::optional<ProgramItem>> items;
  for (std::size_t i = 0; i < *count; ++i) {
    const auto offset = base::le16_at(file, kHeaderSize + 2 * i);
    if (!offset) break;
    // Empty and unreadable slots stay as placeholders until read_tags has matched its indexes;
    // they are dropped after that.
    items.push_back(*offset == 0 ? std::nullopt : read_item(file, *offset));
  }
  read_tags(file, items);
  for (auto& item : items) {
    if (item) group.items.push_back(std::move(*item));
  }
  return group;
}

std::vector<GroupStore::Entry> GroupStore::list() const {
  std::vector<Entry> entries;
  for (int number = 1;; ++number) {
    const std::string file = profile_value(group_key(number).c_str());
    if (file.empty()) break;
    const auto bytes = read_file(file);
    auto group = bytes ? read_group_file(*bytes) : std::nullopt;
    // A key whose file does not read is passed over but still counts, so `number` can differ from
    // the position in the list.
    if (group) entries.push_back({number, file, std::move(*group)});
  }
  return entries;
}

std::optional<GroupStore::Entry> GroupStore::find(std::string_view name) const {
  for (auto& entry : list()) {
    if (same_name(entry.group.name, name)) return entry;
  }
  return std::nullopt;
}

bool GroupStore::save(const ProgramGroup& group) {
  // Encoding comes first, so a group that does not fit leaves the disk and PROGMAN.INI untouched.
  const auto bytes = write_group_file(group);
  if (!bytes) return false;
  auto existing = find(group.name);
  std::string file;
  if (existing) {
    file = existing->file;
  } else {
    // The name comes from the group's hash alone: nothing of the group's name reaches the path.
    const std::string folder = windows_directory_name();
    // Starts at the hash and counts up past files of other groups: 0000ABCD.GRP, then
    // 0000ABCE.GRP. A file of the same name's group, or one that does not read as a group, is
    // taken over.
    for (std::uint32_t probe = name_hash(group.name);; ++probe) {
      char name[16];
      std::snprintf(name, sizeof name, "%08X.GRP", probe);
      file = folder + name;
      const auto there = read_file(file);
      if (!there) break;
      const auto other = read_group_file(*there);
      if (!other || same_name(other->name, group.name)) break;
    }
  }
  auto output = base::OutputFile::create(dos::to_host_path(file));
  if (!output || !output->write(*bytes) || !output->commit()) return false;
  if (existing) return true;
  // The key is added after the file is committed, so a failed write leaves no key behind. The
  // first free number keeps the sequence contiguous.
  int number = 1;
  while (!profile_value(group_key(number).c_str()).empty()) ++number;
  return WritePrivateProfileString(kSection, group_key(number).c_str(), file.c_str(), kProfile) != FALSE;
}

bool GroupStore::remove(std::string_view name) {
  const auto entry = find(name);
  if (!entry) return false;
  std::error_code ignored;
  std::filesystem::remove(dos::to_host_path(entry->file), ignored);
  int last = entry->number;
  // With GROUP1 to GROUP4 and the second removed, 3 moves to 2 and 4 to 3, and the old GROUP4 is
  // deleted below by the null value. For the last group the loop moves nothing and its own key is
  // deleted.
  for (int number = entry->number + 1;; ++number) {
    const std::string file = profile_value(group_key(number).c_str());
    if (file.empty()) break;
    WritePrivateProfileString(kSection, group_key(number - 1).c_str(), file.c_str(), kProfile);
    last = number;
  }
  return WritePrivateProfileString(kSection, group_key(last).c_str(), nullptr, kProfile) != FALSE;
}

}  // namespace orv::dde
