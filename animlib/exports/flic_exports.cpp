// FLM_OPENFLIC, FLM_SEEKFLIC and FLM_CLOSEFLIC: any frame of a FLIC file as a bitmap of the
// caller's, decoded with each chunk read whole.
#include <animlib/animlib.h>
#include <animlib/flic_limits.h>
#include <platform/gdi_types.h>
#include <platform/global_memory.h>
#include <platform/mmio.h>

#include <base/byte_reader.h>
#include <base/byte_writer.h>

#include "exports/platform_glue.h"
#include "flic/byte_source.h"
#include "flic/flic_header.h"
#include "flic/flic_seek.h"
#include "flic/frame_canvas.h"
#include "resources/animlib/strings.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

namespace orv::animlib {

namespace {

constexpr LONG kPelsPerMeter = 72;

// An open FLIC through the multimedia file services.
class MmioSource final : public ByteSource {
 public:
  explicit MmioSource(HMMIO file) : file_(file) {
    const LONG here = mmioSeek(file_, 0, SEEK_CUR);
    size_ = mmioSeek(file_, 0, SEEK_END);
    mmioSeek(file_, here, SEEK_SET);
  }
  bool read(std::span<std::uint8_t> out) override {
    if (out.empty()) return true;
    if (out.size() > static_cast<std::size_t>(LONG_MAX)) return false;
    const LONG want = static_cast<LONG>(out.size());
    return mmioRead(file_, reinterpret_cast<char*>(out.data()), want) == want;
  }
  bool seek(std::int64_t position) override {
    if (position < 0 || position > LONG_MAX) return false;
    return mmioSeek(file_, static_cast<LONG>(position), SEEK_SET) == position;
  }
  std::int64_t tell() const override { return mmioSeek(file_, 0, SEEK_CUR); }
  std::int64_t remaining() const override {
    const std::int64_t here = tell();
    if (size_ < 0 || here < 0) return -1;
    return here >= size_ ? 0 : size_ - here;
  }

 private:
  HMMIO file_;
  std::int64_t size_ = -1;
};

std::uint32_t first_frame_of(const TFlicRecord& record) {
  return base::le32_at(record.Header, kFirstFrameField).value_or(0);
}

void store_first_frame(TFlicRecord& record, std::uint32_t offset) {
  (void)base::put_le32(record.Header, kFirstFrameField, offset);  // the field lies inside the header
}

// The BITMAPINFO and the zero-filled pixel block of a record whose first frame is to come. A
// frame no real animation has is refused like a block the system cannot give.
bool allocate_bitmap(TFlicRecord& record, const FlicHeader& header) {
  if (!frame_size_supported(header.width, header.height)) return false;
  const std::size_t stride = static_cast<std::size_t>(stride_for_width(header.width));
  const std::size_t size = stride * header.height;
  HGLOBAL info_block = orv::global_alloc_bytes(sizeof(BITMAPINFO));
  void* info_memory = info_block ? GlobalLock(info_block) : nullptr;
  // A picture without pixels still gets a block, so that every open record has one.
  HGLOBAL pixels = orv::global_alloc_bytes(size == 0 ? 1 : size);
  if (info_memory == nullptr || pixels == nullptr) {
    if (info_memory) GlobalUnlock(info_block);
    if (info_block) GlobalFree(info_block);
    if (pixels) GlobalFree(pixels);
    return false;
  }
  auto* info = new (info_memory) BITMAPINFO{};
  info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info->bmiHeader.biWidth = header.width;
  info->bmiHeader.biHeight = header.height;
  info->bmiHeader.biPlanes = 1;
  info->bmiHeader.biBitCount = 8;
  info->bmiHeader.biCompression = BI_RGB;
  info->bmiHeader.biSizeImage = static_cast<DWORD>(size);
  info->bmiHeader.biXPelsPerMeter = kPelsPerMeter;
  info->bmiHeader.biYPelsPerMeter = kPelsPerMeter;
  record.Info = info;
  record.Pixels = pixels;
  record.Stride = static_cast<WORD>(stride);
  return true;
}

}  // namespace

}  // namespace orv::animlib

using namespace orv::animlib;

namespace {

BYTE open_flic(LPCSTR file_name, TFlicRecord* record);
BYTE seek_flic(TFlicRecord* record, LONG frame);
void close_flic(TFlicRecord* record) noexcept;

// No exception leaves an export. Memory that runs out ends the call as a block that cannot be
// allocated does (the message, the record closed, result 0); anything else closes it quietly.
template <typename Work>
BYTE guarded(TFlicRecord* record, Work&& work) noexcept {
  try {
    return work();
  } catch (const std::bad_alloc&) {
    try {
      glue::show_stop_message(strings::kReadError);
    } catch (...) {
    }
  } catch (...) {
  }
  close_flic(record);
  return 0;
}

}  // namespace

ANIMLIB_API BYTE FLM_OPENFLIC(LPCSTR file_name, TFlicRecord* record) {
  return guarded(record, [&] { return open_flic(file_name, record); });
}

ANIMLIB_API BYTE FLM_SEEKFLIC(TFlicRecord* record, LONG frame) {
  return guarded(record, [&] { return seek_flic(record, frame); });
}

ANIMLIB_API void FLM_CLOSEFLIC(TFlicRecord* record) { close_flic(record); }

// Nothing is held between calls but what the callers' records hold, and they close those.
ANIMLIB_API int WEP(int) { return 1; }

namespace {

BYTE open_flic(LPCSTR file_name, TFlicRecord* record) {
  if (record == nullptr) return 0;
  record->File = nullptr;
  record->PaletteChanged = 0;
  record->Pixels = nullptr;
  record->Info = nullptr;
  if (file_name == nullptr) return 0;

  std::string name(file_name);  // mmioOpen takes a writable name
  HMMIO file = mmioOpen(name.data(), nullptr, MMIO_READ | MMIO_DENYWRITE);
  if (file == nullptr || mmioRead(file, reinterpret_cast<char*>(record->Header), kFlicHeaderSize) !=
                             static_cast<LONG>(kFlicHeaderSize)) {
    if (file != nullptr) mmioClose(file, 0);
    glue::show_stop_message(strings::kReadError);
    return 0;
  }
  const auto header = parse_flic_header(record->Header);
  if (!header) {
    mmioClose(file, 0);
    glue::show_stop_message(strings::kNotAnimation);
    return 0;
  }
  record->File = file;
  if (header->kind == FlicKind::kFli) store_first_frame(*record, kFlicHeaderSize);
  record->Frame = -1;
  return seek_flic(record, 0);
}

BYTE seek_flic(TFlicRecord* record, LONG frame) {
  if (record == nullptr || record->File == nullptr) return 0;
  auto header = parse_flic_header(record->Header);
  if (!header) return 0;
  header->first_frame = first_frame_of(*record);
  if (!seek_has_work(record->Frame, frame, *header)) return 1;
  record->PaletteChanged = 0;

  bool ok = record->Info != nullptr || allocate_bitmap(*record, *header);
  if (ok) {
    auto* pixels = static_cast<std::uint8_t*>(GlobalLock(record->Pixels));
    ok = pixels != nullptr;
    if (ok) {
      const std::size_t size = record->Info->bmiHeader.biSizeImage;
      const FrameCanvas canvas(std::span(pixels, size), header->width, header->height);
      Palette palette;
      RGBQUAD* colors = record->Info->bmiColors;
      for (int i = 0; i < 256; ++i) palette[i] = Rgb{colors[i].rgbRed, colors[i].rgbGreen, colors[i].rgbBlue};
      MmioSource source(record->File);
      ChunkMemory memory;
      auto outcome = decode_to_frame(source, *header, canvas, palette, memory, record->Frame, frame);
      for (int i = 0; i < 256; ++i) colors[i] = RGBQUAD{palette[i].blue, palette[i].green, palette[i].red, 0};
      GlobalUnlock(record->Pixels);
      ok = outcome.has_value();
      if (ok) record->PaletteChanged = outcome->palette ? 1 : 0;
    }
  }
  if (!ok) {
    glue::show_stop_message(strings::kReadError);
    close_flic(record);
    return 0;
  }
  record->Frame = frame;
  return 1;
}

void close_flic(TFlicRecord* record) noexcept {
  if (record == nullptr || record->File == nullptr) return;
  mmioClose(record->File, 0);
  record->File = nullptr;
  // The handles are cleared as they are freed, so a second close frees nothing again.
  if (record->Pixels != nullptr) {
    GlobalFree(record->Pixels);
    record->Pixels = nullptr;
  }
  if (record->Info != nullptr) {
    HGLOBAL block = GlobalHandle(record->Info);
    GlobalUnlock(block);
    GlobalFree(block);
    record->Info = nullptr;
  }
}

}  // namespace
