// The library's one stream: a playback through two alternating buffers (samples read straight
// into them, or mixed from a block of file data) or a recording into a new file.
#pragma once

#include <platform/kernel.h>
#include <platform/mmsystem_devices.h>

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "core/channel_plan.h"
#include "core/mixer.h"
#include "exports/recording_file.h"

namespace orv::pcmlib {

struct OutputRequest {
  HWND wnd = nullptr;
  DWORD buffer_size = 0;
  std::int16_t device = 0;
  DWORD start_offset = 0;
  DWORD end_offset = kToTheEnd;
  const BYTE* channel_map = nullptr;
  LPCSTR file_name = nullptr;
  DWORD file_offset = 0;
  bool show_errors = false;
};

struct InputRequest {
  HWND wnd = nullptr;
  DWORD buffer_size = 0;
  std::int16_t device = 0;
  LPCSTR file_name = nullptr;
  DWORD samples_per_second = 0;
  BYTE channels = 0;
  BYTE bits = 0;
  bool show_errors = false;
};

class VoiceStream {
 public:
  bool start_output(const OutputRequest& request);
  bool start_input(const InputRequest& request);
  void service(UINT msg);
  void stop();
  void pause();
  void resume();
  StreamMode mode() const;
  bool paused() const;
  void position(MMTIME* time) const;
  Level level() const;
  UINT last_failure() const;
  std::string recording_error() const;
  // Ends whatever was started and reports the memory that ran out (message 31000/31001).
  bool fail_no_memory(bool show);

 private:
  // A block of movable global memory, kept locked while the stream uses it.
  struct Block {
    HGLOBAL handle = nullptr;
    std::uint8_t* bytes = nullptr;
    bool allocate(std::uint64_t size);
    void release();
  };
  struct Slot {
    Block data;
    Block header_block;
    WAVEHDR* header = nullptr;
    bool prepared = false;
    std::uint64_t queued_as = 0;  // order in which the slots were queued
    mutable std::optional<Level> level;  // of the sound it holds, once asked for
  };

  bool fail(UINT text_id, bool show);
  bool fail_device(MMRESULT result, bool output, bool show);
  bool allocate_buffers(bool show);
  bool fill_for_playback(Slot& slot);
  void service_playback();
  // Writes the returned buffers to the file, oldest first; false after a short write.
  bool write_recorded(bool requeue);
  void service_recording();
  void stop_locked();
  void release_everything();

  mutable std::recursive_mutex mutex_;
  StreamMode mode_ = StreamMode::idle;
  bool paused_ = false;
  HWAVEOUT out_ = nullptr;
  HWAVEIN in_ = nullptr;
  HFILE file_ = HFILE_ERROR;
  std::uint32_t remaining_ = 0;
  std::uint32_t buffer_size_ = 0;
  PlayPlan plan_;
  Block mixing_;
  std::uint64_t mixing_bytes_ = 0;
  std::array<Slot, 2> slots_;
  std::uint64_t queue_counter_ = 0;
  RecordingFile recording_;
  std::string recording_error_;  // why the last recording lost sound, or empty
  bool write_failed_ = false;
  std::uint16_t record_channels_ = 0;
  std::uint16_t record_bits_ = 0;
  Level record_level_;
  UINT last_failure_ = 0;
};

VoiceStream& voice();

}  // namespace orv::pcmlib
