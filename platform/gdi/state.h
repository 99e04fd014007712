// The drawing layer's state: its handle tables, stock objects, system colours
// and metrics, in one place reached through Layer().
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>

#include "base/handle_table.h"
#include "gdi/device_scale/resample_cache.h"
#include "gdi/text/font_cache.h"
#include "objects.h"

namespace plat::gdi {

class WindowDcSource;

inline constexpr int kSysColorCount = 31;
inline constexpr int kStockCount = DEFAULT_GUI_FONT + 1;

// What a shared image was loaded from; LoadIcon of the same resource and size
// gives the same handle.
struct SharedImageKey {
  HINSTANCE module = nullptr;
  bool isOrdinal = false;
  WORD ordinal = 0;
  std::wstring name;
  UINT type = 0;
  int cx = 0;
  int cy = 0;
  auto operator<=>(const SharedImageKey&) const = default;
};

struct State {
  State();

  HandleTable<GdiObject> objects{0x47};
  HandleTable<Icon> icons{0x49};
  std::array<HGDIOBJ, kStockCount> stock{};
  // The 1 x 1 monochrome bitmap that every new memory DC starts with.
  HBITMAP defaultBitmap = nullptr;
  std::array<COLORREF, kSysColorCount> sysColors{};
  std::array<HBRUSH, kSysColorCount> sysColorBrushes{};
  SIZE screen{1920, 1080};
  WindowDcSource* windowDcs = nullptr;
  std::map<SharedImageKey, HICON> sharedImages;
  // Icon images as decoded, for loads that make icons of their own.
  std::map<SharedImageKey, Icon> decodedIcons;
  std::map<WORD, HICON> systemIcons;
  std::map<WORD, HICON> systemCursors;
  // Realised fonts, set up when text is first measured or drawn.
  std::unique_ptr<text::FontCache> fonts;
  // Bitmaps enlarged for scaled windows.
  ResampleCache resampled;
};

// Inline, as it is reached hundreds of times a click.
inline State& Layer() {
  static State state;
  return state;
}

GdiObject* FindObject(HGDIOBJ handle);
// These refuse objects of another kind and objects already deleted.
Dc* FindDc(HDC hdc);
Bitmap* FindBitmap(HBITMAP bitmap);
Brush* FindBrush(HBRUSH brush);
Icon* FindIcon(HICON icon);

// An object selected into a DC: the DC's pen, brush or font, which lives on
// until it is deselected even when its owner has deleted it.
template <class T>
const T* SelectedObject(HGDIOBJ handle) {
  const GdiObject* object = FindObject(handle);
  return object ? std::get_if<T>(&object->body) : nullptr;
}

template <class Handle>
Handle Issue(std::unique_ptr<GdiObject> object) {
  return ToHandle<Handle>(Layer().objects.Insert(std::move(object)));
}

HBITMAP NewBitmap(Surface pixels, bool mono);
// A bitmap showing an icon's pixels until something draws into it.
HBITMAP BorrowedBitmap(std::shared_ptr<const Surface> pixels, bool mono);
HICON NewIcon(Icon icon);

// Selection bookkeeping: a deselected object that was deleted meanwhile is
// freed here.
void Retain(HGDIOBJ object);
void Release(HGDIOBJ object);

// Frees a DC, letting go of everything selected into it.
void FreeDc(HDC hdc);

}  // namespace plat::gdi
