#include <algorithm>

#include "res/byte_reader.h"
#include "res/resource_module.h"

namespace plat::res {

namespace {

// DataSize, HeaderSize, ordinal type and name, DataVersion, MemoryFlags,
// LanguageId, Version, Characteristics.
constexpr std::uint32_t kMinHeaderSize = 32;

}  // namespace

// Entries follow one another on DWORD boundaries: a header (two sizes, the
// type and name, padding to a DWORD, then the fixed fields), then DataSize
// bytes of data. The file opens with an empty entry of type 0, which names no
// resource and is skipped.
std::optional<std::vector<ResourceEntry>> ParseResFile(Bytes file) {
  std::vector<ResourceEntry> entries;
  ByteReader reader(file);
  while (reader.remaining() > 0) {
    const std::size_t start = reader.position();
    const std::uint32_t dataSize = reader.U32();
    const std::uint32_t headerSize = reader.U32();
    if (!reader.ok() || headerSize < kMinHeaderSize || headerSize > file.size() - start) return std::nullopt;

    // The type and name must lie within the header.
    ByteReader header(file.subspan(start, headerSize));
    header.Skip(8);
    ResourceEntry entry;
    entry.type = header.NameOrOrdinalField();
    entry.name = header.NameOrOrdinalField();
    header.AlignTo4();
    header.U32();  // DataVersion
    header.U16();  // MemoryFlags
    entry.language = header.U16();
    header.U32();  // Version
    header.U32();  // Characteristics
    if (!header.ok() || entry.type.none || entry.name.none) return std::nullopt;

    reader.Seek(start + headerSize);
    entry.data = reader.Take(dataSize);
    if (!reader.ok()) return std::nullopt;
    // The padding after the last entry's data may be missing.
    reader.Skip(std::min<std::size_t>((4 - reader.position() % 4) % 4, reader.remaining()));

    if (!(entry.type.isOrdinal && entry.type.ordinal == 0)) entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace plat::res
