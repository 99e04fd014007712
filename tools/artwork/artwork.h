// The program's artwork: the table picture and the two icons.
#pragma once

#include <string>
#include <vector>

#include "canvas.h"

namespace artwork {

struct PixelRect {
  int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
};

// Where the table window puts its controls over the picture, in client
// pixels, from the dialog layout in dialog units and the base units.
struct TableLayout {
  std::vector<PixelRect> numbers;  // index = number 0..36
  PixelRect label;
};

TableLayout ComputeTableLayout(int baseUnitX, int baseUnitY);

Canvas DrawTablePicture(int width, int height, const TableLayout& layout);
Canvas DrawAppIcon(int size);
// The application icon as an SVG document of the given nominal size.
std::string AppIconSvg(int size);
Canvas DrawMarker(int size);

// A roulette wheel centred at (cx, cy), scaled to the outer radius.
void DrawWheel(Canvas& canvas, float cx, float cy, float radius);

}  // namespace artwork
