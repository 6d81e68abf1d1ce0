// Font mapping through fontconfig and rasterising through FreeType.
//
// Sizes follow the old mapper: a negative height is the character (em) height in pixels, a
// positive one the cell height (ascent + descent, from the face's Windows ascent and descent);
// 0 asks for the default 16-pixel cell. Glyphs are rendered hinted and one bit deep, as the old
// screen fonts were, so text pixels are exactly the text colour.
#include "gdi/fonts.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_SIZES_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <strings.h>
#include <tuple>

#include "gdi/gdi_internal.h"

namespace orv::gdi {
namespace {

// Turns a LOGFONT into a SizedFace with pixel metrics and one-bit glyphs. map_font asks font_file
// for a file and face index, has open_face open it, works out the metrics from the font's design
// units and wraps the result in a FreeTypeFace, which renders glyphs when they are first asked
// for. All these steps share the caches in Library, whose entries are never removed. map_font
// takes no lock of its own, so its caller must already hold the GDI mutex; font_file_for takes it
// itself.
constexpr int kDefaultCellHeight = 16;
constexpr int kMaxPixelSize = 2048;

// Old face names and the metric-compatible free families that replace them.
struct Substitute {
  const char* face;
  const char* family;
};
// Names are compared whole and without regard to case. font_file asks for the replacement of a
// listed name directly and does not look for the listed face itself.
constexpr Substitute kSubstitutes[] = {
    {"Times New Roman", "Liberation Serif"}, {"Times", "Liberation Serif"},
    {"Tms Rmn", "Liberation Serif"},         {"MS Serif", "Liberation Serif"},
    {"Roman", "Liberation Serif"},           {"Arial", "Liberation Sans"},
    {"Helvetica", "Liberation Sans"},        {"Helv", "Liberation Sans"},
    {"MS Sans Serif", "Liberation Sans"},    {"System", "Liberation Sans"},
    {"Swiss", "Liberation Sans"},            {"Small Fonts", "Liberation Sans"},
    {"Arial Narrow", "Liberation Sans Narrow"}, {"Courier New", "Liberation Mono"},
    {"Courier", "Liberation Mono"},          {"Fixedsys", "Liberation Mono"},
    {"Terminal", "Liberation Mono"},         {"Modern", "Liberation Mono"},
};

// Windows-1252 codes 0x80..0x9F; the rest of the code page is Latin-1.
constexpr std::uint16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Code 0x80 becomes 0x20AC through the table, while 0xE9 stays 0xE9. Codes the table leaves
// undefined, such as 0x81, map to themselves.
std::uint32_t unicode_of(unsigned char code) {
  return code >= 0x80 && code < 0xA0 ? kCp1252High[code - 0x80] : code;
}

struct Library {
  FT_Library freetype = nullptr;
  bool fontconfig = false;
  // Keyed by file and face index. A null value records a file that failed to open, so it is not
  // tried again.
  std::map<std::pair<std::string, int>, FT_Face> faces;
  // Keyed by file, face index, width and signed height in 1/64 pixel. map_font hands out raw
  // pointers to these entries, so erasing one would leave fonts dangling.
  std::map<std::tuple<std::string, int, long, long>, std::unique_ptr<SizedFace>> sizes;
  std::map<std::tuple<std::string, int, int>, std::pair<std::string, int>> matches;

  Library() {
    // With a null library open_face returns null, and map_font then reports that no font was
    // found.
    if (FT_Init_FreeType(&freetype) != 0) freetype = nullptr;
    fontconfig = FcInit() == FcTrue;
    // fontconfig keeps its configuration until told to let go; release it at exit so that
    // leak checkers see only our own allocations.
    if (fontconfig) std::atexit([] { FcFini(); });
  }
};

Library& library() {
  static Library* instance = new Library;  // faces stay open until the process ends
  return *instance;
}

// One size of an FT_Face that other sizes of the same file share. Glyphs are rendered through the
// face's single glyph slot, so calls on different sizes must not overlap.
class FreeTypeFace final : public SizedFace {
 public:
  FreeTypeFace(FT_Face face, std::string file, long width_26_6, long height_26_6, const FontMetrics& metrics)
      : face_(face), file_(std::move(file)), metrics_(metrics) {
    // FreeType gives a null family name for some faces, and a std::string cannot be built from
    // null.
    family_ = face->family_name ? face->family_name : "";
    // Each instance has its own FT_Size, so setting this size does not disturb the others on the
    // shared face. If it cannot be made, size_ stays null and every glyph comes out blank.
    if (FT_New_Size(face_, &size_) == 0) {
      FT_Activate_Size(size_);
      // At 72 dpi one point is one pixel, so the 26.6 values are pixels times 64: an em of 13
      // pixels is passed as 832.
      FT_Set_Char_Size(face_, width_26_6, height_26_6, 72, 72);
    }
  }

  const FontMetrics& metrics() const override { return metrics_; }
  const std::string& family() const override { return family_; }
  const std::string& file() const override { return file_; }
  bool fixed_pitch() const override { return FT_IS_FIXED_WIDTH(face_) != 0; }

  const Glyph& glyph(unsigned char code) const override {
    Glyph& g = glyphs_[code];
    if (loaded_[code]) return g;
    // Marked before the work starts, so a glyph that fails is kept as it stands and not tried at
    // every call.
    loaded_[code] = true;
    if (!size_) return g;
    // Another size of the same face may have been active since the last call; without this the
    // glyph would be rendered at that size.
    FT_Activate_Size(size_);
    // A character the font lacks gives index 0, which loads the font's missing-glyph shape.
    const FT_UInt index = FT_Get_Char_Index(face_, unicode_of(code));
    if (FT_Load_Glyph(face_, index, FT_LOAD_TARGET_MONO) != 0) return g;
    FT_GlyphSlot slot = face_->glyph;
    // Rounds from 1/64 pixel to the nearest pixel: 600 gives 632 >> 6 = 9. It is set before
    // rendering, so a glyph whose bitmap fails still moves the pen.
    g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0) return g;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO) return g;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.width = static_cast<int>(bitmap.width);
    g.rows = static_cast<int>(bitmap.rows);
    g.pitch = (g.width + 7) / 8;
    g.bits.resize(static_cast<std::size_t>(g.pitch) * static_cast<std::size_t>(g.rows));
    for (int y = 0; y < g.rows; ++y) {
      // FreeType's rows may be padded, so the source steps by its own pitch while the copy is
      // packed: a width of 10 takes 2 bytes a row.
      const unsigned char* src = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
      std::memcpy(g.bits.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(g.pitch), src,
                  static_cast<std::size_t>(g.pitch));
    }
    return g;
  }

 private:
  FT_Face face_;
  FT_Size size_ = nullptr;
  std::string file_;
  std::string family_;
  FontMetrics metrics_;
  // Filled by the const glyph(). The array never moves, so returned references last as long as the
  // face.
  mutable Glyph glyphs_[256];
  mutable bool loaded_[256] = {};
};

// Asks fontconfig for a family; returns the file and face index, or empty.
std::pair<std::string, int> match_family(const std::string& family, int weight, bool italic, std::string* matched) {
  Library& lib = library();
  if (!lib.fontconfig) return {};
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  // Only two weights are asked for: 600 and above is bold, and anything lower, including 0, is
  // regular.
  FcPatternAddInteger(pattern, FC_WEIGHT, weight >= FW_SEMIBOLD ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  // Both substitution steps must run before FcFontMatch, which expects a completed pattern.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  // The match is the nearest font, not necessarily the family asked for; `matched` lets the caller
  // tell the difference.
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  std::pair<std::string, int> found;
  if (match) {
    FcChar8* file = nullptr;
    FcChar8* name = nullptr;
    int index = 0;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
      // The strings belong to the match pattern, so they are copied before it is destroyed.
      found.first = reinterpret_cast<const char*>(file);
      FcPatternGetInteger(match, FC_INDEX, 0, &index);
      found.second = index;
    }
    if (matched && FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch) {
      *matched = reinterpret_cast<const char*>(name);
    }
    FcPatternDestroy(match);
  }
  return found;
}

// The file for a request: a face installed under its own name, else its free substitute.
std::pair<std::string, int> font_file(const LOGFONT& request) {
  // A name that fills all of lfFaceName has no terminator, hence the bounded length.
  const std::string face(request.lfFaceName, strnlen(request.lfFaceName, LF_FACESIZE));
  const int weight = request.lfWeight;
  const bool italic = request.lfItalic != 0;
  Library& lib = library();
  // Weight is reduced to bold or not, the only distinction match_family makes, so weights 400 and
  // 500 share an entry.
  const auto key = std::make_tuple(face + '\n' + std::to_string(request.lfPitchAndFamily), weight >= FW_SEMIBOLD, italic);
  if (auto it = lib.matches.find(key); it != lib.matches.end()) return it->second;
  std::pair<std::string, int> found;
  const std::string family = substitute_family(face.c_str(), request.lfPitchAndFamily);
  if (!face.empty() && family != face) {
    bool substituted = false;
    for (const auto& s : kSubstitutes) substituted = substituted || strcasecmp(s.face, face.c_str()) == 0;
    if (!substituted) {
      // A face we do not know: use it if the host really has it, never a look-alike guess.
      std::string matched;
      auto own = match_family(face, weight, italic, &matched);
      if (!own.first.empty() && strcasecmp(matched.c_str(), face.c_str()) == 0) found = own;
    }
  }
  if (found.first.empty()) found = match_family(family, weight, italic, nullptr);
  // An empty result is remembered too, so a font installed later is not noticed by a request
  // already answered.
  lib.matches[key] = found;
  return found;
}

FT_Face open_face(const std::pair<std::string, int>& file) {
  Library& lib = library();
  if (!lib.freetype || file.first.empty()) return nullptr;
  auto it = lib.faces.find(file);
  if (it != lib.faces.end()) return it->second;
  FT_Face face = nullptr;
  if (FT_New_Face(lib.freetype, file.first.c_str(), file.second, &face) != 0) face = nullptr;
  lib.faces[file] = face;
  return face;
}

}  // namespace

// The name table decides first. A null, empty or unlisted name falls back to the pitch and family
// bits.
std::string substitute_family(const char* face, BYTE pitch_and_family) {
  if (face && *face) {
    for (const auto& s : kSubstitutes) {
      if (strcasecmp(s.face, face) == 0) return s.family;
    }
  }
  const BYTE family = pitch_and_family & 0xF0;
  // Fixed pitch outranks the family: 0x11 (roman, fixed) gives the mono family, 0x12 (roman,
  // variable) the serif one and 0 the sans one.
  if ((pitch_and_family & 0x03) == FIXED_PITCH || family == FF_MODERN) return "Liberation Mono";
  if (family == FF_ROMAN) return "Liberation Serif";
  return "Liberation Sans";
}

const SizedFace* map_font(const LOGFONT& request) {
  const auto file = font_file(request);
  FT_Face face = open_face(file);
  // Faces without outlines can have no em units, and every scale below divides by them.
  if (!face || face->units_per_EM == 0) return nullptr;
  const double units = face->units_per_EM;
  const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  const TT_HoriHeader* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
  const double win_ascent = os2 && os2->usWinAscent ? os2->usWinAscent : face->ascender;
  // Tests the ascent, not the descent, so both values come from the same source. FreeType's
  // descender is negative below the baseline, hence the sign change.
  const double win_descent = os2 && os2->usWinAscent ? os2->usWinDescent : -face->descender;
  const double cell_units = std::max(1.0, win_ascent + win_descent);

  LONG height = request.lfHeight;
  if (height == 0) height = kDefaultCellHeight;
  height = std::clamp<LONG>(height, -kMaxPixelSize, kMaxPixelSize);
  // With 2048 units per em and a 2288-unit cell, height 16 gives an em of 16 * 2048 / 2288 = 14.32
  // pixels, while height -16 gives exactly 16.
  const double em = height < 0 ? -static_cast<double>(height) : height * units / cell_units;
  const double scale = em / units;
  double em_x = em;
  if (request.lfWidth > 0 && os2 && os2->xAvgCharWidth > 0) {
    // Stretches only horizontally: width 8 with an average of 1024 units in a 2048-unit em gives a
    // horizontal em of 16.
    em_x = std::min<double>(kMaxPixelSize, request.lfWidth * units / os2->xAvgCharWidth);
  }
  const long height_26_6 = std::lround(em * 64);
  const long width_26_6 = std::lround(em_x * 64);

  Library& lib = library();
  // The sign keeps cell and character requests apart even when their em is equal, because their
  // descents are worked out differently.
  const auto key = std::make_tuple(file.first, file.second, width_26_6, height_26_6 * (height < 0 ? -1 : 1));
  if (auto it = lib.sizes.find(key); it != lib.sizes.end()) return it->second.get();

  FontMetrics m;
  m.ascent = static_cast<int>(std::lround(win_ascent * scale));
  // For a cell height the descent is the remainder, so rounding cannot change the total: a cell of
  // 16 with ascent 13 leaves 3.
  m.descent = height > 0 ? static_cast<int>(height) - m.ascent : static_cast<int>(std::lround(win_descent * scale));
  m.internal_leading = std::max(0, m.height() - static_cast<int>(std::lround(em)));
  if (hhea) {
    // Takes from the line gap whatever the Windows cell already adds over the hhea height: gap
    // 100, cell 2300 and hhea 2250 leave 50 units.
    const double gap = hhea->Line_Gap - ((win_ascent + win_descent) - (hhea->Ascender - hhea->Descender));
    m.external_leading = std::max(0, static_cast<int>(std::lround(gap * scale)));
  }
  const double x_scale = em_x / units;
  m.average_width = os2 ? static_cast<int>(std::lround(os2->xAvgCharWidth * x_scale)) : static_cast<int>(std::lround(em / 2));
  m.max_width = static_cast<int>(std::lround(face->max_advance_width * x_scale));
  // The font stores the position as negative below the baseline; the metric counts downwards and
  // is kept at least one pixel.
  m.underline_offset = std::max(1, static_cast<int>(std::lround(-face->underline_position * scale)));
  m.underline_thickness = std::max(1, static_cast<int>(std::lround(face->underline_thickness * scale)));
  if (os2) {
    m.strikeout_offset = static_cast<int>(std::lround(os2->yStrikeoutPosition * scale));
    m.strikeout_thickness = std::max(1, static_cast<int>(std::lround(os2->yStrikeoutSize * scale)));
  } else {
    m.strikeout_offset = m.ascent / 3;
  }
  auto sized = std::make_unique<FreeTypeFace>(face, file.first, width_26_6, height_26_6, m);
  const SizedFace* result = sized.get();
  lib.sizes.emplace(key, std::move(sized));
  return result;
}

// Locks because font_file reads and fills the shared match cache. The result is empty when nothing
// matches.
std::string font_file_for(const LOGFONT& font) {
  Lock lock(gdi_mutex());
  return font_file(font).first;
}

}  // namespace orv::gdi
