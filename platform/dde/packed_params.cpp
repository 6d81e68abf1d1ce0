// Packed DDE lParams: two pointer-sized values that no longer fit one lParam's two words, kept in
// records the receiver frees.
#include <platform/dde.h>

#include <mutex>
#include <unordered_map>

namespace {

struct Packed {
  UINT_PTR low = 0;
  UINT_PTR high = 0;
  // Unpacking and freeing must name the message the record was packed for.
  UINT message = 0;
};

// The mutex guards both other members. `next` only counts up, so the key of a freed record is not
// handed out again.
struct Records {
  std::mutex mutex;
  std::unordered_map<LPARAM, Packed> live;
  LPARAM next = 0;
};

Records& records() {
  static Records instance;
  return instance;
}

bool is_packed(UINT message) {
  return message == WM_DDE_ACK || message == WM_DDE_ADVISE || message == WM_DDE_DATA || message == WM_DDE_POKE;
}

// Record keys stay clear of the values an unpacked lParam can take (two 16-bit words).
constexpr LPARAM kFirstKey = LPARAM{1} << 40;

}  // namespace

LPARAM PackDDElParam(UINT message, UINT_PTR low, UINT_PTR high) {
  // An execute message carries one value, the high one; `low` is dropped and no record is made.
  if (message == WM_DDE_EXECUTE) return static_cast<LPARAM>(high);
  if (!is_packed(message)) return MAKELPARAM(static_cast<WORD>(low), static_cast<WORD>(high));
  auto& r = records();
  std::lock_guard lock(r.mutex);
  const LPARAM key = kFirstKey + ++r.next;
  r.live[key] = Packed{low, high, message};
  return key;
}

// Leaves the record in place, so it can be unpacked again until FreeDDElParam erases it. An
// unknown key or another message gives FALSE.
BOOL UnpackDDElParam(UINT message, LPARAM lParam, UINT_PTR* low, UINT_PTR* high) {
  UINT_PTR l = 0, h = 0;
  BOOL found = FALSE;
  if (message == WM_DDE_EXECUTE) {
    h = static_cast<UINT_PTR>(lParam);
    found = TRUE;
  } else if (!is_packed(message)) {
    l = LOWORD(static_cast<DWORD>(lParam));
    h = HIWORD(static_cast<DWORD>(lParam));
    found = TRUE;
  } else {
    auto& r = records();
    std::lock_guard lock(r.mutex);
    const auto it = r.live.find(lParam);
    if (it != r.live.end() && it->second.message == message) {
      l = it->second.low;
      h = it->second.high;
      found = TRUE;
    }
  }
  // Written on failure too, as zeros; a caller may pass null for a half it does not need.
  if (low != nullptr) *low = l;
  if (high != nullptr) *high = h;
  return found;
}

BOOL FreeDDElParam(UINT message, LPARAM lParam) {
  // These messages have no record, so there is nothing to free. For the others a second free
  // returns FALSE.
  if (!is_packed(message)) return TRUE;
  auto& r = records();
  std::lock_guard lock(r.mutex);
  const auto it = r.live.find(lParam);
  if (it == r.live.end() || it->second.message != message) return FALSE;
  r.live.erase(it);
  return TRUE;
}
