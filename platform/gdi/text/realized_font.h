// A font realised at one pixel size: the face file opened with FreeType, its
// metrics in the form of the platform's text metrics, and its glyphs rendered
// (anti-aliased) once each and kept.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "font_matcher.h"
#include "font_request.h"
#include "win/text.h"

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace plat::text {

struct Glyph {
  int advance = 0;  // pixels to the next pen position
  int left = 0;     // first bitmap column relative to the pen
  int top = 0;      // first bitmap row above the baseline (positive is up)
  int width = 0;
  int rows = 0;
  std::vector<std::uint8_t> coverage;  // rows x width, 0 = none .. 255 = full
  // The coverage of each row as runs of covered pixels, empty ones left out:
  // row y's runs are spans[rowSpans[y] .. rowSpans[y + 1]). A full run is
  // covered fully and long; the others are blended pixel by pixel. Painting
  // then skips what a glyph does not cover and fills long solid stretches as
  // a block.
  struct Span {
    int start = 0;
    int length = 0;
    bool full = false;
  };
  std::vector<Span> spans;
  std::vector<std::size_t> rowSpans;
  // Fully covered stretches shorter than this are blended with their
  // neighbours: blending a covered pixel gives the ink as well, and each run
  // painted costs about as much as this many blends.
  static constexpr int kShortestFill = 16;
};

// Fills `spans` and `rowSpans` from the coverage.
void IndexSpans(Glyph& glyph);

// A horizontal line drawn with the text (underline, strike-out): its first row
// relative to the baseline row (positive is down) and its thickness.
struct Stroke {
  int offset = 0;
  int thickness = 1;
};

class RealizedFont {
 public:
  // Cell heights and em heights are limited to this many pixels, so that an
  // absurd request (or a face with absurd metrics) cannot make glyph bitmaps
  // of gigabytes.
  static constexpr int kMaxPixelHeight = 2048;
  // Cell height of a request with height 0.
  static constexpr int kDefaultCellHeight = 16;

  // Null when the file cannot be opened as a scalable face.
  static std::unique_ptr<RealizedFont> Create(FT_LibraryRec_* library, const FaceFile& file,
                                              const FontRequest& request);
  RealizedFont(const RealizedFont&) = delete;
  RealizedFont& operator=(const RealizedFont&) = delete;

  const TEXTMETRICW& Metrics() const { return metrics_; }
  const FaceFile& File() const { return file_; }
  int EmHeight() const { return emHeight_; }
  Stroke Underline() const { return underline_; }
  Stroke StrikeOut() const { return strikeOut_; }

  // The face has a glyph of its own for `c` (not the missing-glyph box).
  bool Maps(char32_t c) const;
  // A character the face lacks gets its missing-glyph box.
  const Glyph& GlyphFor(char32_t c);
  // Sum of the advances; no kerning.
  int Width(std::wstring_view text);
  // The advance of `c`, without rendering a glyph that is not rendered yet:
  // for measures of characters that may never be drawn.
  int AdvanceOf(char32_t c);

 private:
  struct FaceDeleter {
    void operator()(FT_FaceRec_* face) const;
  };

  RealizedFont(FT_FaceRec_* face, FaceFile file, FontRequest request);
  // Chooses the pixel size, sets it on the face and fills the metrics.
  bool ComputeMetrics();

  std::unique_ptr<FT_FaceRec_, FaceDeleter> face_;
  FaceFile file_;
  FontRequest request_;
  int emHeight_ = 0;
  TEXTMETRICW metrics_{};
  Stroke underline_;
  Stroke strikeOut_;
  // Renders the glyph of `c` into glyphs_.
  Glyph& Load(char32_t c);

  std::unordered_map<char32_t, Glyph> glyphs_;
  // Latin-1's glyphs, the bulk of what is drawn, found without hashing; the
  // map's nodes never move, so these stay good.
  std::array<const Glyph*, 256> latin1_{};
  std::unordered_map<char32_t, int> advances_;  // of glyphs measured, not rendered
};

// The dialog base units of a font: the average advance of A..Z and a..z
// (rounded to nearest) across, the cell height down.
SIZE DialogBaseUnits(RealizedFont& font);

}  // namespace plat::text
