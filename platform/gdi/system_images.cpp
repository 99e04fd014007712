/*
 * Draws the system icons and cursors in code and hands them out as shared handles. A request first
 * looks in the state's map for its kind; on a miss the picture is painted from geometric shapes
 * and small glyphs, a mask is derived from its alpha, and the finished icon is registered and
 * remembered. Later shapes paint over earlier ones, so the order of drawing calls is part of each
 * picture. An unknown ordinal yields no image, which passes through as a null handle.
 */
#include "system_images.h"

#include <cmath>
#include <functional>
#include <initializer_list>
#include <utility>

#include "icon_draw.h"
#include "state.h"

namespace plat::gdi {

namespace {

constexpr int kSize = 32;
// Every colour below carries full alpha, because Share tells painted pixels from unpainted ones by
// their alpha alone.
constexpr std::uint32_t kOpaque = 0xFF000000u;
constexpr std::uint32_t kBlack = kOpaque;
constexpr std::uint32_t kWhite = kOpaque | 0xFFFFFFu;
constexpr std::uint32_t kBlue = kOpaque | 0x0078D7u;
constexpr std::uint32_t kRed = kOpaque | 0xE81123u;
constexpr std::uint32_t kYellow = kOpaque | 0xFFCC00u;
constexpr std::uint32_t kDarkGrey = kOpaque | 0x404040u;

// Whether the pixel whose centre is (x, y) belongs to a shape.
using Inside = std::function<bool(double x, double y)>;

// Paints a shape, with a one-pixel outline along its edge when `outline` is
// not 0.
void Shape(Surface& image, const Inside& inside, std::uint32_t fill, std::uint32_t outline = 0) {
  // Tests pixel centres. Positions off the image count as outside, so a shape that runs to the
  // border is outlined there too.
  const auto in = [&](int x, int y) { return image.Contains(x, y) && inside(x + 0.5, y + 0.5); };
  for (int y = 0; y < image.Height(); ++y) {
    for (int x = 0; x < image.Width(); ++x) {
      if (!in(x, y)) continue;
      // The outline recolours the shape's own outermost pixels, so it doesn't make the shape
      // larger. Only the four direct neighbours count, not the diagonal ones.
      const bool edge = !in(x - 1, y) || !in(x + 1, y) || !in(x, y - 1) || !in(x, y + 1);
      // 0 can mean "no outline" because even kBlack is non-zero, with its alpha bits set.
      image.Row(y)[x] = edge && outline ? outline : fill;
    }
  }
}

Inside Polygon(std::initializer_list<std::pair<double, double>> corners) {
  // The returned function outlives the initializer list, so it needs its own copy of the corners.
  std::vector<std::pair<double, double>> points(corners);
  return [points](double x, double y) {
    bool inside = false;
    for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
      const auto [xi, yi] = points[i];
      const auto [xj, yj] = points[j];
      // Even-odd rule: each edge crossed to the right of the point flips the answer. For the box
      // from (2, 4) to (30, 28), the point (2.5, 4.5) has only the right edge beyond it, one flip,
      // so it is inside. A horizontal edge has both ends on the same side and fails the first
      // test, which also keeps the division from meeting a zero.
      if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
    }
    return inside;
  };
}

Inside Ring(double inner, double outer) {
  return [=](double x, double y) {
    // Measured from the image's centre, (16, 16). An inner radius of 0 gives a full disc; with an
    // outer radius of 15 the middle rows cover columns 1 to 30, whose centres lie at most 14.5
    // away horizontally.
    const double d = std::hypot(x - kSize / 2.0, y - kSize / 2.0);
    return d >= inner && d <= outer;
  };
}

// A 5 x 7 glyph, scaled up, its top-left corner at (left, top).
void Glyph(Surface& image, const char* const (&rows)[7], int left, int top, int scale, std::uint32_t color) {
  for (int r = 0; r < 7; ++r) {
    for (int c = 0; c < 5; ++c) {
      if (rows[r][c] != '#') continue;
      for (int y = 0; y < scale; ++y) {
        // Writes without a bounds check, so the scaled glyph must fit the image: at scale 3 from
        // (9, 6) it takes columns 9 to 23 and rows 6 to 26.
        for (int x = 0; x < scale; ++x) image.Row(top + r * scale + y)[left + c * scale + x] = color;
      }
    }
  }
}

constexpr const char* kQuestion[7] = {".###.", "#...#", "....#", "...#.", "..#..", ".....", "..#.."};
constexpr const char* kExclamation[7] = {"..#..", "..#..", "..#..", "..#..", "..#..", ".....", "..#.."};
constexpr const char* kInformation[7] = {"..#..", ".....", ".##..", "..#..", "..#..", "..#..", ".###."};

std::optional<Surface> DrawIconImage(WORD id) {
  std::optional<Surface> image = Surface::Create(kSize, kSize);
  if (!image) return image;
  const Inside disc = Ring(0, 15);
  switch (id) {
    case 32512:  // application
    // The picture is the same, but each ordinal gets a handle of its own, as the map is keyed by
    // ordinal.
    case 32517:  // the system's logo: an application window as well
      Shape(*image, Polygon({{2, 4}, {30, 4}, {30, 28}, {2, 28}}), kWhite, kDarkGrey);
      // Inset by one pixel on the left, top and right, so that the window's outline stays visible
      // around the title bar.
      Shape(*image, Polygon({{3, 5}, {29, 5}, {29, 10}, {3, 10}}), kBlue);
      break;
    case 32513:  // error
      Shape(*image, disc, kRed);
      Shape(*image, [](double x, double y) {
        const double dx = x - 16, dy = y - 16;
        // Pixels within 1.5 of either diagonal, cut to a square reaching 7 from the centre.
        return std::abs(dx) <= 7 && std::abs(dy) <= 7 && (std::abs(dx - dy) <= 1.5 || std::abs(dx + dy) <= 1.5);
      }, kWhite);
      break;
    case 32514:  // question
      Shape(*image, disc, kBlue);
      Glyph(*image, kQuestion, 9, 6, 3, kWhite);
      break;
    case 32515:  // warning
      Shape(*image, Polygon({{16, 1}, {31, 29}, {1, 29}}), kYellow, kDarkGrey);
      Glyph(*image, kExclamation, 11, 11, 2, kBlack);
      break;
    case 32516:  // information
      Shape(*image, disc, kBlue);
      Glyph(*image, kInformation, 9, 6, 3, kWhite);
      break;
    default:
      return std::nullopt;
  }
  return image;
}

std::optional<Surface> DrawCursorImage(WORD id, POINT& hotSpot) {
  std::optional<Surface> image = Surface::Create(kSize, kSize);
  if (!image) return image;
  // The centre serves the symmetric cursors; the arrow and the hand replace it with their tips.
  hotSpot = {kSize / 2, kSize / 2};
  const auto bar = [](double x0, double y0, double x1, double y1) {
    // Half-open like a RECT: bar(15, 6, 17, 26) covers columns 15 and 16 and rows 6 to 25.
    return [=](double x, double y) { return x >= x0 && x < x1 && y >= y0 && y < y1; };
  };
  switch (id) {
    case 32512:  // arrow
      Shape(*image, Polygon({{0, 0}, {0, 18}, {4.5, 14}, {7.5, 20.5}, {10, 19.5}, {7, 13}, {13, 13}}), kWhite, kBlack);
      hotSpot = {0, 0};
      break;
    case 32513:  // text beam
      Shape(*image, [=](double x, double y) {
        return bar(15, 6, 17, 26)(x, y) || bar(12, 4, 20, 6)(x, y) || bar(12, 26, 20, 28)(x, y);
      }, kBlack, kWhite);
      break;
    case 32514:  // wait
      Shape(*image, Polygon({{6, 2}, {26, 2}, {26, 6}, {18, 16}, {26, 26}, {26, 30}, {6, 30}, {6, 26}, {14, 16}, {6, 6}}),
            kWhite, kBlack);
      break;
    case 32515:  // cross
      Shape(*image, [=](double x, double y) { return bar(15, 4, 17, 28)(x, y) || bar(4, 15, 28, 17)(x, y); }, kBlack,
            kWhite);
      break;
    case 32648:  // not allowed
      Shape(*image, [](double x, double y) {
        const double dx = x - 16, dy = y - 16, d = std::hypot(dx, dy);
        // The slash runs to radius 10, past the ring's inner edge at 9, so no gap shows between
        // them.
        return (d >= 9 && d <= 13) || (d < 10 && std::abs(dx - dy) <= 2);
      }, kRed);
      break;
    case 32649:  // hand
      Shape(*image, Polygon({{6, 0}, {10, 0}, {10, 9}, {17, 9}, {19, 11}, {19, 21}, {16, 25}, {8, 25}, {2, 17}, {2, 13},
                             {6, 16}}),
            kWhite, kBlack);
      // The finger spans x 6 to 10 at the top edge, so its tip is at 8.
      hotSpot = {8, 0};
      break;
    default:
      return std::nullopt;
  }
  return image;
}

HICON Share(std::optional<Surface> image, bool isIcon, POINT hotSpot, WORD id) {
  if (!image) return nullptr;
  std::optional<Surface> mask = Surface::Create(image->Width(), image->Height());
  if (!mask) return nullptr;
  for (std::size_t i = 0; i < image->Pixels().size(); ++i) {
    // The mask is the AND mask: 0 where the image has any alpha, white where the screen shows
    // through. kRed has alpha 0xFF and gives 0.
    mask->Pixels()[i] = image->Pixels()[i] >> 24 ? 0 : kWhitePixel;
  }
  Icon icon = ColorIcon(std::move(*image), std::move(*mask), isIcon, hotSpot);
  // The maps keep handing out this handle, so the icon must never be destroyed.
  icon.shared = true;
  icon.systemId = id;
  return NewIcon(std::move(icon));
}

}  // namespace

HICON SystemIcon(WORD id) {
  std::map<WORD, HICON>& made = Layer().systemIcons;
  if (const auto found = made.find(id); found != made.end()) return found->second;
  const HICON icon = Share(DrawIconImage(id), true, {}, id);
  // A failure is not remembered, so the next request for that ordinal tries again.
  if (icon) made.emplace(id, icon);
  return icon;
}

HCURSOR SystemCursor(WORD id) {
  // Kept apart from the icons because the ordinals overlap: 32512 is the application icon and also
  // the arrow.
  std::map<WORD, HICON>& made = Layer().systemCursors;
  if (const auto found = made.find(id); found != made.end()) return found->second;
  POINT hotSpot{};
  // Drawn in a statement of its own because it also sets `hotSpot`, which Share takes by value;
  // within one call the order of evaluating the arguments would not be certain.
  std::optional<Surface> image = DrawCursorImage(id, hotSpot);
  const HCURSOR cursor = Share(std::move(image), false, hotSpot, id);
  if (cursor) made.emplace(id, cursor);
  return cursor;
}

}  // namespace plat::gdi
