// PNG files of surfaces: what the headless desktop shows, written out for
// inspection, and images read back.
#pragma once

#include <optional>
#include <string>

#include "base/surface.h"

namespace plat {

enum class PngAlpha { Drop, Keep };

// Writes an 8-bit RGB file, or RGBA with PngAlpha::Keep. False when the file
// cannot be written, which may leave a partial file, or when the surface is
// empty, which PNG cannot hold (the disk is not touched then).
bool WritePng(const Surface& surface, const std::string& path, PngAlpha alpha = PngAlpha::Drop);

// Reads any PNG (grey, palette, 16-bit, interlaced, with or without alpha) as
// 8-bit colour. A file without transparency gives pixels with alpha 0, the
// alpha the drawing layer writes, so a surface written without its alpha reads
// back unchanged. nullopt when the file is missing, malformed or truncated.
std::optional<Surface> ReadPng(const std::string& path);

}  // namespace plat
