/*
 * Turns a font request into an open font and keeps it. Get looks in its map first, then has the
 * matcher pick a face file, opens that file and stores the result under the request. A request
 * that fails is not stored, so the next Get for it tries again.
 */
#include "font_cache.h"

#include <cerrno>
#include <cstdio>

#include "designed_faces.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace plat::text {

namespace {

// One line for each missing family: the window still looks as designed, but
// its text is set in another face.
void WarnStandIn(const FaceFile& file) {
  std::string line = program_invocation_short_name;
  line += ": warning: font family \"" + file.missing + "\" is not installed";
  if (const std::string_view package = PackageProviding(file.missing); !package.empty()) {
    line.append(" (Debian package ").append(package).append(")");
  }
  line += "; its text is set in another face\n";
  std::fputs(line.c_str(), stderr);
}

}  // namespace

std::unique_ptr<FontCache> FontCache::Create() {
  auto matcher = FontMatcher::Create();
  if (!matcher) return nullptr;
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return nullptr;
  return std::unique_ptr<FontCache>(new FontCache(library, std::move(matcher)));
}

FontCache::FontCache(FT_LibraryRec_* library, std::unique_ptr<FontMatcher> matcher)
    : library_(library), matcher_(std::move(matcher)) {}

void FontCache::LibraryDeleter::operator()(FT_LibraryRec_* library) const { FT_Done_FreeType(library); }

RealizedFont* FontCache::Get(const FontRequest& request) {
  if (auto it = fonts_.find(request); it != fonts_.end()) return it->second.get();
  const auto file = matcher_->Match(request);
  if (!file) return nullptr;
  std::unique_ptr<RealizedFont> font = RealizedFont::Create(library_.get(), *file, request);
  if (!font) return nullptr;
  // Reported only after the font has opened, and once per family: insert().second is false for a
  // name already in the set, so another size stays silent.
  if (!file->missing.empty() && warned_.insert(file->missing).second) WarnStandIn(*file);
  // Taken before the move; the map then owns the object, which stays at the same address.
  RealizedFont* result = font.get();
  fonts_.emplace(request, std::move(font));
  return result;
}

}  // namespace plat::text
