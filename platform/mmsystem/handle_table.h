// Device handles: opaque values that count up and are never reused, so a stale or made-up handle
// is refused with MMSYSERR_INVALHANDLE instead of reaching another device.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

namespace orv::mm {

template <typename Handle, typename Object>
class HandleTable {
 public:
  Handle add(std::shared_ptr<Object> object) {
    std::lock_guard guard(mutex_);
    const std::uintptr_t id = next_;
    next_ += 16;
    objects_.emplace(id, std::move(object));
    return reinterpret_cast<Handle>(id);
  }
  std::shared_ptr<Object> find(Handle handle) {
    std::lock_guard guard(mutex_);
    auto it = objects_.find(reinterpret_cast<std::uintptr_t>(handle));
    return it == objects_.end() ? nullptr : it->second;
  }
  std::shared_ptr<Object> remove(Handle handle) {
    std::lock_guard guard(mutex_);
    auto it = objects_.find(reinterpret_cast<std::uintptr_t>(handle));
    if (it == objects_.end()) return nullptr;
    auto object = std::move(it->second);
    objects_.erase(it);
    return object;
  }

 private:
  std::mutex mutex_;
  std::map<std::uintptr_t, std::shared_ptr<Object>> objects_;
  std::uintptr_t next_ = 0x20000;
};

}  // namespace orv::mm
