/*
 * Opens a face file with FreeType at one pixel size and serves its metrics and glyphs from there.
 * Create rejects faces that cannot be scaled, then ComputeMetrics picks the em size, sets it on
 * the face and fills the metrics before a caller gets the object. Lookups go through GlyphFor,
 * which has Load render a character on first use and keeps the result; AdvanceOf measures without
 * rendering. Loads depend on that one size setting and overwrite the face's single glyph slot, so
 * whatever is needed is copied out of the slot at once.
 */
#include "realized_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>

#include "designed_faces.h"

namespace plat::text {

namespace {

// Families in the high nibble of tmPitchAndFamily.
constexpr BYTE kFamilyRoman = 0x10;
constexpr BYTE kFamilySwiss = 0x20;
constexpr BYTE kFamilyModern = 0x30;
constexpr BYTE kFamilyScript = 0x40;
constexpr BYTE kFamilyDecorative = 0x50;

// value * ppem / unitsPerEm rounded to nearest, for font-unit distances.
long Scale(long value, int ppem, long unitsPerEm) {
  // Doubled so that half a pixel is a whole number: 1000 units at 13 ppem and 2048 units per em
  // give 26000, and (26000 + 2048) / 4096 is 6. Halves round away from zero on both sides, which
  // is why negatives are negated first. unitsPerEm must not be 0; Create turns such faces away.
  const long long product = static_cast<long long>(value) * ppem * 2;
  const long long q = product >= 0 ? (product + unitsPerEm) / (2 * unitsPerEm)
                                   : -((-product + unitsPerEm) / (2 * unitsPerEm));
  return static_cast<long>(q);
}

// Ascent and descent in font units, as the platform's text metrics take them:
// the OS/2 table's Windows ascent and descent where present, else hhea.
struct VerticalUnits {
  long ascent = 0;
  long descent = 0;
};

VerticalUnits FaceVertical(FT_Face face) {
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  // FreeType marks an absent OS/2 table with version 0xFFFF. A table whose two Windows values are
  // both 0 is passed over too, since it would give a cell without height.
  if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
    return {os2->usWinAscent, os2->usWinDescent};
  }
  // The descender is negative below the baseline, hence the sign change; neither part may go below
  // 0.
  return {std::max<long>(face->ascender, 0), std::max<long>(-face->descender, 0)};
}

// Rounds the two parts separately, just as tmAscent and tmDescent are, so the result equals the
// tmHeight that the size will have. With 1500 and 500 units of 1000 at 13 ppem that is 20 + 7 =
// 27, not 26.
int CellHeight(const VerticalUnits& v, int ppem, long unitsPerEm) {
  return static_cast<int>(Scale(v.ascent, ppem, unitsPerEm) + Scale(v.descent, ppem, unitsPerEm));
}

// The largest em size up to `maxEm` whose cell does not exceed `cell` pixels
// (at least 1).
int EmForCellHeight(const VerticalUnits& v, int cell, long unitsPerEm, int maxEm) {
  // At least 1, as this is the divisor of the first estimate.
  const long units = std::max<long>(v.ascent + v.descent, 1);
  // The division is only an estimate, which the two loops correct for rounding. For a cell of 26
  // with 1500 and 500 units of 1000 it gives 13, whose cell is 27, so the second loop steps down
  // to 12 with a cell of 24.
  int ppem = static_cast<int>(std::clamp<long long>(static_cast<long long>(cell) * unitsPerEm / units, 1, maxEm));
  while (ppem < maxEm && CellHeight(v, ppem + 1, unitsPerEm) <= cell) ++ppem;
  while (ppem > 1 && CellHeight(v, ppem, unitsPerEm) > cell) --ppem;
  return ppem;
}

// Fixed pitch decides before the PANOSE bytes are looked at; a face that neither settles gets 0,
// no particular family.
BYTE Family(FT_Face face, const TT_OS2* os2) {
  if (FT_IS_FIXED_WIDTH(face)) return kFamilyModern;
  if (!os2) return 0;
  switch (os2->panose[0]) {
    case 2:  // Latin text: the serif style tells sans (11..15) from serif
      return os2->panose[1] >= 11 && os2->panose[1] <= 15 ? kFamilySwiss : kFamilyRoman;
    case 3: return kFamilyScript;
    case 4: return kFamilyDecorative;
    default: return 0;
  }
}

}  // namespace

void IndexSpans(Glyph& glyph) {
  glyph.spans.clear();
  // The leading 0 and one entry per row make rows + 1 entries, so rowSpans[y + 1] exists for the
  // last row as well.
  glyph.rowSpans.assign(1, 0);
  for (int y = 0; y < glyph.rows; ++y) {
    const std::uint8_t* row = glyph.coverage.data() + static_cast<std::size_t>(y) * glyph.width;
    const auto fullUntil = [&](int x) {
      while (x < glyph.width && row[x] == 255) ++x;
      return x;
    };
    for (int x = 0; x < glyph.width;) {
      if (row[x] == 0) {
        ++x;
        continue;
      }
      const int start = x;
      // A row of 0, 0, 128, twenty times 255, 64 becomes a blended run at 2 of length 1, a full
      // run at 3 of length 20 and a blended run at 23 of length 1.
      if (const int end = fullUntil(x); end - x >= Glyph::kShortestFill) {
        glyph.spans.push_back({start, end - start, true});
        x = end;
        continue;
      }
      // Up to the next gap or the next long fully covered stretch.
      while (x < glyph.width && row[x] != 0) {
        const int end = fullUntil(x);
        if (end - x >= Glyph::kShortestFill) break;
        // On a partly covered pixel fullUntil returns x itself, so the + 1 is what moves the loop
        // on.
        x = std::max(end, x + 1);
      }
      glyph.spans.push_back({start, x - start, false});
    }
    glyph.rowSpans.push_back(glyph.spans.size());
  }
}

std::unique_ptr<RealizedFont> RealizedFont::Create(FT_LibraryRec_* library, const FaceFile& file,
                                                   const FontRequest& request) {
  FT_Face face = nullptr;
  if (FT_New_Face(library, file.path.c_str(), file.index, &face) != 0) return nullptr;
  if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) {
    // No RealizedFont owns the face yet, so it is released by hand; from the constructor on, face_
    // does that.
    FT_Done_Face(face);
    return nullptr;
  }
  std::unique_ptr<RealizedFont> font(new RealizedFont(face, file, request));
  if (!font->ComputeMetrics()) return nullptr;
  return font;
}

RealizedFont::RealizedFont(FT_FaceRec_* face, FaceFile file, FontRequest request)
    : face_(face), file_(std::move(file)), request_(std::move(request)) {}

// FreeType destroys a library's remaining faces along with it, so a font has to be destroyed
// before its library.
void RealizedFont::FaceDeleter::operator()(FT_FaceRec_* face) const { FT_Done_Face(face); }

bool RealizedFont::ComputeMetrics() {
  const FT_Face face = face_.get();
  const long upem = face->units_per_EM;
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  if (os2 && os2->version == 0xFFFF) os2 = nullptr;
  const VerticalUnits vertical = FaceVertical(face);

  // Clamp before negating: the most negative int has no positive counterpart.
  const int height = std::clamp(request_.height, -kMaxPixelHeight, kMaxPixelHeight);
  // A negative height is the em size itself, a positive one the height of the whole cell, from
  // which the em size is searched.
  if (height < 0) {
    emHeight_ = -height;

  } else {
    emHeight_ = EmForCellHeight(vertical, height == 0 ? kDefaultCellHeight : height, upem, kMaxPixelHeight);
  }
  const int ppem = emHeight_;
  // Width 0 means the same as the height. This has to come before any glyph is loaded, including
  // the 'x' at the end.
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(ppem)) != 0) return false;

  TEXTMETRICW& tm = metrics_;
  tm.tmAscent = Scale(vertical.ascent, ppem, upem);
  tm.tmDescent = Scale(vertical.descent, ppem, upem);
  tm.tmHeight = tm.tmAscent + tm.tmDescent;
  tm.tmInternalLeading = std::max<LONG>(0, tm.tmHeight - ppem);
  // The line gap that hhea asks for beyond what the Windows ascent and descent
  // already cover.
  const long hheaSpan = static_cast<long>(face->ascender) - face->descender;
  const long gap = static_cast<long>(face->height) - hheaSpan;
  // With an hhea span of 1000, a line height of 1100 and 1040 Windows units, 100 - 40 = 60 units
  // remain, or 3 pixels at 50 ppem and 1000 units per em.
  tm.tmExternalLeading = Scale(std::max<long>(0, gap - ((vertical.ascent + vertical.descent) - hheaSpan)), ppem, upem);
  tm.tmAveCharWidth = os2 && os2->xAvgCharWidth > 0 ? Scale(os2->xAvgCharWidth, ppem, upem) : 0;
  tm.tmMaxCharWidth = Scale(face->max_advance_width, ppem, upem);
  tm.tmWeight = os2 && os2->usWeightClass ? os2->usWeightClass : ((face->style_flags & FT_STYLE_FLAG_BOLD) ? 700 : 400);
  tm.tmOverhang = 0;
  tm.tmDigitizedAspectX = 96;
  tm.tmDigitizedAspectY = 96;
  tm.tmFirstChar = os2 ? os2->usFirstCharIndex : 0x20;
  tm.tmLastChar = os2 ? os2->usLastCharIndex : 0xFFFF;
  tm.tmDefaultChar = os2 && os2->version >= 2 ? os2->usDefaultChar : 0;
  tm.tmBreakChar = os2 && os2->version >= 2 && os2->usBreakChar ? os2->usBreakChar : 0x20;
  tm.tmItalic = (face->style_flags & FT_STYLE_FLAG_ITALIC) ? 1 : 0;
  tm.tmUnderlined = request_.underline ? 1 : 0;
  tm.tmStruckOut = request_.strikeOut ? 1 : 0;
  // TMPF_FIXED_PITCH means the reverse of its name: the bit is set for variable pitch.
  tm.tmPitchAndFamily = static_cast<BYTE>((FT_IS_FIXED_WIDTH(face) ? 0 : TMPF_FIXED_PITCH) | TMPF_VECTOR |
                                          (FT_IS_SFNT(face) ? TMPF_TRUETYPE : 0) | Family(face, os2));
  // The faces the program is mapped to are Latin ones.
  tm.tmCharSet = 0;

  // FreeType gives the centre of the underline stem.
  underline_.thickness = std::max<int>(1, Scale(face->underline_thickness, ppem, upem));
  // Negated because offsets count downwards, then moved up by half the thickness from the centre
  // to the first row.
  underline_.offset = Scale(-face->underline_position, ppem, upem) - underline_.thickness / 2;
  // Keeps the line between the baseline and the bottom of the cell; a line thicker than the
  // descent starts at the baseline.
  underline_.offset = std::clamp<int>(underline_.offset, 0, std::max<int>(0, tm.tmDescent - underline_.thickness));
  if (os2 && os2->yStrikeoutSize > 0) {
    strikeOut_.thickness = std::max<int>(1, Scale(os2->yStrikeoutSize, ppem, upem));
    strikeOut_.offset = -Scale(os2->yStrikeoutPosition, ppem, upem);
  } else {
    strikeOut_.thickness = underline_.thickness;
    strikeOut_.offset = -static_cast<int>(tm.tmAscent / 3);
  }

  // Left until last because it loads a glyph at the size set above. It also leaves 'x' rendered in
  // the cache.
  if (tm.tmAveCharWidth == 0) tm.tmAveCharWidth = GlyphFor(U'x').advance;
  return true;
}

bool RealizedFont::Maps(char32_t c) const { return FT_Get_Char_Index(face_.get(), c) != 0; }

const Glyph& RealizedFont::GlyphFor(char32_t c) {
  if (c < latin1_.size()) {
    // A reference to the array slot, so that assigning it fills the cache for the next call.
    const Glyph*& known = latin1_[c];
    if (!known) known = &Load(c);
    return *known;
  }
  if (auto it = glyphs_.find(c); it != glyphs_.end()) return it->second;
  return Load(c);
}

Glyph& RealizedFont::Load(char32_t c) {
  // Entered before loading, so a character that fails stays as an empty glyph and is not tried
  // again by GlyphFor.
  Glyph& glyph = glyphs_[c];
  const FT_UInt index = FT_Get_Char_Index(face_.get(), c);
  if (FT_Load_Glyph(face_.get(), index, FT_LOAD_TARGET_LIGHT) != 0) return glyph;
  FT_GlyphSlot slot = face_->glyph;
  // Advances are in 64ths of a pixel; adding 32 rounds to nearest, so 480 (7.5 pixels) becomes 8.
  glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
  if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  // Other formats, such as colour bitmaps, keep their advance but have no coverage, so they take
  // up room without being painted.
  if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.pixel_mode != FT_PIXEL_MODE_MONO) return glyph;
  glyph.left = slot->bitmap_left;
  glyph.top = slot->bitmap_top;
  glyph.width = static_cast<int>(bitmap.width);
  glyph.rows = static_cast<int>(bitmap.rows);
  glyph.coverage.resize(static_cast<std::size_t>(glyph.width) * glyph.rows);
  for (int y = 0; y < glyph.rows; ++y) {
    // Rows are pitch bytes apart, which can differ from the width because of padding or packed
    // pixels.
    const unsigned char* src = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
    std::uint8_t* dst = glyph.coverage.data() + static_cast<std::size_t>(y) * glyph.width;
    for (int x = 0; x < glyph.width; ++x) {
      if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
        // A grey bitmap may use fewer than 256 levels.
        dst[x] = static_cast<std::uint8_t>(src[x] * 255 / std::max(1, bitmap.num_grays - 1));
      } else {
        // Eight pixels to a byte, leftmost in the highest bit: x = 10 tests 0x20 of byte 1.
        dst[x] = (src[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
      }
    }
  }
  IndexSpans(glyph);
  return glyph;
}

int RealizedFont::Width(std::wstring_view text) {
  int width = 0;
  for (wchar_t c : text) width += GlyphFor(static_cast<char32_t>(c)).advance;
  return width;
}

// Looks among rendered glyphs first, then among earlier measurements. A failed load is remembered
// as 0, the advance Load leaves in that case.
int RealizedFont::AdvanceOf(char32_t c) {
  if (auto it = glyphs_.find(c); it != glyphs_.end()) return it->second.advance;
  if (auto it = advances_.find(c); it != advances_.end()) return it->second;
  // Loaded as GlyphFor loads it, so the advance is the one drawn text takes.
  const FT_UInt index = FT_Get_Char_Index(face_.get(), c);
  const int advance = FT_Load_Glyph(face_.get(), index, FT_LOAD_TARGET_LIGHT) == 0
                          ? static_cast<int>((face_->glyph->advance.x + 32) >> 6)
                          : 0;
  advances_.emplace(c, advance);
  return advance;
}

SIZE DialogBaseUnits(RealizedFont& font) {
  // A stand-in keeps the layout of the face it stands in for.
  if (!font.File().missing.empty()) {
    if (const auto designed = DesignedBaseUnits(font.File().missing, font.EmHeight(), font.Metrics().tmWeight)) {
      return *designed;
    }
  }
  // Most of these letters are never drawn in the font: measured, not rendered.
  constexpr std::u32string_view kLetters = U"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  int width = 0;
  for (const char32_t c : kLetters) width += font.AdvanceOf(c);
  // Adding half of the 52 letters rounds to nearest: a sum of 337 gives 6, 338 gives 7.
  return {(width + 26) / 52, font.Metrics().tmHeight};
}

}  // namespace plat::text
