#include "base/text.h"
#include "res/byte_reader.h"
#include "res/resource_module.h"
#include "win/window_styles.h"

namespace plat::res {

namespace {

constexpr WORD kExtendedVersion = 1;
constexpr WORD kExtendedSignature = 0xFFFF;
// The smallest item: the fixed fields (24 bytes extended, 18 classic), a
// one-WORD class and title, and the creation data count.
constexpr std::size_t kMinItemSize = 18 + 2 + 2 + 2;

// Menu, class and title of the dialog, then the font block.
void ReadNamesAndFont(ByteReader& r, DialogTemplate& t) {
  t.menu = r.NameOrOrdinalField();
  t.windowClass = r.NameOrOrdinalField();
  t.title = WideFromUtf16(r.String16());
  t.hasFont = (t.style & DS_SETFONT) != 0;
  if (!t.hasFont) return;
  t.pointSize = r.U16();
  if (t.extended) {
    t.weight = r.U16();
    t.italic = r.U8();
    t.charset = r.U8();
  }
  t.typeface = WideFromUtf16(r.String16());
}

// Each item starts on a DWORD boundary counted from the template's start.
// Its class and title are followed by a WORD that counts the creation data
// bytes after it.
bool ReadItem(ByteReader& r, bool extended, DialogItem& item) {
  r.AlignTo4();
  if (extended) {
    item.helpId = r.U32();
    item.exStyle = r.U32();
    item.style = r.U32();
  } else {
    item.style = r.U32();
    item.exStyle = r.U32();
  }
  item.x = r.I16();
  item.y = r.I16();
  item.cx = r.I16();
  item.cy = r.I16();
  item.id = extended ? r.U32() : static_cast<DWORD>(static_cast<std::int32_t>(r.I16()));
  item.windowClass = r.NameOrOrdinalField();
  item.title = r.NameOrOrdinalField();
  const WORD extraCount = r.U16();
  const Bytes extra = r.Take(extraCount);
  item.creationData.assign(extra.begin(), extra.end());
  return r.ok();
}

}  // namespace

std::optional<DialogTemplate> ParseDialogTemplate(Bytes data) {
  ByteReader r(data);
  DialogTemplate t;
  std::size_t count = 0;
  const WORD first = r.U16();
  const WORD second = r.U16();
  if (first == kExtendedVersion && second == kExtendedSignature) {
    t.extended = true;
    t.helpId = r.U32();
    t.exStyle = r.U32();
    t.style = r.U32();
  } else {
    if (second == kExtendedSignature) return std::nullopt;  // an extended form of another version
    t.style = static_cast<DWORD>(first) | (static_cast<DWORD>(second) << 16);
    t.exStyle = r.U32();
  }
  count = r.U16();
  t.x = r.I16();
  t.y = r.I16();
  t.cx = r.I16();
  t.cy = r.I16();
  ReadNamesAndFont(r, t);
  if (!r.ok()) return std::nullopt;
  // A count the data cannot hold is refused before anything is reserved.
  if (count > r.remaining() / kMinItemSize + 1) return std::nullopt;
  t.items.resize(count);
  for (DialogItem& item : t.items) {
    if (!ReadItem(r, t.extended, item)) return std::nullopt;
  }
  return t;
}

}  // namespace plat::res
