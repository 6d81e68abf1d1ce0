// Bitmap, icon and PNG bytes through every reader the GDI has, then drawn, so that decoding
// and drawing both see whatever the bytes claim.
#include <platform/gdi.h>
#include <platform/gdi_surface.h>

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static HDC dc = [] {
    HDC memory = CreateCompatibleDC(nullptr);
    SelectObject(memory, CreateCompatibleBitmap(memory, 64, 64));
    return memory;
  }();
  auto* module = reinterpret_cast<HINSTANCE>(0xF022);
  const std::span<const std::uint8_t> bytes(data, size);
  if (orv::gdi::register_bitmap_resource(module, "FUZZ", bytes)) {
    HBITMAP bitmap = LoadBitmap(module, "FUZZ");
    HDC source = CreateCompatibleDC(dc);
    HBITMAP previous = SelectObject(source, bitmap);
    StretchBlt(dc, -3, -3, 70, 40, source, 0, 0, 9000, 7, SRCCOPY);
    SelectObject(source, previous);
    DeleteDC(source);
    DeleteObject(bitmap);
  }
  if (orv::gdi::register_icon_resource(module, "FUZZ", bytes)) {
    HICON icon = LoadIcon(module, "FUZZ");
    DrawIcon(dc, -5, 40, icon);
    DestroyIcon(icon);
  }
  if (auto picture = orv::gdi::decode_png(bytes)) (void)picture->at(0, 0);
  return 0;
}
