// The resource module: the compiled resource file (.res) embedded in the
// program, and the decoders for what it holds (bitmaps, icons, dialog
// templates). Every parser checks each size, count and offset against its
// input; malformed or truncated input yields nullopt and nothing is read
// outside the given bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "win/types.h"

namespace plat::res {

using Bytes = std::span<const std::uint8_t>;

// A resource type, resource name, menu, window class or title: either a
// 16-bit ordinal or a string (converted from UTF-16). `none` marks a field the
// data leaves empty (a lone 0x0000 in a template).
struct NameOrOrdinal {
  bool none = true;
  bool isOrdinal = false;
  WORD ordinal = 0;
  std::wstring name;

  static NameOrOrdinal Ordinal(WORD value) { return {false, true, value, {}}; }
  static NameOrOrdinal Name(std::wstring value) { return {false, false, 0, std::move(value)}; }
  // From the API's LPCWSTR convention: MAKEINTRESOURCE ordinal or string.
  static NameOrOrdinal FromApi(LPCWSTR value);
  // Names compare without regard to ASCII case, as resource names do.
  bool Matches(const NameOrOrdinal& other) const;
};

// One entry of a .res file; `data` points into the bytes given to ParseResFile.
struct ResourceEntry {
  NameOrOrdinal type;
  NameOrOrdinal name;
  WORD language = 0;
  Bytes data;
};

std::optional<std::vector<ResourceEntry>> ParseResFile(Bytes file);

// Modules: the program's own (its embedded .res) and any a test installs.
// Returns the module's handle, or null when the bytes are not a valid .res.
// The bytes must outlive the module.
HINSTANCE InstallModule(Bytes resFile);
void UninstallModule(HINSTANCE module);
// The program's module, the one that GetModuleHandle(nullptr) and a null
// instance in the loaders name; set by the first InstallModule unless changed.
HINSTANCE MainModule();
void SetMainModule(HINSTANCE module);
// The data of a resource; nullopt when the module or the resource is unknown.
std::optional<Bytes> FindResourceData(HINSTANCE module, const NameOrOrdinal& type, const NameOrOrdinal& name);
// The rest of the resource that `data` points into (as LockResource handed it
// out), from `data` to the resource's end; nullopt for any other address.
std::optional<Bytes> ResourceFrom(const void* data);

// A decoded image: top-down pixels 0xAARRGGBB, the bits per pixel of its
// source, whether the source carried alpha (32 bpp with any non-zero alpha, or
// PNG), and for icons the AND mask (one byte per pixel, 1 = transparent; empty
// when the source has none). The alpha byte is the source's for 32 bpp (0
// when it has none), straight alpha for PNG (255 where the stream has no
// transparency), and 0 for the other depths, as in a DIB section.
struct Image {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;
  bool hasAlpha = false;
  std::vector<std::uint32_t> pixels;
  std::vector<std::uint8_t> mask;
};

// A packed DIB (BITMAPINFOHEADER, colour table, pixels; no file header) of
// 1, 4, 8, 24 or 32 bits per pixel, bottom-up or top-down, uncompressed (and
// BI_BITFIELDS for 32 bpp).
std::optional<Image> DecodeDib(Bytes packedDib);

// The data of one RT_ICON resource: a DIB of double height (colour image, then
// the 1 bpp AND mask) or a PNG stream.
std::optional<Image> DecodeIconImage(Bytes iconData);

// RT_GROUP_ICON / RT_GROUP_CURSOR directory entry; `id` names the RT_ICON.
struct IconGroupEntry {
  int width = 0;   // 0 in the data means 256
  int height = 0;
  int colorCount = 0;
  int planes = 0;
  int bitCount = 0;
  DWORD bytesInRes = 0;
  WORD id = 0;
};

std::optional<std::vector<IconGroupEntry>> ParseIconGroup(Bytes groupData);

// Index of the entry that best fits the requested size; cx = cy = 0 asks for
// the image's own size (the first entry with the most colours and the largest
// size). Requires a non-empty group.
std::size_t ChooseIconEntry(const std::vector<IconGroupEntry>& entries, int cx, int cy);

// Dialog templates, classic (DLGTEMPLATE) and extended (DLGTEMPLATEEX).
struct DialogItem {
  DWORD helpId = 0;
  DWORD exStyle = 0;
  DWORD style = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  DWORD id = 0;  // classic templates widen their WORD id with sign (-1 stays 0xFFFFFFFF)
  NameOrOrdinal windowClass;
  NameOrOrdinal title;
  std::vector<std::uint8_t> creationData;
};

struct DialogTemplate {
  bool extended = false;
  DWORD helpId = 0;
  DWORD exStyle = 0;
  DWORD style = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  NameOrOrdinal menu;
  NameOrOrdinal windowClass;
  std::wstring title;
  // Present when the style has DS_SETFONT (or DS_SHELLFONT).
  bool hasFont = false;
  WORD pointSize = 0;
  WORD weight = 0;
  BYTE italic = 0;
  BYTE charset = 0;
  std::wstring typeface;
  std::vector<DialogItem> items;
};

std::optional<DialogTemplate> ParseDialogTemplate(Bytes templateData);

}  // namespace plat::res
