// The RIFF WAVE reader of PCMLIB: walk the chunks, then play the sound as the library would,
// buffer by buffer through the mixer, so that a layout that points past the data or a plan that
// overruns its output shows up under the sanitizers.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/channel_plan.h"
#include "core/mixer.h"
#include "core/wave_layout.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orv::pcmlib;
  const std::span<const std::uint8_t> file(data, size);
  MemorySource source(file);
  WaveLayout layout;
  if (read_wave_layout(source, 0, layout) != LayoutError::none) return 0;
  if (layout.data_position > size) __builtin_trap();

  // The caller's map comes from the file's first bytes, to reach every assignment.
  const std::uint8_t* caller = size >= kChniBytes && (data[size - 1] & 1) ? data : nullptr;
  const PlayPlan plan = plan_playback(layout.format, choose_assignment(layout.format.channels, caller, layout.chni));
  constexpr std::uint32_t kBufferSize = 256;
  const SoundRange range = sound_range(layout.data_length, 0, kToTheEnd, plan.source_frame_bytes());
  const std::size_t present = std::min<std::uint64_t>(range.length, size - layout.data_position);
  const std::span<const std::uint8_t> sound = file.subspan(layout.data_position, present);

  std::vector<std::uint8_t> block(static_cast<std::size_t>(plan.mixing_block_bytes(kBufferSize)));
  std::vector<std::uint8_t> out(kBufferSize);
  for (std::size_t at = 0; at < sound.size(); at += block.size()) {
    const auto part = sound.subspan(at, std::min(block.size(), sound.size() - at));
    const std::size_t written = mix_frames(plan, part, out);
    if (written > out.size()) __builtin_trap();
    const Level level = peak_level(std::span(out).first(written), plan.output_channels(), plan.bits);
    if (level.left > 32767 || level.right > 32767) __builtin_trap();
  }
  return 0;
}
