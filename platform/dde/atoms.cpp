// The global atom table: names shared by every window of the process, counted by reference.
#include <platform/dde.h>

#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr ATOM kFirstStringAtom = 0xC000;
constexpr std::size_t kMaxName = 255;

struct Entry {
  std::string name;  // empty: a free slot
  unsigned references = 0;
};

struct Table {
  std::mutex mutex;
  std::vector<Entry> entries;  // entry i is atom kFirstStringAtom + i
};

Table& table() {
  static Table instance;
  return instance;
}

// The integer atom a name stands for: MAKEINTATOM(n) or "#n"; 0 when it is a string name, and
// nothing valid when the number is out of range.
bool integer_atom(LPCSTR name, ATOM& atom) {
  const auto value = reinterpret_cast<std::uintptr_t>(name);
  if (value <= 0xFFFF) {
    atom = value < kFirstStringAtom ? static_cast<ATOM>(value) : 0;
    return true;
  }
  if (name[0] != '#') return false;
  char* end = nullptr;
  const unsigned long number = std::strtoul(name + 1, &end, 10);
  atom = name[1] != '\0' && *end == '\0' && number < kFirstStringAtom ? static_cast<ATOM>(number) : 0;
  return true;
}

// The slot of a string name, or -1. Caller holds the mutex.
int find_slot(const Table& t, const char* name) {
  for (std::size_t i = 0; i < t.entries.size(); ++i) {
    if (t.entries[i].references > 0 && strcasecmp(t.entries[i].name.c_str(), name) == 0) return static_cast<int>(i);
  }
  return -1;
}

bool acceptable(const char* name) {
  const std::size_t length = std::strlen(name);
  return length > 0 && length <= kMaxName;
}

}  // namespace

ATOM GlobalAddAtom(LPCSTR name) {
  if (name == nullptr) return 0;
  ATOM atom = 0;
  if (integer_atom(name, atom)) return atom;
  if (!acceptable(name)) return 0;
  auto& t = table();
  std::lock_guard lock(t.mutex);
  if (const int slot = find_slot(t, name); slot >= 0) {
    ++t.entries[static_cast<std::size_t>(slot)].references;
    return static_cast<ATOM>(kFirstStringAtom + slot);
  }
  std::size_t slot = 0;
  while (slot < t.entries.size() && t.entries[slot].references > 0) ++slot;
  if (slot >= std::size_t{0x10000 - kFirstStringAtom}) return 0;
  if (slot == t.entries.size()) t.entries.emplace_back();
  t.entries[slot] = Entry{name, 1};
  return static_cast<ATOM>(kFirstStringAtom + slot);
}

ATOM GlobalDeleteAtom(ATOM atom) {
  if (atom < kFirstStringAtom) return 0;  // integer atoms are not counted
  auto& t = table();
  std::lock_guard lock(t.mutex);
  const std::size_t slot = atom - kFirstStringAtom;
  if (slot >= t.entries.size() || t.entries[slot].references == 0) return atom;
  if (--t.entries[slot].references == 0) t.entries[slot].name.clear();
  return 0;
}

ATOM GlobalFindAtom(LPCSTR name) {
  if (name == nullptr) return 0;
  ATOM atom = 0;
  if (integer_atom(name, atom)) return atom;
  auto& t = table();
  std::lock_guard lock(t.mutex);
  const int slot = find_slot(t, name);
  return slot >= 0 ? static_cast<ATOM>(kFirstStringAtom + slot) : 0;
}

UINT GlobalGetAtomName(ATOM atom, LPSTR buffer, int size) {
  if (buffer == nullptr || size <= 0 || atom == 0) return 0;
  std::string name;
  if (atom < kFirstStringAtom) {
    name = "#" + std::to_string(atom);
  } else {
    auto& t = table();
    std::lock_guard lock(t.mutex);
    const std::size_t slot = atom - kFirstStringAtom;
    if (slot >= t.entries.size() || t.entries[slot].references == 0) return 0;
    name = t.entries[slot].name;
  }
  const std::size_t length = std::min(name.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, name.data(), length);
  buffer[length] = '\0';
  return static_cast<UINT>(length);
}
