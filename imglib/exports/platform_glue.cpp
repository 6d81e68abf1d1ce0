#include "exports/platform_glue.h"

#include "resources/imglib/strings.h"

#include <platform/mmio.h>
#include <platform/resources.h>
#include <platform/user.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#if __has_include(<platform/kernel.h>)
#include <platform/kernel.h>
#define ORV_IMGLIB_HAVE_KERNEL 1
#else
#include <map>
#include <memory>
#include <mutex>
#define ORV_IMGLIB_HAVE_KERNEL 0
#endif

// Services the user module declares; referenced weakly so the library also loads into a
// process whose platform lacks them (the texts then come straight from the table, and failures
// are not shown).
[[gnu::weak]] int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style);
[[gnu::weak]] BOOL MessageBeep(UINT type);
[[gnu::weak]] int LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int size);
[[gnu::weak]] HWND GetFocus();
namespace orv::resources {
[[gnu::weak]] HINSTANCE register_module(const char* name, std::span<const StringEntry> strings);
}  // namespace orv::resources

namespace orv::img::glue {

namespace {

constexpr std::size_t kReadChunk = 1 << 20;

HINSTANCE library_instance() {
  // Registered once, when first needed (at latest with the first failure to report).
  static const HINSTANCE instance =
      orv::resources::register_module != nullptr ? orv::resources::register_module("IMGLIB", strings::table()) : nullptr;
  return instance;
}

// Registers the string table when the library is loaded.
[[maybe_unused]] const HINSTANCE g_registered = library_instance();

}  // namespace

ReadResult load_file(LPCSTR name, std::vector<std::uint8_t>& bytes) {
  // Opened for reading, denying other openers write access while the picture is read.
  HMMIO file = mmioOpen(const_cast<LPSTR>(name), nullptr, MMIO_READ | MMIO_DENYWRITE);
  if (!file) return ReadResult::error;
  ReadResult result = ReadResult::ok;
  const LONG size = mmioSeek(file, 0, SEEK_END);
  if (size < 0 || mmioSeek(file, 0, SEEK_SET) != 0) {
    result = ReadResult::error;
  } else {
    bytes.resize(static_cast<std::size_t>(size));
    std::size_t done = 0;
    while (done < bytes.size()) {
      const LONG want = static_cast<LONG>(std::min(kReadChunk, bytes.size() - done));
      const LONG got = mmioRead(file, reinterpret_cast<char*>(bytes.data() + done), want);
      if (got < 0) {
        result = ReadResult::error;
        break;
      }
      if (got == 0) break;  // the file shrank: keep what is there
      done += static_cast<std::size_t>(got);
    }
    bytes.resize(done);
  }
  mmioClose(file, 0);
  return result;
}

#if ORV_IMGLIB_HAVE_KERNEL

HGLOBAL global_alloc(std::size_t bytes) {
  if (bytes > 0xFFFFFFFFu) return nullptr;
  return GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<DWORD>(bytes));
}
void* global_lock(HGLOBAL block) { return GlobalLock(block); }
void global_unlock(HGLOBAL block) { GlobalUnlock(block); }
void global_free(HGLOBAL block) { GlobalFree(block); }
HGLOBAL global_handle(const void* pointer) { return GlobalHandle(pointer); }

#else

// Until the kernel module provides global memory: blocks of plain memory whose lock is their
// address.
namespace {
struct Blocks {
  std::mutex mutex;
  std::map<const void*, std::unique_ptr<std::uint8_t[]>> by_address;
};
Blocks& blocks() {
  static Blocks all;
  return all;
}
}  // namespace

HGLOBAL global_alloc(std::size_t bytes) {
  std::unique_ptr<std::uint8_t[]> memory(new (std::nothrow) std::uint8_t[bytes]());
  if (!memory) return nullptr;
  auto* address = memory.get();
  std::lock_guard lock(blocks().mutex);
  blocks().by_address.emplace(address, std::move(memory));
  return reinterpret_cast<HGLOBAL>(address);
}
void* global_lock(HGLOBAL block) { return block; }
void global_unlock(HGLOBAL) {}
void global_free(HGLOBAL block) {
  std::lock_guard lock(blocks().mutex);
  blocks().by_address.erase(block);
}
HGLOBAL global_handle(const void* pointer) { return reinterpret_cast<HGLOBAL>(const_cast<void*>(pointer)); }

#endif

std::string load_text(UINT id) {
  if (LoadString != nullptr && library_instance() != nullptr) {
    std::array<char, 256> buffer{};
    if (LoadString(library_instance(), id, buffer.data(), static_cast<int>(buffer.size())) > 0) return buffer.data();
  }
  const char* text = strings::find(id);
  return text ? text : std::string();
}

void show_stop_message(UINT text_id) {
  if (MessageBeep != nullptr) MessageBeep(MB_ICONHAND);
  if (MessageBox == nullptr) return;
  const std::string text = load_text(text_id);
  const std::string caption = load_text(text_id + 1);
  MessageBox(GetFocus != nullptr ? GetFocus() : nullptr, text.c_str(), caption.c_str(), MB_ICONHAND);
}

}  // namespace orv::img::glue
