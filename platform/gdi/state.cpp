/*
 * Builds the drawing layer's shared state and manages the life of the objects in its handle
 * tables. The constructor fills the stock objects and system colour brushes; later objects are
 * moved to the heap and issued as handles, which the lookups turn back into pointers. Lookups by
 * kind refuse an object whose deletion is pending, while the selection bookkeeping uses the plain
 * lookup, because it must still reach such an object to free it. Each Release has to answer one
 * earlier Retain, or an object is freed too early or kept for good.
 */
#include "state.h"

namespace plat::gdi {

namespace {

// Windows 10's default colours, indexed by COLOR_*.
constexpr std::array<COLORREF, kSysColorCount> kDefaultSysColors = {
    RGB(200, 200, 200),  // SCROLLBAR
    RGB(0, 0, 0),        // BACKGROUND
    RGB(153, 180, 209),  // ACTIVECAPTION
    RGB(191, 205, 219),  // INACTIVECAPTION
    RGB(240, 240, 240),  // MENU
    RGB(255, 255, 255),  // WINDOW
    RGB(100, 100, 100),  // WINDOWFRAME
    RGB(0, 0, 0),        // MENUTEXT
    RGB(0, 0, 0),        // WINDOWTEXT
    RGB(0, 0, 0),        // CAPTIONTEXT
    RGB(180, 180, 180),  // ACTIVEBORDER
    RGB(244, 247, 252),  // INACTIVEBORDER
    RGB(171, 171, 171),  // APPWORKSPACE
    RGB(0, 120, 215),    // HIGHLIGHT
    RGB(255, 255, 255),  // HIGHLIGHTTEXT
    RGB(240, 240, 240),  // BTNFACE
    RGB(160, 160, 160),  // BTNSHADOW
    RGB(109, 109, 109),  // GRAYTEXT
    RGB(0, 0, 0),        // BTNTEXT
    RGB(0, 0, 0),        // INACTIVECAPTIONTEXT
    RGB(255, 255, 255),  // BTNHIGHLIGHT
    RGB(105, 105, 105),  // 3DDKSHADOW
    RGB(227, 227, 227),  // 3DLIGHT
    RGB(0, 0, 0),        // INFOTEXT
    RGB(255, 255, 225),  // INFOBK
    RGB(181, 181, 181),  // 25: the alternate button face of older releases
    RGB(0, 102, 204),    // HOTLIGHT
    RGB(185, 209, 234),  // GRADIENTACTIVECAPTION
    RGB(215, 228, 242),  // GRADIENTINACTIVECAPTION
    RGB(0, 120, 215),    // MENUHILIGHT
    RGB(240, 240, 240),  // MENUBAR
};

// The state is being built while these run, so they take its table rather
// than reaching it through Layer().
using Table = HandleTable<GdiObject>;

HGDIOBJ InsertStock(Table& table, GdiObject object) {
  object.stock = true;
  return ToHandle<HGDIOBJ>(table.Insert(std::make_unique<GdiObject>(std::move(object))));
}

// `sysColor` keeps its default of -1, so a stock brush is not tied to a system colour.
HGDIOBJ StockBrush(Table& table, UINT style, COLORREF color) {
  return InsertStock(table, {Brush{LOGBRUSH{style, color, 0}}});
}

HGDIOBJ StockPen(Table& table, UINT style, COLORREF color) {
  return InsertStock(table, {Pen{LOGPEN{style, POINT{0, 0}, color}}});
}

HGDIOBJ StockFont(Table& table, LONG height, LONG weight, BYTE charSet, const wchar_t* face) {
  Font font;
  font.log.lfHeight = height;
  font.log.lfWeight = weight;
  font.log.lfCharSet = charSet;
  // Stops one short of the array; `log` starts zeroed, so the name stays terminated even when it
  // is cut.
  for (int i = 0; face[i] && i < LF_FACESIZE - 1; ++i) font.log.lfFaceName[i] = face[i];
  return InsertStock(table, {font});
}

template <class T>
T* FindLive(HGDIOBJ handle) {
  GdiObject* object = FindObject(handle);
  // An object deleted while selected is still in the table, but callers must see it as gone.
  // SelectedObject leaves this test out so that a DC can go on drawing with it.
  if (!object || object->deletePending) return nullptr;
  return std::get_if<T>(&object->body);
}

}  // namespace

// Slots of `stock` that are not assigned here stay null.
State::State() {
  stock[WHITE_BRUSH] = StockBrush(objects, BS_SOLID, RGB(255, 255, 255));
  stock[LTGRAY_BRUSH] = StockBrush(objects, BS_SOLID, RGB(192, 192, 192));
  stock[GRAY_BRUSH] = StockBrush(objects, BS_SOLID, RGB(128, 128, 128));
  stock[DKGRAY_BRUSH] = StockBrush(objects, BS_SOLID, RGB(64, 64, 64));
  stock[BLACK_BRUSH] = StockBrush(objects, BS_SOLID, RGB(0, 0, 0));
  stock[NULL_BRUSH] = StockBrush(objects, BS_NULL, 0);
  stock[WHITE_PEN] = StockPen(objects, PS_SOLID, RGB(255, 255, 255));
  stock[BLACK_PEN] = StockPen(objects, PS_SOLID, RGB(0, 0, 0));
  stock[NULL_PEN] = StockPen(objects, PS_NULL, 0);
  stock[SYSTEM_FONT] = StockFont(objects, 16, FW_BOLD, ANSI_CHARSET, L"System");
  stock[DEFAULT_GUI_FONT] = StockFont(objects, -11, FW_NORMAL, DEFAULT_CHARSET, L"MS Shell Dlg");

  GdiObject bitmap{Bitmap{std::make_shared<Surface>(*Surface::Create(1, 1)), true, nullptr}};
  defaultBitmap = static_cast<HBITMAP>(InsertStock(objects, std::move(bitmap)));

  // The colours must be in place before the loop, which copies each one into its brush.
  sysColors = kDefaultSysColors;
  for (int i = 0; i < kSysColorCount; ++i) {
    // Brush i sits at index i for good: SetSysColorValue finds it there and recolours it in place,
    // so handles already given out show the new colour.
    GdiObject brush{Brush{LOGBRUSH{BS_SOLID, sysColors[i], 0}, i}};
    sysColorBrushes[i] = static_cast<HBRUSH>(InsertStock(objects, std::move(brush)));
  }
}

GdiObject* FindObject(HGDIOBJ handle) { return Layer().objects.Find(FromHandle(handle)); }

Dc* FindDc(HDC hdc) { return FindLive<Dc>(hdc); }
Bitmap* FindBitmap(HBITMAP bitmap) { return FindLive<Bitmap>(bitmap); }
Brush* FindBrush(HBRUSH brush) { return FindLive<Brush>(brush); }
Icon* FindIcon(HICON icon) { return Layer().icons.Find(FromHandle(icon)); }

HBITMAP NewBitmap(Surface pixels, bool mono) {
  GdiObject object{Bitmap{std::make_shared<Surface>(std::move(pixels)), mono, nullptr}};
  return Issue<HBITMAP>(std::make_unique<GdiObject>(std::move(object)));
}

// Shares ownership of the pixels instead of copying them, so they stay alive even if the icon goes
// first.
HBITMAP BorrowedBitmap(std::shared_ptr<const Surface> pixels, bool mono) {
  // Written only through a DC, which copies borrowed pixels first.
  GdiObject object{Bitmap{std::const_pointer_cast<Surface>(std::move(pixels)), mono, nullptr, true}};
  return Issue<HBITMAP>(std::make_unique<GdiObject>(std::move(object)));
}

HICON NewIcon(Icon icon) { return ToHandle<HICON>(Layer().icons.Insert(std::make_unique<Icon>(std::move(icon)))); }

void Retain(HGDIOBJ handle) {
  // Counts objects pending deletion as well; a handle that finds nothing is ignored.
  if (GdiObject* object = FindObject(handle)) ++object->selections;
}

void Release(HGDIOBJ handle) {
  GdiObject* object = FindObject(handle);
  if (!object) return;
  --object->selections;
  // A pen held by two DCs and then marked for deletion survives the first Release (2 to 1) and is
  // removed by the second (1 to 0). Without the mark, a count of 0 frees nothing.
  if (object->deletePending && object->selections <= 0) Layer().objects.Remove(FromHandle(handle));
}

void FreeDc(HDC hdc) {
  Dc* dc = FindDc(hdc);
  if (!dc) return;
  if (dc->bitmap) {
    // Bitmaps are tracked by this back pointer, not by the selection count. It is cleared only
    // when it names this DC, since many memory DCs can hold the one default bitmap.
    if (Bitmap* bitmap = FindBitmap(dc->bitmap); bitmap && bitmap->selectedInto == hdc) bitmap->selectedInto = nullptr;
  }
  // Copied out first, because removing the DC destroys `dc` and its fields with it.
  const HGDIOBJ held[] = {dc->pen, dc->brush, dc->font};
  Layer().objects.Remove(FromHandle(hdc));
  for (HGDIOBJ object : held) Release(object);
}

}  // namespace plat::gdi
