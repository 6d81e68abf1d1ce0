/*
 * Runs FLM films, which are scripts of commands rather than rows of frames. A tick calls Step,
 * which first serves a pending wait or running effect and otherwise lets run_command read and
 * carry out commands until one ends the tick or the film. The film position is the program
 * counter: jumps, loops and calls are seeks, and operands are read from the same stream. Pictures
 * go into the shared frame buffer, colours through palette_changed, and songs, samples and CD
 * audio run beside the script until a command, Rewind, Open or the end of the film stops them.
 */
#include "player/flm_player.h"

#include <pcmlib/pcmlib.h>
#include <platform/mmsystem_devices.h>
#include <seqlib/playback.h>
#include <seqlib/seqlib.h>

#include <algorithm>
#include <cstdlib>

#include "exports/platform_glue.h"
#include "flm/opcodes.h"
#include "resources/animlib/strings.h"

namespace orv::animlib {

using namespace flm;

namespace {

constexpr LONG kFlmFramePeriodMs = 50;
constexpr LONG kRaisedPeriodMs = 10;             // what a speed of 0 becomes
constexpr DWORD kMusicBits = FO_MUSIC | 0x0020;  // both bits enable a film's songs
constexpr WORD kWaveOutDone = 957;               // MM_WOM_DONE, as PCMLIB's call-back takes it
constexpr WORD kSongSysexBytes = 8192;
// Two 16-bit words 0 and -2 as the 32-bit buffer size of the film's sample streams.
constexpr DWORD kSampleBufferBytes = 0x0000FFFE;
constexpr std::uint16_t kLoopForever = 0xFFFF;
constexpr std::size_t kColourBytes = 3;
constexpr std::size_t kMaskBytes = 256;

// 6-bit palette values from the film become 8-bit colours.
constexpr std::uint8_t widen(std::uint8_t value) { return static_cast<std::uint8_t>(value << 2); }

// The largest 6-bit value, 63, becomes 252, so full white in a film is slightly below 255.
Rgb rgb_at(const std::uint8_t* bytes) { return {widen(bytes[0]), widen(bytes[1]), widen(bytes[2])}; }

}  // namespace

TFlmPlayer::TFlmPlayer(HWND window, HWND notify, LONG chunk_buffer_size, DWORD options, LPTIMECALLBACK tick_routine)
    : TAnimviewer(window, notify, chunk_buffer_size, options, tick_routine), effects_(*this) {
  frame_period_ = kFlmFramePeriodMs;
  reset_script_state();
}

TFlmPlayer::~TFlmPlayer() {
  cancel_effects();
  cd_close();
  stop_song();
  stop_sample();
  // Songs stopped here report their end to a window that is going: they are released now.
  if (!songs_.empty()) MIDI_RESET();
  // The structures come from calloc in song_command, so each needs a free besides MIDI_DELETEFILE.
  for (TMidiSong* song : songs_) {
    MIDI_DELETEFILE(song);
    std::free(song);
  }
}

bool TFlmPlayer::music_on() const { return (options_ & kMusicBits) != 0; }

void TFlmPlayer::reset_script_state() {
  // -1 marks a label not met yet, and below it a call not made yet. The generator gets the same
  // seed each time, so a film draws the same random numbers on every run.
  labels_.fill(-1);
  loop_counters_.fill(0);
  loop_active_.fill(0);
  return_position_ = -1;
  wait_ticks_ = 0;
  awaited_key_ = 0;
  random_.seed(kDefaultSeed);
}

void TFlmPlayer::cancel_effects() {
  effects_.cancel();
  // This also drops a wait for time or for a key. The tick count and awaited key may keep old
  // values, since they are read only while wait_state_ is set.
  wait_state_ = 0;
}

void TFlmPlayer::stop_song() {
  if (music_on()) MIDI_RESET();
}

void TFlmPlayer::stop_sample() {
  if (!samples_on()) return;
  // sample_command starts samples through sndPlaySound for a film in memory and through PCMLIB for
  // one in a file. memory_mode_ must therefore still describe the film that started the sample
  // when this runs.
  if (memory_mode_) {
    sndPlaySound(nullptr, 0);
  } else {
    VOICE_STOP();
  }
}

bool TFlmPlayer::Open(bool from_memory, const TFilmSource* source) {
  frame_period_ = kFlmFramePeriodMs;
  last_key_ = -1;
  std::fill(chunk_buffer_.begin(), chunk_buffer_.end(), std::uint8_t{0});
  index_colour_table();
  reset_script_state();
  cancel_effects();
  stop_song();
  cd_close();
  stop_sample();  // the previous film's sample, through the previous film's source
  frame_count_ = -1;
  if (!TAnimviewer::Open(from_memory, source)) return false;
  source_name_ = from_memory || source->Source == nullptr ? "" : static_cast<const char*>(source->Source);
  std::array<std::uint8_t, kHeaderBytes> header{};
  const bool read = Read(header.data(), static_cast<LONG>(header.size()));
  // Sizes are stored low byte first: bytes 0x40 0x01 give 320. After a failed read both values are
  // unused.
  const auto width = static_cast<std::int16_t>(header[6] | (header[7] << 8));
  const auto height = static_cast<std::int16_t>(header[8] | (header[9] << 8));
  if (read) SetFrameSize(width, height, 8, true);
  // A cut-off header, or a frame the library does not make (no frame buffer for it).
  if (!read || frame_bytes() == 0) {
    close_file();
    memory_size_ = 0;
    glue::show_stop_message(strings::kReadError);
    return false;
  }
  start_position_ = static_cast<LONG>(kHeaderBytes);
  rect_ = PictureRect{0, 0, width_, height_};
  frame_count_ = -1;
  frames_shown_ = 0;
  ended_ = false;
  return true;
}

void TFlmPlayer::Rewind() {
  stop_song();
  stop_sample();
  rect_ = PictureRect{0, 0, kFrameWidth, kFrameHeight};
  frame_period_ = kFlmFramePeriodMs;
  last_key_ = -1;
  ended_ = false;
  frames_shown_ = 0;
  elapsed_ = 0;
  start_tick_ = 0;
  SetFrameSize(kFrameWidth, kFrameHeight, 8, true);
  if (std::uint8_t* pixels = lock_frame()) {
    std::fill(pixels, pixels + frame_bytes(), std::uint8_t{0});
    unlock_frame();
  }
  reset_script_state();
  Seek(start_position_);
  cancel_effects();
  cd_close();
  InvalidateRect(window_, nullptr, TRUE);
}

// One tick of the film. A wait or a running effect takes the whole tick; otherwise commands run
// until one of them ends it. The limit of kCommandsPerTick ends a film whose script goes round
// without ever ending a tick, which would otherwise hold the window's thread for good.
bool TFlmPlayer::Step(bool) {
  if (!playing_ || ended_) return false;
  // The drawing commands lock the frame and leave it locked. This guard unlocks it on every way
  // out of Step, including ticks that never locked it.
  struct Unlock {
    TFlmPlayer& player;
    ~Unlock() { player.unlock_frame(); }
  } unlock{*this};
  if (wait_state_ == kWait) {
    // A wait of 3 ticks counts 2, 1, 0 over three calls; the script goes on at the fourth.
    if (--wait_ticks_ <= 0) wait_state_ = 0;
    return true;
  }
  if (wait_state_ == kWaitKey) {
    SetTimer(-1);  // started again by FM_PLAY: nothing happens until the key
    return true;
  }
  // Rotations and shakes are only set up by their commands. They advance here one step a tick, and
  // the script stands still until the effect's state is 0 again.
  if (effects_.state() != 0) {
    effects_.step();
    return true;
  }
  for (int run = 0; run < kCommandsPerTick; ++run) {
    switch (run_command()) {
      case Flow::next: continue;
      case Flow::tick_ends: return true;
      case Flow::film_ends: end_film(); return false;
    }
  }
  end_film();
  return false;
}

void TFlmPlayer::end_film() {
  cancel_effects();
  // Step refuses to run from now on, until Open or Rewind clears the flag.
  ended_ = true;
  frames_shown_ = -1;
  cd_close();
  stop_song();
  stop_sample();
}

bool TFlmPlayer::read8(std::uint8_t& value) { return Read(&value, 1); }

// Low byte first: 0x34 0x12 gives 0x1234. On a failed read the caller's value is left as it was.
bool TFlmPlayer::read16(std::uint16_t& value) {
  std::uint8_t bytes[2] = {};
  if (!Read(bytes, 2)) return false;
  value = static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
  return true;
}

bool TFlmPlayer::read32(std::uint32_t& value) {
  std::uint8_t bytes[4] = {};
  if (!Read(bytes, 4)) return false;
  value = static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
          (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
  return true;
}

bool TFlmPlayer::read_block(std::vector<std::uint8_t>& block) {
  return block.empty() || Read(block.data(), static_cast<LONG>(block.size()));
}

bool TFlmPlayer::read_palette(Palette& palette) {
  std::array<std::uint8_t, kPaletteBytes> bytes{};
  // The whole block is read before any colour is set, so a cut-off palette leaves the caller's
  // unchanged.
  if (!Read(bytes.data(), static_cast<LONG>(bytes.size()))) return false;
  for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = rgb_at(&bytes[kColourBytes * i]);
  return true;
}

void TFlmPlayer::set_palette(const Palette& palette) {
  colours_ = palette;
  palette_changed(0, static_cast<int>(colours_.size()));
}

// Positions beyond what a film can hold end it; a position past the film's end ends it at the
// next read.
bool TFlmPlayer::jump(std::uint32_t position) {
  if (position > 0x7FFFFFFF) return false;
  Seek(static_cast<LONG>(position));
  return memory_mode_ || Tell() == static_cast<LONG>(position);
}

// Nothing can look at the window between the steps of such an effect: the display shows the
// screen when the message queue is idle and a session acts between messages. So every step is
// drawn into the frame and the palette as it comes, but the window takes the last of them once.
template <typename Run>
void TFlmPlayer::run_whole(Run run) {
  holding_ = true;
  // The held range starts inside out, first at the palette's size and end at 0, so that min and
  // max in palette_changed can widen it. Changes to entries 10 to 19 and then to 40 give 10 up to
  // 41, sent in one call with the unchanged entries between them. If no colour changes, the range
  // stays inside out and nothing is sent.
  held_first_ = static_cast<int>(colours_.size());
  held_end_ = 0;
  repaint_held_ = false;
  run();
  holding_ = false;
  if (held_first_ < held_end_) {
    SetPaletteEntries(palette_, static_cast<UINT>(held_first_), static_cast<UINT>(held_end_ - held_first_),
                      logical_palette_.entries() + held_first_);
    realize_palette();
  }
  if (repaint_held_) UpdateWindow(window_);
}

// Every command starts with an opcode byte and a 16-bit word, which is a length, a distance or
// simply unused, depending on the opcode. Each case must take exactly its own operands from the
// film, because the next command is read from wherever it stops. A read that fails ends the film.
TFlmPlayer::Flow TFlmPlayer::run_command() {
  std::uint8_t opcode = 0;
  std::uint16_t w = 0;
  if (!read8(opcode) || !read16(w)) return Flow::film_ends;
  std::uint8_t byte = 0;
  std::uint16_t word = 0;
  std::uint32_t position = 0;
  switch (opcode) {
    case kSetPalette:
    case kBlackPalette: {
      // All zeroes, which is what the black palette command uses without reading anything.
      Palette palette{};
      if (opcode == kSetPalette && !read_palette(palette)) return Flow::film_ends;
      set_palette(palette);
      return Flow::next;
    }
    case kSkip:
    case kSkip2:
    // The distance counts from after the word: a command at 100 with w = 20 goes on at 123.
    case kSkip3: Seek(Tell() + w); return Flow::next;
    case kFill: {
      if (!read8(byte)) return Flow::film_ends;
      if (std::uint8_t* pixels = lock_frame()) std::fill(pixels, pixels + frame_bytes(), byte);
      InvalidateRect(window_, nullptr, FALSE);
      return Flow::tick_ends;
    }
    case kPush:
    case kWipe:
    case kCover: return transition_command(opcode);
    case kFadeIn: {
      Palette target{};
      if (!read_palette(target)) return Flow::film_ends;
      // A fade in is a fade from black. Like the fade out it runs to its end within this command,
      // so the script continues in the same tick.
      run_whole([&] { effects_.fade_from_colour(Rgb{}, target, {}); });
      return Flow::next;
    }
    case kFadeOut: run_whole([&] { effects_.fade_to_colour(Rgb{}, {}); }); return Flow::next;
    case kRotateDown:
    case kRotateUp: {
      std::uint8_t first = 0;
      std::uint8_t last = 0;
      if (!read16(word) || !read8(first) || !read8(last)) return Flow::film_ends;
      effects_.start_rotation(opcode, word, first, last);
      return Flow::tick_ends;
    }
    case kPictureRaw:
    case kPicturePixels:
    case kPictureRuns:
    case kPictureLiterals: return draw_command(opcode, w);
    case kSong: return song_command(w);
    case kSample: return sample_command(w);
    case kSpeed:
      // The speed is in units of 10 ms, so 5 gives the usual 50 ms.
      if (!read16(word)) return Flow::film_ends;
      // The timer starts again from now, even at the period it had.
      frame_period_ = word == 0 ? kRaisedPeriodMs : static_cast<LONG>(word) * 10;
      if (timer_ != 0) SetTimer(-1);
      SetTimer(frame_period_);
      return Flow::next;
    case kShake:
      if (!read16(word)) return Flow::film_ends;
      effects_.start_shake(word);
      return Flow::tick_ends;
    case kLabel:
      if (!read8(byte)) return Flow::film_ends;
      // The position is the one after the label command, so a loop goes on with the command that
      // follows it.
      if (byte < kLabels) labels_[byte] = Tell();  // numbers past the slots are ignored
      return Flow::next;
    case kLoop: return loop_command();
    case kStopSong: stop_song(); return Flow::next;
    case kWait: {
      if (!read16(word)) return Flow::film_ends;
      // The time is also in units of 10 ms: 100 at a period of 50 ms makes 20 ticks. A time of 4
      // rounds down to 0, which sets no wait but still ends the tick.
      const LONG ticks = static_cast<LONG>(word) * 10 / frame_period_ms();
      if (ticks != 0) {
        wait_state_ = kWait;
        wait_ticks_ = ticks;
      }
      return Flow::tick_ends;
    }
    case kNothing: return Flow::next;
    case kFadeFromColour:
    case kFadeToColour: return fade_command(opcode, w);
    case kSetEntry: {
      std::uint8_t entry[4] = {};
      if (!Read(entry, 4)) return Flow::film_ends;
      colours_[entry[0]] = rgb_at(entry + 1);
      palette_changed(entry[0], 1);
      return Flow::next;
    }
    case kWaitKey: return wait_key_command();
    case kJump:
      if (!read32(position)) return Flow::film_ends;
      return jump(position) ? Flow::next : Flow::film_ends;
    case kBranchKey: return branch_key_command();
    case kReturn:
      if (return_position_ < 0) return Flow::film_ends;  // a return without a call
      rect_ = saved_rect_;
      return jump(static_cast<std::uint32_t>(return_position_)) ? Flow::next : Flow::film_ends;
    case kCall:
      if (!read32(position)) return Flow::film_ends;
      UpdateWindow(window_);
      // There is one slot for the return position and rectangle, so calls do not nest: a second
      // call before the return replaces the first one's. The position is taken after the operand,
      // so the return lands on the next command.
      return_position_ = Tell();
      saved_rect_ = rect_;
      rect_ = PictureRect{0, 0, kFrameWidth, kFrameHeight};
      return jump(position) ? Flow::next : Flow::film_ends;
    case kCdPlay:
      if (!read8(byte)) return Flow::film_ends;
      cd_play(byte);
      return Flow::next;
    case kCdStop:
    case kCdStop2: cd_command(MCI_STOP); return Flow::next;
    case kCdResume: cd_command(MCI_PLAY); return Flow::next;
    case kRectangle: {
      std::uint16_t values[4] = {};
      for (std::uint16_t& value : values) {
        if (!read16(value)) return Flow::film_ends;
      }
      UpdateWindow(window_);
      rect_ = PictureRect{values[0], values[1], values[2], values[3]};
      return Flow::next;
    }
    case kPictureWithPalette: return picture_with_palette();
    case kStopSample: stop_sample(); return Flow::next;
    case kForgetKey: last_key_ = -1; return Flow::next;
    case kPauseSample:
      if (samples_on()) VOICE_PAUSE();
      return Flow::next;
    case kResumeSample:
      if (samples_on()) VOICE_RESUME();
      return Flow::next;
    default: return Flow::film_ends;  // 0, and every code past the last command
  }
}

// Cuts the size of the current rectangle to the frame and leaves its corner alone. In a frame 320
// wide, x = 300 and w = 50 give a width of 20, and x = 400 gives 0 instead of a negative width.
PictureRect TFlmPlayer::clipped_rect() const {
  PictureRect rect = rect_;
  rect.w = std::clamp(std::min(rect.w, static_cast<int>(width_) - rect.x), 0, static_cast<int>(width_));
  rect.h = std::clamp(std::min(rect.h, static_cast<int>(height_) - rect.y), 0, static_cast<int>(height_));
  return rect;
}

bool TFlmPlayer::DrawPicture(std::int16_t x, std::int16_t y, std::int16_t stride, std::int16_t height,
                             const PictureHeader& picture, std::uint8_t* destination, bool repaint) {
  PictureTarget target;
  target.pixels = destination;
  target.width = stride;
  target.stride = stride;
  target.height = height;
  target.rect = PictureRect{x, y, rect_.w, rect_.h};
  const bool read = decode_from_film(picture, target);
  // A failed picture still asks for a repaint, since part of it may already be in the frame. A
  // picture of length 0 does not.
  if (repaint && picture.length != 0) InvalidatePicture();
  return read;
}

bool TFlmPlayer::decode_from_film(const PictureHeader& picture, const PictureTarget& target) {
  return decode_picture(picture, target, chunk_buffer_, [this](std::uint8_t* out, std::size_t count) {
    return count <= 0x7FFFFFFF && Read(out, static_cast<LONG>(count));
  });
}

void TFlmPlayer::InvalidatePicture() {
  const PictureRect rect = clipped_rect();
  // Frame coordinates are not window coordinates in this case, so a rectangle would repaint the
  // wrong place.
  if (coordinates_differ()) {
    InvalidateRect(window_, nullptr, FALSE);
    return;
  }
  if (rect.w == 0 || rect.h == 0) return;
  const RECT area{rect.x, rect.y, rect.x + rect.w, rect.y + rect.h};
  InvalidateRect(window_, &area, FALSE);
}

bool TFlmPlayer::draw_into_frame(const PictureHeader& picture) {
  return DrawPicture(static_cast<std::int16_t>(rect_.x), static_cast<std::int16_t>(rect_.y),
                     static_cast<std::int16_t>(stride_), static_cast<std::int16_t>(height_), picture, lock_frame(),
                     true);
}

TFlmPlayer::Flow TFlmPlayer::draw_command(std::uint8_t encoding, std::uint16_t length) {
  return draw_into_frame(PictureHeader{encoding, length}) ? Flow::tick_ends : Flow::film_ends;
}

TFlmPlayer::Flow TFlmPlayer::transition_command(std::uint8_t opcode) {
  std::uint8_t direction = 0;
  PictureHeader picture;
  if (!read8(direction) || !read8(picture.encoding) || !read16(picture.length)) return Flow::film_ends;
  // The buffer for the new picture has to be asked for before decoding: the picture goes there
  // while the frame keeps the old one, and the transition then brings the new one in.
  const std::span<std::uint8_t> fresh = effects_.begin_transition();
  if (fresh.empty()) {
    // No buffers for this rectangle: the picture goes straight into the frame.
    if (!draw_into_frame(picture)) return Flow::film_ends;
    run_whole([&] { effects_.start_transition(opcode, direction); });
    return Flow::tick_ends;
  }
  // The new picture is the clipped rectangle's size; the picture's rows keep their own width.
  const PictureRect shown = clipped_rect();
  PictureTarget target;
  target.pixels = fresh.data();
  target.width = shown.w;
  target.stride = shown.w;
  // A buffer too small for the rectangle gives a target with no rows, so the picture is not
  // written past its end.
  target.height = fresh.size() >= static_cast<std::size_t>(shown.w) * static_cast<std::size_t>(shown.h) ? shown.h : 0;
  target.rect = PictureRect{0, 0, rect_.w, rect_.h};
  if (!decode_from_film(picture, target)) return Flow::film_ends;
  run_whole([&] { effects_.start_transition(opcode, direction); });
  return Flow::tick_ends;
}

TFlmPlayer::Flow TFlmPlayer::picture_with_palette() {
  PictureHeader picture;
  if (!read8(picture.encoding) || !read16(picture.length)) return Flow::film_ends;
  // The palette follows the picture's data in the film, so the picture must be decoded first to
  // reach it.
  if (!draw_into_frame(picture)) return Flow::film_ends;
  Palette palette{};
  if (!read_palette(palette)) return Flow::film_ends;
  set_palette(palette);
  return Flow::tick_ends;
}

TFlmPlayer::Flow TFlmPlayer::fade_command(std::uint8_t opcode, std::uint16_t length) {
  std::vector<std::uint8_t> body(length);
  // The whole body is taken from the film at once, so the next command is found whatever the
  // body's length, and bytes beyond the mask are ignored.
  if (!read_block(body)) return Flow::film_ends;
  // Bytes a short body leaves out count as 0 (black), and a mask is there only when whole.
  const std::size_t colours = opcode == kFadeFromColour ? kColourBytes + kPaletteBytes : kColourBytes;
  const std::size_t given = body.size();
  body.resize(std::max(body.size(), colours), 0);
  const Rgb colour = rgb_at(body.data());
  std::span<const std::uint8_t> mask;
  // The mask comes after the colours. A fade to a colour needs 3 + 256 = 259 bytes to have one;
  // with 258 it runs without a mask.
  if (given >= colours + kMaskBytes) mask = std::span<const std::uint8_t>(body).subspan(colours, kMaskBytes);
  if (opcode == kFadeToColour) {
    run_whole([&] { effects_.fade_to_colour(colour, mask); });
    return Flow::next;
  }
  Palette target{};
  for (std::size_t i = 0; i < target.size(); ++i) target[i] = rgb_at(&body[kColourBytes + kColourBytes * i]);
  run_whole([&] { effects_.fade_from_colour(colour, target, mask); });
  return Flow::next;
}

TFlmPlayer::Flow TFlmPlayer::song_command(std::uint16_t length) {
  if (music_on()) MIDI_RESET();
  std::vector<std::uint8_t> block(length);
  std::uint8_t repeat = 0;
  // The song is read even with music off, because the script continues behind it.
  if (!read_block(block) || !read8(repeat)) return Flow::film_ends;
  if (!music_on()) return Flow::next;
  auto* song = static_cast<TMidiSong*>(std::calloc(1, sizeof(TMidiSong)));
  if (song == nullptr) return Flow::next;
  BYTE kind = 0;
  // A song that cannot be expanded ends the film, while one that merely cannot be played is
  // released and the film goes on in silence.
  if (!MIDI_EXPANDFILE(block.data(), length, song, &kind, FALSE)) {
    std::free(song);
    return Flow::film_ends;
  }
  block.clear();
  if (!MIDI_PLAYBUFFER(window_, 0, 0, FALSE, 0, 0, nullptr, song, 0, repeat, 0, FALSE, kSongSysexBytes)) {
    MIDI_DELETEFILE(song);
    std::free(song);
    return Flow::next;
  }
  // From here the list owns the song. It is freed when SM_PLAYEND names it, or by the destructor.
  songs_.push_back(song);
  return Flow::next;
}

TFlmPlayer::Flow TFlmPlayer::sample_command(std::uint16_t w) {
  // The word is the sample's size, except that 4 means a 32-bit size follows.
  std::uint32_t size = w;
  if (w == 4 && !read32(size)) return Flow::film_ends;
  const LONG at = Tell();
  // A sample that runs past the film ends it.
  const LONG film_bytes = memory_mode_ ? memory_size_ : file_size_ - film_start_;
  if (at < 0 || size > static_cast<std::uint32_t>(std::max<LONG>(film_bytes - at, 0))) return Flow::film_ends;
  if (samples_on()) {
    if (memory_mode_) {
      // The sound plays straight from the film's block after the call returns, so that memory must
      // stay valid until it ends or is stopped.
      sndPlaySound(reinterpret_cast<LPCSTR>(memory_base_ + at), SND_ASYNC | SND_MEMORY);
    } else {
      // PCMLIB gets the file by name and not the film's position, so the offset has to count from
      // the start of the file.
      VOICE_DOUTPUT(window_, kSampleBufferBytes, VOICE_DEVICE_MAPPER, 0, VOICE_TO_END, nullptr, source_name_.c_str(),
                    static_cast<DWORD>(TellAbsolute()), FALSE);
    }
  }
  // The script goes on behind the sample whether or not it was played. The check above keeps this
  // sum within the film.
  Seek(at + static_cast<LONG>(size));
  return Flow::next;
}

// The first meeting reads the count and jumps to the label; later ones find the loop active and
// count down. A count of 3 jumps at the first meeting and again with 2 and 1 left, then falls
// through at 0, so the part after the label runs four times. A count of 0xFFFF is never lowered.
TFlmPlayer::Flow TFlmPlayer::loop_command() {
  std::uint8_t n = 0;
  if (!read8(n)) return Flow::film_ends;
  std::uint16_t count = 0;
  if (n >= kLabels || loop_active_[n] == 0) {
    if (!read16(count)) return Flow::film_ends;
    if (n >= kLabels) return Flow::next;  // numbers past the slots are ignored
    loop_counters_[n] = count;
    // The label has not been met, so there is nowhere to go. The count is already read, and the
    // script just continues.
    if (labels_[n] < 0) return Flow::next;
    loop_active_[n] = 1;
    return jump(static_cast<std::uint32_t>(labels_[n])) ? Flow::next : Flow::film_ends;
  }
  if (loop_counters_[n] != kLoopForever) --loop_counters_[n];
  if (loop_counters_[n] != 0) return jump(static_cast<std::uint32_t>(labels_[n])) ? Flow::next : Flow::film_ends;
  loop_active_[n] = 0;
  // The count was not read on this meeting, so its two bytes are stepped over. The loop is
  // inactive again and can start afresh if the script returns to it.
  Seek(Tell() + 2);
  return Flow::next;
}

TFlmPlayer::Flow TFlmPlayer::wait_key_command() {
  std::uint16_t key = 0;
  if (!read16(key)) return Flow::film_ends;
  // Key 0 stands for any key. A key pressed earlier and not forgotten counts too, so the film may
  // pass without stopping.
  if (key == 0 ? last_key_ != -1 : last_key_ == key) return Flow::next;
  wait_state_ = kWaitKey;
  awaited_key_ = key;
  SetTimer(-1);
  return Flow::tick_ends;
}

TFlmPlayer::Flow TFlmPlayer::branch_key_command() {
  std::uint16_t key = 0;
  std::uint32_t position = 0;
  std::uint8_t forget = 0;
  std::uint8_t call = 0;
  // All operands are read before the decision, so a branch not taken continues with the next
  // command.
  if (!read16(key) || !read32(position) || !read8(forget) || !read8(call)) return Flow::film_ends;
  if (last_key_ == -1 || (key != 0 && last_key_ != key)) return Flow::next;
  if (forget != 0) last_key_ = -1;
  if (call != 0) {
    UpdateWindow(window_);
    return_position_ = Tell();
    saved_rect_ = PictureRect{rect_.x, rect_.y, width_, height_};
    rect_.x = 0;
    rect_.y = 0;
    SetFrameSize(kFrameWidth, kFrameHeight, 8, false);
  }
  return jump(position) ? Flow::next : Flow::film_ends;
}

void TFlmPlayer::cd_play(std::uint8_t track) {
  // The device is opened at the first use and kept until cd_close. If it does not open, the film
  // plays on without CD audio.
  if (cd_device_ == 0) {
    MCI_OPEN_PARMS open{};
    open.lpstrDeviceType = "cdaudio";
    if (mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_SHAREABLE | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&open)) ==
        0) {
      cd_device_ = open.wDeviceID;
    }
  }
  if (cd_device_ == 0) return;
  MCI_STATUS_PARMS status{};
  status.dwItem = MCI_STATUS_POSITION;
  status.dwTrack = track;
  mciSendCommand(cd_device_, MCI_STATUS, MCI_STATUS_ITEM | MCI_TRACK | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&status));
  MCI_PLAY_PARMS play{};
  // The track's start goes back in the same time format the device reported it in, so no format
  // has to be set.
  play.dwFrom = status.dwReturn;
  // Without an end position the disc plays on past this track, and without MCI_WAIT the film does
  // not stop for it.
  mciSendCommand(cd_device_, MCI_PLAY, MCI_FROM, reinterpret_cast<DWORD_PTR>(&play));
}

void TFlmPlayer::cd_command(UINT message) {
  if (cd_device_ == 0) return;
  MCI_GENERIC_PARMS generic{};
  mciSendCommand(cd_device_, message, 0, reinterpret_cast<DWORD_PTR>(&generic));
}

void TFlmPlayer::cd_close() {
  if (cd_device_ == 0) return;
  cd_command(MCI_STOP);
  MCI_GENERIC_PARMS generic{};
  mciSendCommand(cd_device_, MCI_CLOSE, 0, reinterpret_cast<DWORD_PTR>(&generic));
  // A zero id makes the other CD calls do nothing and lets the next cd_play open the device again.
  cd_device_ = 0;
}

// This is never 0 or less, which the division in the wait command depends on.
int TFlmPlayer::frame_period_ms() const { return frame_period_ <= 0 ? kRaisedPeriodMs : frame_period_; }

void TFlmPlayer::invalidate(const Rect& frame_area) {
  if (coordinates_differ()) {
    InvalidateRect(window_, nullptr, FALSE);
    return;
  }
  if (frame_area.empty()) return;
  const RECT area{frame_area.left, frame_area.top, frame_area.right, frame_area.bottom};
  InvalidateRect(window_, &area, FALSE);
}

void TFlmPlayer::update_window() {
  // During run_whole the request is only noted, and the window is updated once at the end.
  if (holding_) {
    repaint_held_ = true;
    return;
  }
  UpdateWindow(window_);
}

void TFlmPlayer::palette_changed(int first, int count) {
  first = std::clamp(first, 0, static_cast<int>(colours_.size()));
  // Cut to the entries that exist: with 256 colours, first 250 and count 10 leave 6.
  count = std::clamp(count, 0, static_cast<int>(colours_.size()) - first);
  for (int i = first; i < first + count; ++i) {
    const Rgb& c = colours_[static_cast<std::size_t>(i)];
    // The logical palette is updated even while changes are held, because run_whole later copies
    // the held range from it.
    logical_palette_.set(static_cast<unsigned>(i), c.red, c.green, c.blue);
  }
  if (holding_) {
    if (count > 0) {
      held_first_ = std::min(held_first_, first);
      held_end_ = std::max(held_end_, first + count);
    }
    return;
  }
  SetPaletteEntries(palette_, static_cast<UINT>(first), static_cast<UINT>(count), logical_palette_.entries() + first);
  realize_palette();
}

void TFlmPlayer::keep_sample_alive() {
  // The same call HandleMessage makes, for times when no message arrives to trigger it.
  if (samples_on()) VOICE_CALLBACK(kWaveOutDone);
}

unsigned TFlmPlayer::random(unsigned n) {
  // Without this, n - 1 would wrap round to the largest unsigned value. Otherwise the result lies
  // between 0 and n - 1.
  if (n == 0) return 0;
  return std::uniform_int_distribution<unsigned>(0, n - 1)(random_);
}

void TFlmPlayer::key_down(WPARAM virtual_key) {
  if (!playing_) return;
  // The key is stored before the film goes on, so key commands run by the Step below already see
  // it.
  last_key_ = key_code(static_cast<unsigned>(virtual_key));
  effects_.key_pressed();
  if (wait_state_ != kWaitKey || (awaited_key_ != 0 && awaited_key_ != last_key_)) return;
  // Cleared first, or Step would meet the key wait again and stop the timer instead of running the
  // script.
  wait_state_ = 0;
  if (Step(true)) {
    // From this instant, even if the timer ran on while the film waited.
    SetTimer(-1);
    SetTimer(frame_period_);
    return;
  }
  // The film ended on the key: the next tick reports it (or starts a looping film again).
  PostMessage(window_, FM_TICK, 0, 0);
}

void TFlmPlayer::release_song(TMidiSong* song) {
  // Only the address is compared, and nothing is read through it until it is found in the list. A
  // second report for the same song thus does nothing.
  const auto found = std::find(songs_.begin(), songs_.end(), song);
  if (found == songs_.end()) return;  // not one of this player's songs
  songs_.erase(found);
  MIDI_DELETEFILE(song);
  std::free(song);
}

LRESULT TFlmPlayer::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // PCMLIB reports finished wave buffers to this window; any message gives it the chance to
  // refill them.
  if (samples_on()) VOICE_CALLBACK(kWaveOutDone);
  switch (message) {
    case SM_PLAYEND: release_song(reinterpret_cast<TMidiSong*>(lParam)); return 0;
    case WM_KEYDOWN: key_down(wParam); return 0;
    default: return TAnimviewer::HandleMessage(message, wParam, lParam);
  }
}

}  // namespace orv::animlib
