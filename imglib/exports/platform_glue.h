// The platform services the exports use: picture files opened through the platform's file calls,
// the library's texts and message boxes. Kept in one place so that the readers never see the
// platform.
#pragma once

#include <imglib/picture.h>
#include <platform/mmio.h>
#include <platform/types.h>

#include <cstdint>
#include <string>

#include "core/picture_source.h"

namespace orv::imglib::glue {

// A picture file read through mmio, opened for reading and denying other openers write access
// while it is read; closed with the object.
class FileSource final : public PictureSource {
 public:
  FileSource() = default;
  ~FileSource() override;

  // `name` is a DOS path, or a host path from "/". False when the file cannot be opened.
  [[nodiscard]] bool open(LPCSTR name);

  std::uint64_t size() const override { return size_; }
  bool seek(std::uint64_t position) override;
  std::optional<std::size_t> read(std::span<std::uint8_t> buffer) override;

 private:
  HMMIO file_ = nullptr;
  std::uint64_t size_ = 0;
};

// Text `id` of the library's string table.
std::string load_text(UINT id);
// MessageBeep(MB_ICONHAND), then a stop-icon message box with text `text_id` and caption
// `text_id` + 1, owned by the window that has the focus.
void show_stop_message(UINT text_id);

}  // namespace orv::imglib::glue
