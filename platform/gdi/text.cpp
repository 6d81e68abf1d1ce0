// Fonts and text: CreateFont, TextOut, ExtTextOut, DrawText, extents and metrics.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "gdi/fonts.h"
#include "gdi/gdi_internal.h"

namespace orv::gdi {
namespace {

// The kind is checked before the downcast, so a handle that leads to no object, or to one of
// another kind, gives null.
FontObject* selected_font(const DcObject& d) {
  Object* o = find_held(d.state.font);
  return o && o->kind == Kind::font ? static_cast<FontObject*>(o) : nullptr;
}

const SizedFace* face_of(FontObject* font) {
  if (!font) return nullptr;
  // A separate flag remembers a failed match too, so map_font runs once per font object even when
  // it gives null.
  if (!font->resolved) {
    font->face = map_font(font->logfont);
    font->resolved = true;
  }
  return font->face;
}

// A caller's widths need one entry per byte of text. The cast keeps bytes from 0x80 up from
// turning into negative glyph numbers where char is signed.
int advance_of(const SizedFace& face, std::string_view text, std::size_t i, const int* widths) {
  return widths ? widths[i] : face.glyph(static_cast<unsigned char>(text[i])).advance;
}

// draw_run steps its pen by the same advances, so measured and drawn widths agree. Empty text is 0
// wide.
int text_width(const SizedFace& face, std::string_view text, const int* widths = nullptr) {
  int w = 0;
  for (std::size_t i = 0; i < text.size(); ++i) w += advance_of(face, text, i, widths);
  return w;
}

// Where text may go, in surface coordinates: the context's clip, cut to `limit` if given.
Region text_clip(const DcObject& d, const Rect* limit) {
  Region clip = d.effective_clip;
  if (limit) clip.intersect(limit->offset(d.origin.x, d.origin.y));
  return clip;
}

// `logical` is in context coordinates, `clip` in surface coordinates. The clip is the only bound
// on the writes, so it must lie inside the surface.
void fill_clipped(DcObject& d, Surface& s, const Region& clip, const Rect& logical, std::uint32_t color) {
  const Rect device = logical.offset(d.origin.x, d.origin.y);
  for (const Rect& c : clip.rects()) {
    const Rect r = device.intersect(c);
    for (int y = r.top; y < r.bottom; ++y) std::fill(s.row(y) + r.left, s.row(y) + r.right, color);
  }
}

// Unlike fill_clipped, this takes surface coordinates: draw_run adds the origin to the pen and the
// baseline.
void draw_glyph(Surface& s, const Region& clip, const Glyph& g, int pen_x, int baseline, std::uint32_t color) {
  const Rect box{pen_x + g.left, baseline - g.top, pen_x + g.left + g.width, baseline - g.top + g.rows};
  for (const Rect& c : clip.rects()) {
    const Rect r = box.intersect(c);
    for (int y = r.top; y < r.bottom; ++y) {
      // Rows and columns count from the unclipped box, so a glyph cut at its top or left still
      // reads the right bits.
      const std::uint8_t* bits = g.bits.data() + static_cast<std::size_t>(y - box.top) * static_cast<std::size_t>(g.pitch);
      std::uint32_t* out = s.row(y);
      for (int x = r.left; x < r.right; ++x) {
        const int col = x - box.left;
        // The leftmost pixel is the highest bit of its byte: column 10 is byte 1, bit 5.
        if ((bits[col >> 3] >> (7 - (col & 7))) & 1) out[x] = color;
      }
    }
  }
}

// The text and the widths are borrowed, so both must outlive the draw_run call.
struct Run {
  std::string_view text;
  const int* widths = nullptr;
  int prefix_char = -1;  // index of the character DrawText underlines for a '&'
};

// Draws one line of text with its cell's top-left corner at (x, top), context coordinates.
void draw_run(DcObject& d, const SizedFace& face, const LOGFONT& font, int x, int top, const Run& run,
              const Rect* limit, bool opaque) {
  Surface* s = target_surface(d);
  if (!s) return;
  const FontMetrics& m = face.metrics();
  const Region clip = text_clip(d, limit);
  const int width = text_width(face, run.text, run.widths);
  // The background goes down first, or it would cover the glyphs.
  if (opaque) fill_clipped(d, *s, clip, Rect{x, top, x + width, top + m.height()}, resolve_color(d, d.state.bk_color));
  const std::uint32_t color = resolve_color(d, d.state.text_color);
  const int baseline = top + m.ascent;
  int pen = x;
  for (std::size_t i = 0; i < run.text.size(); ++i) {
    const Glyph& g = face.glyph(static_cast<unsigned char>(run.text[i]));
    draw_glyph(*s, clip, g, pen + d.origin.x, baseline + d.origin.y, color);
    const int advance = advance_of(face, run.text, i, run.widths);
    if (static_cast<int>(i) == run.prefix_char) {
      const int y = baseline + m.underline_offset;
      fill_clipped(d, *s, clip, Rect{pen, y, pen + advance, y + 1}, color);
    }
    pen += advance;
  }
  // Offsets count from the baseline, down for the underline and up for the strikeout. With top 10
  // and ascent 12 the baseline is 22, so an underline offset of 2 gives row 24.
  if (font.lfUnderline) {
    const int y = baseline + m.underline_offset;
    fill_clipped(d, *s, clip, Rect{x, y, x + width, y + m.underline_thickness}, color);
  }
  if (font.lfStrikeOut) {
    const int y = baseline - m.strikeout_offset;
    fill_clipped(d, *s, clip, Rect{x, y, x + width, y + m.strikeout_thickness}, color);
  }
}

// The text's reference point moved to the cell's top-left corner, as SetTextAlign asks.
POINT aligned_origin(const DcObject& d, const FontMetrics& m, int x, int y, int width) {
  const UINT align = d.state.text_align;
  // TA_CENTER contains the TA_RIGHT bit, and TA_BASELINE the TA_BOTTOM bit, so the wider masks are
  // compared whole and come first. A text 31 wide centred on x = 100 starts at 85.
  if ((align & TA_CENTER) == TA_CENTER) {
    x -= width / 2;
  } else if (align & TA_RIGHT) {
    x -= width;
  }
  if ((align & TA_BASELINE) == TA_BASELINE) {
    y -= m.ascent;
  } else if (align & TA_BOTTOM) {
    y -= m.height();
  }
  return {x, y};
}

BOOL text_out(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, int count, const int* widths) {
  Lock lock(gdi_mutex());
  DcObject* d = find_dc(dc);
  if (!d || count < 0 || (count > 0 && !text)) return FALSE;
  Surface* s = target_surface(*d);
  if (!s) return FALSE;
  Rect limit{};
  if (rect) limit = Rect::from(*rect);
  // Filled before the font is looked up, so a call with no characters still paints the rectangle.
  // ETO_CLIPPED has no effect on this fill, only on the run drawn later.
  if (rect && (options & ETO_OPAQUE)) {
    fill_clipped(*d, *s, d->effective_clip, limit, resolve_color(*d, d->state.bk_color));
  }
  FontObject* font = selected_font(*d);
  const SizedFace* face = face_of(font);
  if (!face || count == 0) return face ? TRUE : FALSE;
  const Run run{std::string_view(text, static_cast<std::size_t>(count)), widths, -1};
  const int width = text_width(*face, run.text, widths);
  const bool update = (d->state.text_align & TA_UPDATECP) != 0;
  if (update) {
    x = d->state.position.x;
    y = d->state.position.y;
  }
  const POINT at = aligned_origin(*d, face->metrics(), x, y, width);
  draw_run(*d, *face, font->logfont, at.x, at.y, run, rect && (options & ETO_CLIPPED) ? &limit : nullptr,
           d->state.bk_mode == OPAQUE);
  // The position moves right by the width for left-aligned text, left by it for right-aligned
  // text, and stays for centred text: from x = 50, a text 30 wide leaves it at 80, 20 or 50.
  if (update) d->state.position.x += (d->state.text_align & TA_CENTER) == TA_CENTER ? 0 : (d->state.text_align & TA_RIGHT) ? -width : width;
  return TRUE;
}

// ---- DrawText layout

struct Line {
  // An owned copy, because removing prefixes and expanding tabs make text that is not in the
  // caller's buffer.
  std::string text;
  int prefix_char = -1;
  int width = 0;
};

// Removes the '&' prefixes: "&x" underlines x, "&&" is one '&'.
Line strip_prefixes(std::string_view raw, bool prefixes) {
  Line line;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (prefixes && raw[i] == '&') {
      if (i + 1 >= raw.size()) break;
      ++i;
      // Taken before the character is appended, so the index counts in the output: "a&bc" gives
      // "abc" and 1. With several prefixes the last one wins.
      if (raw[i] != '&') line.prefix_char = static_cast<int>(line.text.size());
    }
    line.text.push_back(raw[i]);
  }
  return line;
}

std::string expand_tabs(const SizedFace& face, std::string_view text, int tab_width) {
  std::string out;
  int x = 0;
  // At least 1, or a face with a zero-width blank would keep the filling loop below from ending.
  const int space = std::max(1, face.glyph(' ').advance);
  for (char c : text) {
    if (c == '\t' && tab_width > 0) {
      // The stop lies strictly beyond x, so a tab gives at least one blank. With stops every 40
      // and blanks 8 wide, x = 45 aims at 80 and takes five blanks, ending at 85.
      const int next = (x / tab_width + 1) * tab_width;
      while (x < next) {
        out.push_back(' ');
        x += space;
      }
      continue;
    }
    out.push_back(c);
    x += face.glyph(static_cast<unsigned char>(c)).advance;
  }
  return out;
}

// Splits a paragraph into lines no wider than `limit`, breaking after blanks; a word wider
// than the limit keeps a line of its own.
std::vector<std::string> word_wrap(const SizedFace& face, const std::string& text, int limit) {
  std::vector<std::string> lines;
  std::string current;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t end = i;
    while (end < text.size() && text[end] != ' ') ++end;
    std::size_t after = end;
    while (after < text.size() && text[after] == ' ') ++after;
    const std::string word = text.substr(i, end - i);
    const std::string blanks = text.substr(end, after - end);
    // The blanks after the new word are not measured, so they may pass the limit without forcing a
    // break. At 10 per character and a limit of 50, "ab cd ef" gives "ab cd", exactly 50 wide, and
    // "ef".
    if (!current.empty() && text_width(face, current + word) > limit) {
      // Blanks at the break belong to neither line.
      while (!current.empty() && current.back() == ' ') current.pop_back();
      lines.push_back(current);
      current.clear();
    }
    current += word + blanks;
    i = after;
  }
  while (!current.empty() && current.back() == ' ' && !lines.empty()) current.pop_back();
  // Reached for empty text too, so an empty paragraph keeps one empty line.
  lines.push_back(current);
  return lines;
}

}  // namespace
}  // namespace orv::gdi

using namespace orv::gdi;

// Stores a copy of the request only; face_of picks the face when the font is first used. The
// record passes to the object table, and the handle stands for it.
HFONT CreateFontIndirect(const LOGFONT* font) {
  if (!font) return nullptr;
  Lock lock(gdi_mutex());
  auto record = std::make_unique<FontObject>();
  record->logfont = *font;
  record->logfont.lfFaceName[LF_FACESIZE - 1] = '\0';
  return reinterpret_cast<HFONT>(add_object(std::move(record)));
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                 BYTE strike_out, BYTE char_set, BYTE out_precision, BYTE clip_precision, BYTE quality,
                 BYTE pitch_and_family, LPCSTR face) {
  LOGFONT f;
  f.lfHeight = height;
  f.lfWidth = width;
  f.lfEscapement = escapement;
  f.lfOrientation = orientation;
  f.lfWeight = weight;
  f.lfItalic = italic;
  f.lfUnderline = underline;
  f.lfStrikeOut = strike_out;
  f.lfCharSet = char_set;
  f.lfOutPrecision = out_precision;
  f.lfClipPrecision = clip_precision;
  f.lfQuality = quality;
  f.lfPitchAndFamily = pitch_and_family;
  // Writes at most LF_FACESIZE - 1 bytes; CreateFontIndirect sets the last one to zero.
  if (face) std::strncpy(f.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirect(&f);
}

BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int count) { return text_out(dc, x, y, 0, nullptr, text, count, nullptr); }

BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count, const int* widths) {
  // A count above INT_MAX turns negative here, and text_out rejects it.
  return text_out(dc, x, y, options, rect, text, static_cast<int>(count), widths);
}

// Measures the raw characters, so '&', tabs and line ends count as glyphs, unlike in DrawText. No
// surface is needed.
BOOL GetTextExtentPoint(HDC dc, LPCSTR text, int count, SIZE* size) {
  Lock lock(gdi_mutex());
  DcObject* d = find_dc(dc);
  if (!d || !size || count < 0 || (count > 0 && !text)) return FALSE;
  const SizedFace* face = face_of(selected_font(*d));
  if (!face) return FALSE;
  size->cx = text_width(*face, std::string_view(text, static_cast<std::size_t>(count)));
  size->cy = face->metrics().height();
  return TRUE;
}

// The width is in the low word and the height in the high word, each cut to 16 bits: a width of
// 70000 comes out as 4464.
DWORD GetTextExtent(HDC dc, LPCSTR text, int count) {
  SIZE size;
  if (!GetTextExtentPoint(dc, text, count, &size)) return 0;
  return MAKELONG(static_cast<WORD>(size.cx), static_cast<WORD>(size.cy));
}

BOOL GetTextMetrics(HDC dc, TEXTMETRIC* metrics) {
  Lock lock(gdi_mutex());
  DcObject* d = find_dc(dc);
  if (!d || !metrics) return FALSE;
  FontObject* font = selected_font(*d);
  const SizedFace* face = face_of(font);
  // A face implies a font, since face_of gives null for a null font, so `font` can be dereferenced
  // below.
  if (!face) return FALSE;
  const FontMetrics& m = face->metrics();
  const LOGFONT& lf = font->logfont;
  TEXTMETRIC tm;
  tm.tmHeight = m.height();
  tm.tmAscent = m.ascent;
  tm.tmDescent = m.descent;
  tm.tmInternalLeading = m.internal_leading;
  tm.tmExternalLeading = m.external_leading;
  tm.tmAveCharWidth = m.average_width;
  tm.tmMaxCharWidth = m.max_width;
  tm.tmWeight = lf.lfWeight == FW_DONTCARE ? FW_NORMAL : lf.lfWeight;
  tm.tmItalic = lf.lfItalic ? 1 : 0;
  tm.tmUnderlined = lf.lfUnderline ? 1 : 0;
  tm.tmStruckOut = lf.lfStrikeOut ? 1 : 0;
  tm.tmFirstChar = 0x20;
  tm.tmLastChar = 0xFF;
  tm.tmDefaultChar = 0x80;
  tm.tmBreakChar = 0x20;
  // The old meaning of the pitch bit in this field: set for a variable-pitch font.
  const std::string family = face->family();
  BYTE kind = FF_SWISS;
  if (family.find("Serif") != std::string::npos) kind = FF_ROMAN;
  if (face->fixed_pitch()) kind = FF_MODERN;
  tm.tmPitchAndFamily = static_cast<BYTE>(kind | (face->fixed_pitch() ? 0 : 0x01) | 0x06);
  tm.tmCharSet = lf.lfCharSet == DEFAULT_CHARSET ? ANSI_CHARSET : lf.lfCharSet;
  tm.tmDigitizedAspectX = 96;
  tm.tmDigitizedAspectY = 96;
  *metrics = tm;
  return TRUE;
}

// A null buffer asks for the size needed, terminator included; otherwise the result is the length
// copied, without it. For a name of 5 letters that is 6 for null, and 3 with a size of 4.
int GetTextFace(HDC dc, int size, LPSTR face) {
  Lock lock(gdi_mutex());
  DcObject* d = find_dc(dc);
  if (!d) return 0;
  const SizedFace* sized = face_of(selected_font(*d));
  if (!sized) return 0;
  const std::string& name = sized->family();
  if (!face) return static_cast<int>(name.size()) + 1;
  if (size <= 0) return 0;
  const std::size_t n = std::min(name.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(face, name.data(), n);
  face[n] = '\0';
  return static_cast<int>(n);
}

// Splits the text into lines, measures them all, then draws; DT_CALCRECT stops after measuring.
// Without a surface the height is still returned, as draw_run just does nothing.
int DrawText(HDC dc, LPCSTR text, int count, RECT* rect, UINT format) {
  Lock lock(gdi_mutex());
  DcObject* d = find_dc(dc);
  if (!d || !rect || !text) return 0;
  FontObject* font = selected_font(*d);
  const SizedFace* face = face_of(font);
  if (!face) return 0;
  const std::string_view all(text, count < 0 ? std::strlen(text) : static_cast<std::size_t>(count));
  const FontMetrics& m = face->metrics();
  const bool single = (format & DT_SINGLELINE) != 0;
  const bool prefixes = (format & DT_NOPREFIX) == 0;
  const int limit = rect->right - rect->left;

  // Paragraphs end at CR, LF or CR LF; a single line keeps them as characters.
  std::vector<std::string_view> paragraphs;
  if (single) {
    paragraphs.push_back(all);
  } else {
    std::size_t start = 0;
    // Runs one step past the end so that the end of the text closes the last paragraph: "a\n"
    // gives "a" and an empty one.
    for (std::size_t i = 0; i <= all.size(); ++i) {
      if (i == all.size() || all[i] == '\r' || all[i] == '\n') {
        paragraphs.push_back(all.substr(start, i - start));
        if (i + 1 < all.size() && all[i] == '\r' && all[i + 1] == '\n') ++i;
        start = i + 1;
      }
    }
  }
  std::vector<Line> lines;
  const int tab = (format & DT_EXPANDTABS) ? 8 * std::max(1, m.average_width) : 0;
  for (std::string_view paragraph : paragraphs) {
    Line stripped = strip_prefixes(paragraph, prefixes);
    if (tab) stripped.text = expand_tabs(*face, stripped.text, tab);
    if ((format & DT_WORDBREAK) && !single) {
      int consumed = 0;
      for (std::string& piece : word_wrap(*face, stripped.text, limit)) {
        Line l;
        l.text = std::move(piece);
        // word_wrap drops the blanks at a break, so each piece is searched for again to learn
        // which one holds the underlined character. "Save the file" with index 9, split into "Save
        // the" and "file", finds "file" at 9 and underlines its index 0.
        const std::size_t at = stripped.text.find(l.text, static_cast<std::size_t>(consumed));
        const int offset = at == std::string::npos ? consumed : static_cast<int>(at);
        if (stripped.prefix_char >= offset && stripped.prefix_char < offset + static_cast<int>(l.text.size())) {
          l.prefix_char = stripped.prefix_char - offset;
        }
        consumed = offset + static_cast<int>(l.text.size());
        lines.push_back(std::move(l));
      }
    } else {
      lines.push_back(std::move(stripped));
    }
  }
  // The loops above make one empty line even of empty text, which would give it a height.
  if (all.empty()) lines.clear();

  const int line_height = m.height() + ((format & DT_EXTERNALLEADING) ? m.external_leading : 0);
  int widest = 0;
  for (Line& l : lines) {
    l.width = text_width(*face, l.text);
    widest = std::max(widest, l.width);
  }
  const int total = line_height * static_cast<int>(lines.size());
  int top = rect->top;
  if (single && (format & DT_VCENTER)) {
    top = rect->top + (rect->bottom - rect->top - line_height) / 2;
  } else if (single && (format & DT_BOTTOM)) {
    top = rect->bottom - line_height;
  }
  const int result = (single && (format & (DT_VCENTER | DT_BOTTOM))) ? top - rect->top + line_height : total;
  if (format & DT_CALCRECT) {
    rect->right = rect->left + widest;
    rect->bottom = rect->top + total;
    return total;
  }
  const Rect limit_rect = Rect::from(*rect);
  const bool opaque = d->state.bk_mode == OPAQUE;
  for (const Line& l : lines) {
    int x = rect->left;
    // A line wider than the rectangle gets a negative offset and starts left of it, where the clip
    // cuts it unless DT_NOCLIP is set.
    if (format & DT_CENTER) {
      x = rect->left + (limit - l.width) / 2;
    } else if (format & DT_RIGHT) {
      x = rect->right - l.width;
    }
    const Run run{l.text, nullptr, l.prefix_char};
    draw_run(*d, *face, font->logfont, x, top, run, (format & DT_NOCLIP) ? nullptr : &limit_rect, opaque);
    top += line_height;
  }
  return result;
}
