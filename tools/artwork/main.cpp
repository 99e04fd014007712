// Renders the table picture and the two icons into the resource directory,
// or the application icon for the desktop's icon theme.
//
//   artwork OUTPUT_DIR [--picture WxH] [--base-units X Y] [--icon N]
//           [--marker N] [--preview DIR]
//   artwork --theme-icons THEME_DIR NAME SIZE...
//
// The defaults are the program's sizes: a 619 x 190 picture for dialog base
// units of 6 x 13, a 32 x 32 application icon and a 25 x 25 marker. With
// --preview, PNG copies go to DIR, among them the picture with the buttons
// and a marker drawn over it as the table window shows them.
//
// --theme-icons draws the application icon at each of the icon theme's
// sizes into THEME_DIR/<size>x<size>/apps/NAME.png: every size drawn
// afresh, so the small ones stay sharp and the large ones show the detail,
// and the same wheel as SVG into THEME_DIR/scalable/apps/NAME.svg.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "artwork.h"
#include "image_files.h"

namespace {

struct Options {
  std::string output;
  std::string preview;
  int width = 619, height = 190;
  int baseX = 6, baseY = 13;
  int icon = 32, marker = 25;
};

bool ParseInt(const char* text, int& value) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (!end || *end != '\0' || v <= 0 || v > 4096) return false;
  value = static_cast<int>(v);
  return true;
}

bool ParseOptions(int argc, char** argv, Options& o) {
  if (argc < 2) return false;
  o.output = argv[1];
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool more = i + 1 < argc, two = i + 2 < argc;
    if (arg == "--picture" && more) {
      if (std::sscanf(argv[++i], "%dx%d", &o.width, &o.height) != 2 || o.width <= 0 || o.height <= 0) return false;
    } else if (arg == "--base-units" && two) {
      if (!ParseInt(argv[i + 1], o.baseX) || !ParseInt(argv[i + 2], o.baseY)) return false;
      i += 2;
    } else if (arg == "--icon" && more) {
      if (!ParseInt(argv[++i], o.icon)) return false;
    } else if (arg == "--marker" && more) {
      if (!ParseInt(argv[++i], o.marker)) return false;
    } else if (arg == "--preview" && more) {
      o.preview = argv[++i];
    } else {
      return false;
    }
  }
  return true;
}

// The picture as the table window shows it: dark grey button faces, and the
// marker at the top of one button.
artwork::Canvas Composite(const artwork::Canvas& picture, const artwork::TableLayout& layout,
                          const artwork::Canvas& marker) {
  artwork::Canvas out(picture.Width(), picture.Height());
  for (int y = 0; y < out.Height(); ++y) {
    for (int x = 0; x < out.Width(); ++x) out.Blend(x, y, picture.Get(x, y), 1);
  }
  for (const artwork::PixelRect& r : layout.numbers) {
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) out.Blend(x, y, artwork::Rgb(0x4D4D4D), 1);
    }
    // A white block where the number's digits go.
    for (int y = r.top + 4; y < r.bottom - 4; ++y) {
      for (int x = r.left + 11; x < r.right - 11; ++x) out.Blend(x, y, artwork::Rgb(0xFFFFFF), 1);
    }
  }
  const artwork::PixelRect& b = layout.numbers[17];
  const int mx = b.left + (b.right - b.left - marker.Width()) / 2;
  for (int y = 0; y < marker.Height(); ++y) {
    for (int x = 0; x < marker.Width(); ++x) out.Blend(mx + x, b.top + y, marker.Get(x, y), 1);
  }
  return out;
}

artwork::Canvas Enlarge(const artwork::Canvas& image, int factor) {
  artwork::Canvas out(image.Width() * factor, image.Height() * factor);
  for (int y = 0; y < out.Height(); ++y) {
    for (int x = 0; x < out.Width(); ++x) {
      // A checkerboard shows the transparency.
      out.Blend(x, y, artwork::Rgb(((x / 8 + y / 8) & 1) ? 0xBBBBBB : 0x888888), 1);
      out.Blend(x, y, image.Get(x / factor, y / factor), 1);
    }
  }
  return out;
}

bool WriteThemeIcons(const std::string& themeDir, const std::string& name, const std::vector<int>& sizes) {
  for (const int size : sizes) {
    const std::string dir = themeDir + "/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error || !artwork::WritePng(artwork::DrawAppIcon(size), dir + "/" + name + ".png")) return false;
  }
  const std::string scalable = themeDir + "/scalable/apps";
  std::error_code error;
  std::filesystem::create_directories(scalable, error);
  std::ofstream svg(scalable + "/" + name + ".svg", std::ios::binary);
  svg << artwork::AppIconSvg(256);
  return !error && svg.flush();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::string(argv[1]) == "--theme-icons") {
    std::vector<int> sizes(argc > 4 ? argc - 4 : 0);
    bool valid = argc > 4;
    for (int i = 4; i < argc && valid; ++i) valid = ParseInt(argv[i], sizes[i - 4]);
    if (!valid) {
      std::fprintf(stderr, "usage: %s --theme-icons THEME_DIR NAME SIZE...\n", argv[0]);
      return 2;
    }
    if (!WriteThemeIcons(argv[2], argv[3], sizes)) {
      std::fprintf(stderr, "%s: cannot write the icons into %s\n", argv[0], argv[2]);
      return 1;
    }
    return 0;
  }
  Options o;
  if (!ParseOptions(argc, argv, o)) {
    std::fprintf(stderr,
                 "usage: %s OUTPUT_DIR [--picture WxH] [--base-units X Y] [--icon N] [--marker N] [--preview DIR]\n",
                 argv[0]);
    return 2;
  }
  const artwork::TableLayout layout = artwork::ComputeTableLayout(o.baseX, o.baseY);
  const artwork::Canvas picture = artwork::DrawTablePicture(o.width, o.height, layout);
  const artwork::Canvas icon = artwork::DrawAppIcon(o.icon);
  const artwork::Canvas marker = artwork::DrawMarker(o.marker);

  bool ok = artwork::WriteBmp24(picture, o.output + "/background.bmp") &&
            artwork::WriteIco32(icon, o.output + "/spinora.ico") &&
            artwork::WriteIco32(marker, o.output + "/marker.ico");
  if (ok && !o.preview.empty()) {
    ok = artwork::WritePng(picture, o.preview + "/background.png") &&
         artwork::WritePng(Composite(picture, layout, marker), o.preview + "/table.png") &&
         artwork::WritePng(Enlarge(Composite(picture, layout, marker), 2), o.preview + "/table-x2.png") &&
         artwork::WritePng(Enlarge(icon, 8), o.preview + "/spinora-x8.png") &&
         artwork::WritePng(Enlarge(marker, 8), o.preview + "/marker-x8.png");
  }
  if (!ok) {
    std::fprintf(stderr, "%s: cannot write the artwork\n", argv[0]);
    return 1;
  }
  return 0;
}
