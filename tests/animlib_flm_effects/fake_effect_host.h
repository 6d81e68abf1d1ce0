// An EffectHost over a plain frame that records what the effects ask of the window, the palette
// and the random source, and hands out scripted random numbers.
#pragma once

#include <deque>
#include <functional>
#include <vector>

#include "flm/effects.h"

namespace orv::animlib::flm::effect_tests {

class FakeEffectHost : public EffectHost {
 public:
  explicit FakeEffectHost(PictureRect rect = {0, 0, 320, 200}, int width = 320, int height = 200);

  std::uint8_t* frame() override { return pixels.data(); }
  int frame_width() const override { return width_; }
  int frame_height() const override { return height_; }
  int frame_stride() const override { return stride_; }
  PictureRect picture_rect() const override { return rect; }
  int frame_period_ms() const override { return period_ms; }
  void invalidate(const Rect& frame_area) override;
  void update_window() override;
  Palette& palette() override { return logical_palette; }
  void palette_changed(int first, int count) override;
  void keep_sample_alive() override { ++samples_kept; }
  // The next scripted number (modulo n); once the script is used up, 0.
  unsigned random(unsigned n) override;

  // Frame pixel (x, y), top-left origin.
  std::uint8_t& at(int x, int y);
  // Fills the frame with old_colour(x, y).
  void paint_old();
  // Forgets the recorded calls.
  void clear_log();

  PictureRect rect;
  int period_ms = 50;
  std::vector<std::uint8_t> pixels;
  Palette logical_palette{};
  std::vector<Rect> invalidated;
  int updates = 0;
  int samples_kept = 0;
  struct PaletteChange {
    int first;
    int count;
    Palette palette;
  };
  std::vector<PaletteChange> palette_changes;
  std::deque<unsigned> script;
  std::vector<unsigned> random_ranges;
  std::function<void()> on_update;

 private:
  int width_;
  int height_;
  int stride_;
};

// Distinct colours for the picture before and the picture after a transition.
std::uint8_t old_colour(int x, int y);
std::uint8_t new_colour(int x, int y);
// Fills a new picture (w x h, bottom-up, stride w) with new_colour at picture coordinates.
void fill_new_picture(std::span<std::uint8_t> picture, int w, int h);

// Starts a transition whose new picture is new_colour.
void start(Effects& effects, FakeEffectHost& host, std::uint8_t opcode, std::uint8_t mode);
// Steps until the effect ends; returns the ticks stepped, including the one that ended it.
int run_to_end(Effects& effects, int limit = 100000);

}  // namespace orv::animlib::flm::effect_tests
