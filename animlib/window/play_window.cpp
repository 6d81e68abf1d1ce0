// The play window and the main play window: their classes, objects and message handling.
#include "window/play_window.h"

#include <animlib/animlib.h>
#include <base/byte_reader.h>
#include <platform/fit_client.h>
#include <platform/gdi.h>
#include <platform/mmio.h>

#include <array>
#include <cstring>
#include <string>

#include "exports/platform_glue.h"
#include "flic/flic_header.h"
#include "player/fli_player.h"
#include "player/flm_player.h"
#include "resources/animlib/strings.h"

namespace orv::animlib {

namespace {

// The palette stays selected in the window's own context between realising and painting.
constexpr UINT kPlayWindowStyle =
    CS_VREDRAW | CS_HREDRAW | CS_OWNDC | CS_BYTEALIGNCLIENT | CS_BYTEALIGNWINDOW | CS_GLOBALCLASS;
constexpr UINT kMainPlayWindowStyle = CS_VREDRAW | CS_HREDRAW;
constexpr std::size_t kSignatureBytes = 6;
constexpr char kFlmSignature[] = "Z&QFLM";

enum class FilmFormat { unknown, flic, flm };

FilmFormat format_of(const std::array<std::uint8_t, kSignatureBytes>& head) {
  const auto magic = base::le16_at(head, 4);
  if (magic == kFliMagic || magic == kFlcMagic) return FilmFormat::flic;
  if (std::memcmp(head.data(), kFlmSignature, kSignatureBytes) == 0) return FilmFormat::flm;
  return FilmFormat::unknown;
}

// The film's first bytes; false (after the message) when its file cannot be opened. Bytes that
// are not there stay 0, which no format starts with.
bool read_signature(bool from_memory, const TFilmSource& source, std::array<std::uint8_t, kSignatureBytes>& head) {
  head.fill(0);
  if (from_memory) {
    if (source.Source != nullptr) {
      std::memcpy(head.data(), source.Source, std::min<std::size_t>(source.Size, kSignatureBytes));
    }
    return true;
  }
  std::string name = source.Source == nullptr ? "" : static_cast<const char*>(source.Source);
  HMMIO file = name.empty() ? nullptr : mmioOpen(name.data(), nullptr, MMIO_READ | MMIO_DENYWRITE);
  if (file == nullptr) {
    glue::show_stop_message(strings::kReadError);
    return false;
  }
  if (mmioSeek(file, source.Offset, SEEK_SET) == source.Offset) {
    (void)mmioRead(file, reinterpret_cast<char*>(head.data()), static_cast<LONG>(head.size()));
  }
  mmioClose(file, 0);
  return true;
}

// FM_OPEN: the player of the film's kind (the one there, or a new one), then its Open.
LRESULT open_film(TPlayWindow& self, WPARAM wParam, LPARAM lParam) {
  if (lParam == 0) return 0;
  const auto& source = *reinterpret_cast<const TFilmSource*>(lParam);
  const bool from_memory = wParam != 0;
  std::array<std::uint8_t, kSignatureBytes> head{};
  if (!read_signature(from_memory, source, head)) return 0;
  switch (format_of(head)) {
    case FilmFormat::flic:
      if (dynamic_cast<TFliPlayer*>(self.player.get()) == nullptr) {
        self.player.reset();
        self.player =
            std::make_unique<TFliPlayer>(self.window, self.notify, kDefaultChunkBuffer, self.options, &film_tick);
      }
      break;
    case FilmFormat::flm:
      if (dynamic_cast<TFlmPlayer*>(self.player.get()) == nullptr) {
        self.player.reset();
        self.player =
            std::make_unique<TFlmPlayer>(self.window, self.notify, kDefaultChunkBuffer, self.options, &film_tick);
      }
      break;
    case FilmFormat::unknown:
      glue::show_stop_message(strings::kNotAnimation);
      InvalidateRect(self.window, nullptr, TRUE);
      return 0;
  }
  return self.player->Open(from_memory, &source) ? 1 : 0;
}

LRESULT handle_play_window(TPlayWindow& self, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message <= WM_USER) {
    if (message == WM_DESTROY) {
      TWindowCollection::remove(hwnd);  // `self` and its player are gone from here on
    } else if (self.player) {
      self.player->HandleMessage(message, wParam, lParam);
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
  }
  switch (message) {
    case FM_SETOPTIONS:
      self.options = static_cast<DWORD>(lParam);
      if (self.player) {
        self.player->set_options(self.options);
        InvalidateRect(hwnd, nullptr, TRUE);
      }
      return 0;
    case FM_OPEN: return open_film(self, wParam, lParam);
    default:
      // The player may go with its window while it handles this (a late tick lets a message
      // through); nothing of `self` is used after the call.
      return self.player ? self.player->HandleMessage(message, wParam, lParam) : 0;
  }
}

// The play window centred at the display size, or over the whole client area with FO_STRETCH.
void place_play_window(const TMainWindow& self, int client_w, int client_h) {
  if ((self.options & FO_STRETCH) != 0) {
    MoveWindow(self.play_window, 0, 0, client_w, client_h, TRUE);
    return;
  }
  MoveWindow(self.play_window, (client_w - self.display_width) / 2, (client_h - self.display_height) / 2,
             self.display_width, self.display_height, TRUE);
}

void place_in_client(const TMainWindow& self) {
  RECT client{};
  GetClientRect(self.window, &client);
  place_play_window(self, client.right, client.bottom);
}

LRESULT open_in_main(TMainWindow& self, WPARAM wParam, LPARAM lParam) {
  const LRESULT opened = SendMessage(self.play_window, FM_OPEN, wParam, lParam);
  if (opened == 0) return 0;
  TFilmInfo info{};
  SendMessage(self.play_window, FM_GETINFO, 0, reinterpret_cast<LPARAM>(&info));
  SetWindowText(self.window, info.Title);
  const int factor = (self.options & FO_ZOOM2) != 0 ? 2 : 1;
  self.display_width = info.Width * factor;
  self.display_height = info.Height * factor;
  if ((self.options & FO_FITWINDOW) != 0) {
    orv::fit_client_area(self.window, self.display_width, self.display_height, TRUE);
  }
  place_in_client(self);
  return opened;
}

LRESULT handle_main_window(TMainWindow& self, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE:
      place_play_window(self, LOWORD(static_cast<DWORD>(lParam)), HIWORD(static_cast<DWORD>(lParam)));
      return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_SETFOCUS:
      // The keys an FLM film waits for go to the play window.
      SetFocus(self.play_window);
      return 0;
    case WM_DESTROY:
      // The play window, a child, goes with this window and takes its object and player along.
      TMainWindowCollection::remove(hwnd);
      return DefWindowProc(hwnd, message, wParam, lParam);
    case FM_OPEN: return open_in_main(self, wParam, lParam);
    case FM_SETOPTIONS:
      self.options = static_cast<DWORD>(lParam);
      SendMessage(self.play_window, FM_SETOPTIONS, 0, static_cast<LPARAM>(self.options & ~FO_FITWINDOW));
      return 0;
    default:
      if (message <= WM_USER) return DefWindowProc(hwnd, message, wParam, lParam);
      return SendMessage(self.play_window, message, wParam, lParam);
  }
}

bool register_class(HINSTANCE library, const char* name, UINT style, WNDPROC procedure) {
  WNDCLASS existing{};
  if (GetClassInfo(library, name, &existing)) return true;
  WNDCLASS wc{};
  wc.style = style;
  wc.lpfnWndProc = procedure;
  wc.hInstance = library;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  wc.lpszClassName = name;
  return RegisterClass(&wc) != 0;
}

}  // namespace

bool register_play_window_classes(HINSTANCE library) {
  return register_class(library, kPlayWindowClass, kPlayWindowStyle, &play_window_proc) &&
         register_class(library, kMainPlayWindowClass, kMainPlayWindowStyle, &main_play_window_proc);
}

HWND create_play_window(HINSTANCE instance, HWND parent, HWND notify, int x, int y, int width, int height, DWORD style,
                        DWORD options) {
  HWND hwnd =
      CreateWindow(kPlayWindowClass, "", style | WS_VISIBLE, x, y, width, height, parent, nullptr, instance, nullptr);
  if (hwnd == nullptr) return nullptr;
  auto self = std::make_unique<TPlayWindow>();
  self->parent = parent;
  self->window = hwnd;
  self->notify = notify;
  self->options = options;
  TWindowCollection::add(std::move(self));
  return hwnd;
}

HWND create_main_play_window(HINSTANCE library, HWND notify, int x, int y, int width, int height, DWORD style,
                             DWORD options) {
  DWORD window_style = (options & FO_NOCAPTION) != 0 ? WS_POPUP : style;
  if ((options & FO_MAXIMIZE) != 0) window_style |= WS_MAXIMIZE;
  HWND hwnd = CreateWindow(kMainPlayWindowClass, "", window_style | WS_VISIBLE, x, y, width, height, nullptr, nullptr,
                           library, nullptr);
  if (hwnd == nullptr) return nullptr;
  auto self = std::make_unique<TMainWindow>();
  self->window = hwnd;
  self->notify = notify;
  self->options = options;
  TMainWindow& main = *self;
  TMainWindowCollection::add(std::move(self));
  main.play_window = create_play_window(library, hwnd, notify, 0, 0, 0, 0, WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                                        options & ~FO_FITWINDOW);
  if (main.play_window == nullptr) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  // The sizes the window got while it was created came before its object was in the list.
  place_in_client(main);
  return hwnd;
}

LRESULT CALLBACK play_window_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Messages sent while CreateWindow runs come before the object is in the list.
  TPlayWindow* self = TWindowCollection::find(hwnd);
  if (self == nullptr) return DefWindowProc(hwnd, message, wParam, lParam);
  try {
    return handle_play_window(*self, hwnd, message, wParam, lParam);
  } catch (...) {
    return 0;  // nothing may escape into the caller's message loop
  }
}

LRESULT CALLBACK main_play_window_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  TMainWindow* self = TMainWindowCollection::find(hwnd);
  if (self == nullptr) return DefWindowProc(hwnd, message, wParam, lParam);
  try {
    return handle_main_window(*self, hwnd, message, wParam, lParam);
  } catch (...) {
    return 0;
  }
}

}  // namespace orv::animlib
