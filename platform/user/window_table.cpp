/*
 * Owns every window record and turns handles into records by checking both the slot and its
 * generation. One mutex guards the slots, the queue of freed slots and the top-level order, and
 * each public method takes it once. A lookup returns a plain pointer after the lock is released,
 * so the lock protects the table but not the use of the record.
 */
#include "user/window_table.h"

#include <algorithm>
#include <deque>
#include <mutex>

namespace orv::user {

namespace {

// The low 16 bits hold the slot and the bits above them the generation: slot 3 in generation 2 is
// 0x20003. With both limited to 16 bits, a handle fits in 32.
constexpr std::uintptr_t kSlotBits = 16;
constexpr std::uintptr_t kSlotMask = (std::uintptr_t{1} << kSlotBits) - 1;
constexpr std::uintptr_t kMaxGeneration = 0xFFFF;

// A null record marks a slot that is free or retired. The generation is then the one its next
// handle would carry.
struct Slot {
  std::uintptr_t generation = 1;
  std::unique_ptr<WindowRecord> record;
};

class Table {
 public:
  HWND add(std::unique_ptr<WindowRecord> record) {
    std::lock_guard lock(mutex_);
    std::size_t index;
    if (!free_.empty()) {
      index = free_.front();
      free_.pop_front();
    } else if (slots_.size() < kSlotMask) {
      // Growing the vector moves the slots but not the records, which live on the heap, so
      // pointers from find stay valid. Growth stops at 0xFFFF slots, which makes 0xFFFE the
      // highest index.
      slots_.emplace_back();
      index = slots_.size() - 1;  // slot 0 is never handed out, so no handle is null
      if (index == 0) {
        slots_.emplace_back();
        index = 1;
      }
    } else {
      return nullptr;
    }
    Slot& slot = slots_[index];
    auto hwnd = reinterpret_cast<HWND>((slot.generation << kSlotBits) | index);
    record->handle = hwnd;
    slot.record = std::move(record);
    // A new top-level window goes on top. Only the style at this moment decides whether it is
    // listed.
    if (!(slot.record->style & WS_CHILD)) top_levels_.insert(top_levels_.begin(), hwnd);
    return hwnd;
  }

  WindowRecord* find(HWND hwnd) {
    std::lock_guard lock(mutex_);
    Slot* slot = slot_locked(hwnd);
    return slot ? slot->record.get() : nullptr;
  }

  // Copies the procedure out under the lock, so the caller needs no record pointer.
  WNDPROC proc(HWND hwnd) {
    std::lock_guard lock(mutex_);
    Slot* slot = slot_locked(hwnd);
    return slot ? slot->record->proc : nullptr;
  }

  void remove(HWND hwnd) {
    // Locals are destroyed in reverse order, so this must be declared before the lock guard to
    // outlive it.
    std::unique_ptr<WindowRecord> doomed;  // freed outside the lock
    std::lock_guard lock(mutex_);
    Slot* slot = slot_locked(hwnd);
    if (slot == nullptr) return;
    doomed = std::move(slot->record);
    std::erase(top_levels_, hwnd);
    std::size_t index = reinterpret_cast<std::uintptr_t>(hwnd) & kSlotMask;
    if (slot->generation < kMaxGeneration) {
      ++slot->generation;
      free_.push_back(index);
    }
  }

  std::vector<HWND> top_levels() {
    std::lock_guard lock(mutex_);
    return top_levels_;
  }

  // Unknown handles and repeats are dropped, and no listed window is lost: with A, B, C stacked,
  // an order of C, X, C gives C, A, B.
  void set_order(const std::vector<HWND>& order) {
    std::lock_guard lock(mutex_);
    std::vector<HWND> next;
    for (HWND hwnd : order) {
      if (std::find(top_levels_.begin(), top_levels_.end(), hwnd) != top_levels_.end() &&
          std::find(next.begin(), next.end(), hwnd) == next.end()) {
        next.push_back(hwnd);
      }
    }
    for (HWND hwnd : top_levels_) {
      if (std::find(next.begin(), next.end(), hwnd) == next.end()) next.push_back(hwnd);
    }
    top_levels_ = std::move(next);
  }

  void clear() {
    std::vector<std::unique_ptr<WindowRecord>> doomed;
    std::lock_guard lock(mutex_);
    for (std::size_t index = 1; index < slots_.size(); ++index) {
      Slot& slot = slots_[index];
      if (!slot.record) continue;
      // The normal release step does not run here, so the class count is put right by hand.
      if (slot.record->window_class) --slot.record->window_class->window_count;
      doomed.push_back(std::move(slot.record));
      if (slot.generation < kMaxGeneration) {
        ++slot.generation;
        free_.push_back(index);
      }
    }
    top_levels_.clear();
  }

 private:
  // The caller must hold the mutex, and the result is good only while it does. After slot 3 moves
  // to generation 2, the old handle 0x10003 no longer matches. Index 0 rejects null and the
  // desktop handle.
  Slot* slot_locked(HWND hwnd) {
    auto value = reinterpret_cast<std::uintptr_t>(hwnd);
    std::size_t index = value & kSlotMask;
    if (index == 0 || index >= slots_.size()) return nullptr;
    Slot& slot = slots_[index];
    if (!slot.record || (value >> kSlotBits) != slot.generation) return nullptr;
    return &slot;
  }

  std::mutex mutex_;
  std::vector<Slot> slots_;
  std::deque<std::size_t> free_;
  std::vector<HWND> top_levels_;
};

Table& table() {
  static Table instance;
  return instance;
}

}  // namespace

HWND add_window(std::unique_ptr<WindowRecord> record) { return table().add(std::move(record)); }
// The value is 0x10000, generation 1 of slot 0. Lookups fail on it, so IsWindow tests for it
// separately.
HWND desktop_handle() { return reinterpret_cast<HWND>(std::uintptr_t{1} << kSlotBits); }

WindowRecord* find_window(HWND hwnd) { return table().find(hwnd); }
bool window_exists(HWND hwnd) { return table().find(hwnd) != nullptr; }
WNDPROC window_proc(HWND hwnd) { return table().proc(hwnd); }
void remove_window(HWND hwnd) { table().remove(hwnd); }
std::vector<HWND> top_level_windows() { return table().top_levels(); }
void set_top_level_order(const std::vector<HWND>& order) { table().set_order(order); }
void clear_windows() { table().clear(); }

}  // namespace orv::user
