// The clipboard: blocks by format, and CF_TEXT shared with the host's clipboard when there is one.
#include <platform/global_memory.h>
#include <platform/user.h>

#include <cstring>
#include <map>
#include <optional>
#include <string>

#include "user/gui.h"

namespace {

// Stores one memory block per format and keeps CF_TEXT in step with the host's clipboard. A
// program opens the clipboard, empties it to become owner, sets its data and closes it. Text goes
// out to the host as soon as it is set, and host text comes in when CF_TEXT is asked for. The
// remembered host text tells our own copy from a newer one.
struct Clipboard {
  bool open = false;
  HWND opener = nullptr;
  HWND owner = nullptr;
  std::map<UINT, HGLOBAL> blocks;
  // The host text our CF_TEXT stands for: a different host text was copied by another program.
  std::optional<std::string> host_text;
};

Clipboard& clipboard() {
  static Clipboard c;
  return c;
}

// Frees the blocks themselves, so handles got earlier from GetClipboardData are dead afterwards.
// Who has the clipboard open and who owns it stay unchanged.
void free_blocks(Clipboard& c) {
  for (auto& [format, block] : c.blocks) GlobalFree(block);
  c.blocks.clear();
  c.host_text.reset();
}

std::string text_of(HGLOBAL block) {
  const auto* bytes = static_cast<const char*>(GlobalLock(block));
  if (bytes == nullptr) return {};
  // The block need not hold a NUL, so the search for one stops at the block's size.
  const std::string text(bytes, strnlen(bytes, GlobalSize(block)));
  GlobalUnlock(block);
  return text;
}

std::string to_host_lines(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Drops the CR of a CR LF pair only: "a\r\nb" becomes "a\nb", while a CR on its own stays.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

std::string from_host_lines(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A line end that already has its CR is left alone, so "a\nb" and "a\r\nb" both give "a\r\nb".
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

HGLOBAL text_block(const std::string& text) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, static_cast<DWORD>(text.size() + 1));
  if (auto* bytes = static_cast<char*>(GlobalLock(block))) {
    std::memcpy(bytes, text.c_str(), text.size() + 1);
    GlobalUnlock(block);
  }
  return block;
}

// Takes in text another program put on the host's clipboard since we last looked.
void sync_from_host(Clipboard& c) {
  orv::user::DisplayHost* host = orv::user::gui::display_host();
  if (host == nullptr) return;
  std::optional<std::string> now = host->clipboard_text();
  // Text equal to what we last sent or took in is no news; without this test our blocks in other
  // formats would be freed at each look.
  if (!now || now == c.host_text) return;
  free_blocks(c);
  c.owner = nullptr;
  c.host_text = now;
  if (HGLOBAL block = text_block(from_host_lines(*now))) c.blocks[CF_TEXT] = block;
}

}  // namespace

BOOL OpenClipboard(HWND hwnd) {
  Clipboard& c = clipboard();
  // A second open fails even for the window that already has it open.
  if (c.open) return FALSE;
  c.open = true;
  c.opener = hwnd;
  return TRUE;
}

BOOL CloseClipboard() {
  Clipboard& c = clipboard();
  if (!c.open) return FALSE;
  c.open = false;
  c.opener = nullptr;
  return TRUE;
}

BOOL EmptyClipboard() {
  Clipboard& c = clipboard();
  if (!c.open) return FALSE;
  free_blocks(c);
  c.owner = c.opener;
  return TRUE;
}

HGLOBAL SetClipboardData(UINT format, HGLOBAL data) {
  Clipboard& c = clipboard();
  if (!c.open || data == nullptr) return nullptr;
  // The clipboard owns the block from here on and frees the one it replaces, unless the same
  // handle is set again.
  if (auto it = c.blocks.find(format); it != c.blocks.end() && it->second != data) GlobalFree(it->second);
  c.blocks[format] = data;
  if (format == CF_TEXT) {
    if (orv::user::DisplayHost* host = orv::user::gui::display_host()) {
      const std::string text = to_host_lines(text_of(data));
      if (host->set_clipboard_text(text)) c.host_text = text;
    }
  }
  return data;
}

HGLOBAL GetClipboardData(UINT format) {
  Clipboard& c = clipboard();
  if (!c.open) return nullptr;
  if (format == CF_TEXT) sync_from_host(c);
  auto it = c.blocks.find(format);
  return it != c.blocks.end() ? it->second : nullptr;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  Clipboard& c = clipboard();
  // Works without opening the clipboard, yet may replace the blocks when the host has new text.
  if (format == CF_TEXT) sync_from_host(c);
  return c.blocks.count(format) != 0 ? TRUE : FALSE;
}

namespace orv::user::gui {

void reset_clipboard() {
  Clipboard& c = clipboard();
  // The map holds bare handles, so the blocks must be freed before the state is overwritten.
  free_blocks(c);
  c = Clipboard{};
}

}  // namespace orv::user::gui

HWND GetClipboardOwner() {
  Clipboard& c = clipboard();
  return c.owner;
}
