// The font mapper: LOGFONT requests onto font files (fontconfig) at a pixel size (FreeType),
// with the old metrics and monochrome glyphs.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <platform/gdi.h>

namespace orv::gdi {

struct Glyph {
  int left = 0;   // from the pen position to the first column
  int top = 0;    // from the baseline up to the first row
  int width = 0;
  int rows = 0;
  int pitch = 0;  // bytes per row, 1 bit per pixel, most significant bit first
  int advance = 0;
  std::vector<std::uint8_t> bits;
};

struct FontMetrics {
  int ascent = 0;
  int descent = 0;
  int internal_leading = 0;
  int external_leading = 0;
  int average_width = 0;
  int max_width = 0;
  int underline_offset = 0;  // below the baseline
  int underline_thickness = 1;
  int strikeout_offset = 0;  // above the baseline
  int strikeout_thickness = 1;
  int height() const { return ascent + descent; }
};

// One face at one size. Lives until the process ends (the mapper caches every size asked for).
class SizedFace {
 public:
  virtual ~SizedFace() = default;
  virtual const FontMetrics& metrics() const = 0;
  // The glyph of an ANSI (Windows-1252) character code.
  virtual const Glyph& glyph(unsigned char code) const = 0;
  virtual const std::string& family() const = 0;
  virtual const std::string& file() const = 0;
  virtual bool fixed_pitch() const = 0;
};

// The face for a request, or null when no font file can be found at all.
const SizedFace* map_font(const LOGFONT& request);
// The free family that stands in for an old face name and pitch-and-family byte.
std::string substitute_family(const char* face, BYTE pitch_and_family);

}  // namespace orv::gdi
