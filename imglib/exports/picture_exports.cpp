// The library's picture exports and its C++ entry for the suite's tools.
#include <imglib/imglib.h>
#include <imglib/picture.h>
#include <platform/global_memory.h>

#include "core/picture_sink.h"
#include "exports/platform_glue.h"
#include "readers/readers.h"
#include "resources/imglib/strings.h"

#include <cstring>
#include <filesystem>
#include <new>

namespace orv::imglib {

namespace {

// Readers write straight into global memory: the header stays locked for its whole life, the pixel
// block is locked while it is filled and handed over unlocked.
class GlobalSink final : public PictureSink {
 public:
  GlobalSink() = default;
  ~GlobalSink() override { release(); }

  BITMAPINFO* allocate_header() override {
    free_header();
    header_block_ = orv::global_alloc_bytes(sizeof(BITMAPINFO));
    if (!header_block_) return nullptr;
    void* memory = GlobalLock(header_block_);
    if (!memory) {
      free_header();
      return nullptr;
    }
    header_ = new (memory) BITMAPINFO{};
    return header_;
  }

  void release() override {
    free_pixels();
    free_header();
  }

  // Hands the picture over: the pixel block unlocked, the header locked.
  void hand_over(HGLOBAL& pixels, LPBITMAPINFO& header) {
    if (pixel_memory_) GlobalUnlock(pixel_block_);
    pixels = pixel_block_;
    header = header_;
    pixel_block_ = nullptr;
    pixel_memory_ = nullptr;
    header_block_ = nullptr;
    header_ = nullptr;
  }

 protected:
  std::uint8_t* do_allocate_pixels(std::size_t bytes) override {
    free_pixels();
    pixel_block_ = orv::global_alloc_bytes(bytes);
    if (!pixel_block_) return nullptr;
    pixel_memory_ = static_cast<std::uint8_t*>(GlobalLock(pixel_block_));
    if (!pixel_memory_) free_pixels();
    return pixel_memory_;
  }

 private:
  void free_pixels() {
    if (!pixel_block_) return;
    if (pixel_memory_) GlobalUnlock(pixel_block_);
    GlobalFree(pixel_block_);
    pixel_block_ = nullptr;
    pixel_memory_ = nullptr;
  }
  void free_header() {
    if (!header_block_) return;
    if (header_) GlobalUnlock(header_block_);
    GlobalFree(header_block_);
    header_block_ = nullptr;
    header_ = nullptr;
  }

  HGLOBAL pixel_block_ = nullptr;
  std::uint8_t* pixel_memory_ = nullptr;
  HGLOBAL header_block_ = nullptr;
  BITMAPINFO* header_ = nullptr;
};

UINT message_id(ReadResult result) {
  switch (result) {
    case ReadResult::error: return strings::kReadError;
    case ReadResult::no_memory: return strings::kNoMemory;
    default: return strings::kUnknownFormat;
  }
}

// The first reader opens the file; when it cannot, the search ends with a read error.
SearchOutcome read_file(LPCSTR file_name, PictureSink& sink) {
  glue::FileSource file;
  if (!file.open(file_name)) return {ReadResult::error, nullptr, nullptr};
  return read_picture(file, sink);
}

DecodeOutcome to_outcome(const SearchOutcome& search, const PictureSink& sink) {
  DecodeOutcome outcome;
  outcome.result = search.result;
  if (search.reader) outcome.reader = search.reader->name;
  if (search.declined_by && search.result != ReadResult::ok) {
    outcome.declined_by = search.declined_by->name;
    outcome.declined = sink.declined();
  }
  return outcome;
}

// The barrier of the C++ entries: a std container or new that runs out of memory inside a reader
// ends here as no_memory, anything else as a read error; nothing escapes the library.
template <typename Search>
DecodeOutcome decode_with(Picture& picture, Search search) noexcept {
  try {
    MemorySink sink(picture);
    return to_outcome(search(sink), sink);
  } catch (const std::bad_alloc&) {
    picture = Picture{};
    return {ReadResult::no_memory, {}, {}, {}};
  } catch (...) {
    picture = Picture{};
    return {ReadResult::error, {}, {}, {}};
  }
}

}  // namespace

DecodeOutcome decode_picture(std::span<const std::uint8_t> file, Picture& picture) noexcept {
  return decode_with(picture, [file](PictureSink& sink) {
    MemorySource source(file);
    return read_picture(source, sink);
  });
}

DecodeOutcome read_picture_file(const std::string& path, Picture& picture) noexcept {
  return decode_with(picture, [&path](PictureSink& sink) {
    // mmio takes a host path when it begins with "/".
    const std::string absolute = std::filesystem::absolute(path).string();
    return read_file(absolute.c_str(), sink);
  });
}

std::string read_result_message(ReadResult result) noexcept {
  if (result == ReadResult::ok) return {};
  try {
    return glue::load_text(message_id(result));
  } catch (const std::bad_alloc&) {
    return {};
  }
}

}  // namespace orv::imglib

using orv::imglib::ReadResult;

BOOL PIC_READPICTURE(LPCSTR file_name, HGLOBAL* pixels, LPBITMAPINFO* header) {
  if (!file_name || !pixels || !header) return FALSE;
  *pixels = nullptr;
  *header = nullptr;
  ReadResult result = ReadResult::no_memory;
  try {
    orv::imglib::GlobalSink sink;
    result = orv::imglib::read_file(file_name, sink).result;
    if (result == ReadResult::ok) {
      sink.hand_over(*pixels, *header);
      return TRUE;
    }
  } catch (const std::bad_alloc&) {
    result = ReadResult::no_memory;  // a reader's working memory
  } catch (...) {
    result = ReadResult::error;  // nothing may escape the library
  }
  try {
    orv::imglib::glue::show_stop_message(orv::imglib::message_id(result));
  } catch (...) {
    // Without memory for the box there is no one to tell; the result still says it failed.
  }
  return FALSE;
}

void PIC_DELETEBITMAP(HGLOBAL* pixels, LPBITMAPINFO* header) {
  if (!pixels || !*pixels) return;
  GlobalFree(*pixels);
  if (header && *header) {
    HGLOBAL block = GlobalHandle(*header);
    GlobalUnlock(block);
    GlobalFree(block);
  }
}

WORD PIC_GETFILEFORMATS(LPSTR buffer) {
  static constexpr char kPatterns[] = "*.BMP|*.CEL|*.GIF|*.TGA|*.PCX|*.PCD";
  static_assert(sizeof(kPatterns) == 36);
  if (!buffer) return 0;
  std::memcpy(buffer, kPatterns, sizeof(kPatterns));
  return 6;
}

std::int16_t PIC_GETWINWIDTH(const BITMAPINFO* header) {
  if (!header || header->bmiHeader.biHeight == 0) return 0;
  const std::int64_t row = static_cast<std::int64_t>(header->bmiHeader.biSizeImage) / header->bmiHeader.biHeight;
  return static_cast<std::int16_t>(row);
}

int WEP(int) {
  return 1;  // the readers keep nothing between calls: nothing to release
}
