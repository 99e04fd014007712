/*
 * Builds names and ordinals from API arguments and from resource bytes, and compares them. Both
 * sources produce the same form, so that Matches can set a caller's request against a parsed
 * entry.
 */
#include "base/text.h"
#include "res/byte_reader.h"
#include "res/resource_module.h"

namespace plat::res {

namespace {

wchar_t FoldAscii(wchar_t c) { return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - L'a' + L'A') : c; }

// "#ddd" names the ordinal ddd.
std::optional<WORD> OrdinalFromHashName(std::wstring_view name) {
  // One to five digits may follow the '#', so the value stays within 99999 and cannot overflow.
  // "#65535" is an ordinal, while "#70000" fails the range check below and remains a plain name.
  if (name.size() < 2 || name.size() > 6 || name[0] != L'#') return std::nullopt;
  unsigned value = 0;
  for (wchar_t c : name.substr(1)) {
    if (c < L'0' || c > L'9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - L'0');
  }
  if (value > 0xFFFF) return std::nullopt;
  return static_cast<WORD>(value);
}

}  // namespace

NameOrOrdinal NameOrOrdinal::FromApi(LPCWSTR value) {
  // This test comes first because an ordinal is not an address and must not be read as a string.
  // Null becomes ordinal 0.
  if (IS_INTRESOURCE(value)) return Ordinal(static_cast<WORD>(reinterpret_cast<ULONG_PTR>(value)));
  const std::wstring_view name(value);
  if (const auto ordinal = OrdinalFromHashName(name)) return Ordinal(*ordinal);
  return Name(std::wstring(name));
}

bool NameOrOrdinal::Matches(const NameOrOrdinal& other) const {
  // Two empty fields match each other, but an empty field matches no name or ordinal.
  if (none || other.none) return none == other.none;
  if (isOrdinal != other.isOrdinal) return false;
  if (isOrdinal) return ordinal == other.ordinal;
  if (name.size() != other.name.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (FoldAscii(name[i]) != FoldAscii(other.name[i])) return false;
  }
  return true;
}

NameOrOrdinal ByteReader::NameOrOrdinalField() {
  const std::uint16_t first = U16();
  if (!ok()) return {};
  if (first == 0) return {};
  if (first == 0xFFFF) {
    const WORD ordinal = U16();
    return ok() ? NameOrOrdinal::Ordinal(ordinal) : NameOrOrdinal{};
  }
  // The unit already read is the name's first character, so it goes in front of what String16
  // reads.
  std::u16string text(1, static_cast<char16_t>(first));
  text += String16();
  return ok() ? NameOrOrdinal::Name(WideFromUtf16(text)) : NameOrOrdinal{};
}

}  // namespace plat::res
