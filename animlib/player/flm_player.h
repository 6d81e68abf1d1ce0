// TFlmPlayer: the player of FLM films. Every tick runs the film's commands until one ends the
// tick: pictures drawn into the frame, palettes, transitions and palette effects (through the
// EffectHost it lends the effects), waits for time or a key, loops, jumps and calls, and the
// film's sound: its song through SEQLIB, its samples through PCMLIB (films in files) or
// sndPlaySound (films in memory), and audio-CD tracks through MCI.
#pragma once

#include <platform/mmsystem_mci.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "flm/effects.h"
#include "flm/picture_decoder.h"
#include "player/animviewer.h"

struct TMidiSong;

namespace orv::animlib {

class TFlmPlayer : public TAnimviewer, private flm::EffectHost {
 public:
  // The most commands one tick runs; a film that goes on without ending a tick (a jump to
  // itself, an endless call loop) ends there as if it had reached its end.
  static constexpr int kCommandsPerTick = 65536;

  TFlmPlayer(HWND window, HWND notify, LONG chunk_buffer_size, DWORD options, LPTIMECALLBACK tick_routine);
  ~TFlmPlayer() override;

  bool Step(bool show) override;
  void Rewind() override;
  bool Open(bool from_memory, const TFilmSource* source) override;
  BYTE FilmKind() override { return kKindFlm; }
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Decodes a picture of the film, read from the current position, into `destination` (rows of
  // `stride` bytes, bottom-up, `height` rows) with its top-left corner at (x, y), and repaints
  // its rectangle when `repaint` is set. False when its data could not be read.
  virtual bool DrawPicture(std::int16_t x, std::int16_t y, std::int16_t stride, std::int16_t height,
                           const flm::PictureHeader& picture, std::uint8_t* destination, bool repaint);
  // Repaints the picture rectangle, or the whole window when the film is scaled or iconic.
  virtual void InvalidatePicture();

  // Transitions that scatter pixels draw the same frames for the same seed (Open and Rewind
  // start from the default one).
  void seed_random(std::uint32_t seed) { random_.seed(seed); }

 private:
  enum class Flow { next, tick_ends, film_ends };
  static constexpr std::uint32_t kDefaultSeed = 1;

  Flow run_command();
  // The picture's data from the current position, through the chunk buffer.
  bool decode_from_film(const flm::PictureHeader& picture, const flm::PictureTarget& target);
  // The picture at the rectangle in the frame, repainted.
  bool draw_into_frame(const flm::PictureHeader& picture);
  Flow draw_command(std::uint8_t encoding, std::uint16_t length);
  Flow transition_command(std::uint8_t opcode);
  Flow picture_with_palette();
  Flow song_command(std::uint16_t length);
  Flow sample_command(std::uint16_t w);
  Flow loop_command();
  Flow wait_key_command();
  Flow branch_key_command();
  Flow fade_command(std::uint8_t opcode, std::uint16_t length);
  void cd_play(std::uint8_t track);
  void cd_command(UINT message);
  void cd_close();

  bool read8(std::uint8_t& value);
  bool read16(std::uint16_t& value);
  bool read32(std::uint32_t& value);
  bool read_block(std::vector<std::uint8_t>& block);  // as many bytes as the block holds
  bool read_palette(Palette& palette);
  bool jump(std::uint32_t position);
  void set_palette(const Palette& palette);

  void reset_script_state();
  void cancel_effects();
  void stop_song();
  void stop_sample();
  void end_film();
  void key_down(WPARAM virtual_key);
  void release_song(TMidiSong* song);
  bool music_on() const;
  bool samples_on() const { return (options_ & FO_SAMPLES) != 0; }
  // Runs an effect that ends inside this tick (the dissolve, the fades) and shows only where it
  // ends: its palette changes and repaints wait until it returns.
  template <typename Run>
  void run_whole(Run run);
  flm::PictureRect clipped_rect() const;

  // EffectHost
  std::uint8_t* frame() override { return lock_frame(); }
  int frame_width() const override { return width_; }
  int frame_height() const override { return height_; }
  int frame_stride() const override { return stride_; }
  flm::PictureRect picture_rect() const override { return clipped_rect(); }
  int frame_period_ms() const override;
  void invalidate(const Rect& frame_area) override;
  void update_window() override;
  Palette& palette() override { return colours_; }
  void palette_changed(int first, int count) override;
  void keep_sample_alive() override;
  unsigned random(unsigned n) override;

  flm::Effects effects_;
  Palette colours_{};  // the logical palette, 8-bit components
  std::uint8_t wait_state_ = 0;  // 0, or the command that holds the film: wait (20) or key wait (28)
  LONG wait_ticks_ = 0;
  LONG start_position_ = 0;
  std::array<LONG, 64> labels_{};
  std::array<WORD, 64> loop_counters_{};
  std::array<std::uint8_t, 64> loop_active_{};
  LONG last_key_ = -1;
  LONG awaited_key_ = 0;
  MCIDEVICEID cd_device_ = 0;
  LONG return_position_ = -1;
  flm::PictureRect saved_rect_{};
  flm::PictureRect rect_{};
  bool ended_ = false;
  std::string source_name_;  // the film's file as the caller named it, for PCMLIB
  std::vector<TMidiSong*> songs_;  // started and not yet reported ended by SM_PLAYEND
  std::mt19937 random_{kDefaultSeed};
  // While run_whole runs: the palette entries changed ([first, end)) and whether a repaint is due.
  bool holding_ = false;
  int held_first_ = 0;
  int held_end_ = 0;
  bool repaint_held_ = false;
};

}  // namespace orv::animlib
