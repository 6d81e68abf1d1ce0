// The file a recording goes into: a plain PCM RIFF WAVE file whose header sizes are kept current
// about once a second of sound, so that a recorder killed on the way leaves a file that plays up
// to there. Every failed write is kept as "cannot write NAME: REASON".
#pragma once

#include <base/byte_reader.h>
#include <base/wav_writer.h>
#include <platform/types.h>

#include <cstdint>
#include <string>

namespace orv::pcmlib {

class RecordingFile {
 public:
  RecordingFile() = default;
  RecordingFile(const RecordingFile&) = delete;
  RecordingFile& operator=(const RecordingFile&) = delete;
  ~RecordingFile() { close(); }

  // Creates (or empties) the file and writes the header of an empty recording. On failure nothing
  // is left behind that this call made.
  bool create(LPCSTR file_name, const base::WavFormat& format);
  // Appends sound; returns the bytes that reached the file (fewer after a failure).
  std::uint32_t append(base::Bytes sound);
  // Pads an odd data chunk and writes the final sizes; false when a write failed.
  bool finish();
  void close();
  // Closes and removes the file, unless the name is a device or a pipe.
  void discard();

  bool is_open() const { return file_ != HFILE_ERROR; }
  std::uint32_t data_bytes() const { return data_bytes_; }
  // Empty while every write succeeded.
  const std::string& error() const { return error_; }

 private:
  bool write_sizes();
  // Writes at the file position; false (and the failure kept) when not all of it got there.
  bool write_bytes(const void* bytes, UINT count, UINT& written);

  HFILE file_ = HFILE_ERROR;
  std::string name_;
  base::WavFormat format_;
  std::uint32_t data_bytes_ = 0;
  std::uint32_t unsized_bytes_ = 0;  // sound appended since the header's sizes were last current
  std::string error_;
};

}  // namespace orv::pcmlib
