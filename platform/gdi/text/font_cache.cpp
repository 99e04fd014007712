#include "font_cache.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace plat::text {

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
  RealizedFont* result = font.get();
  fonts_.emplace(request, std::move(font));
  return result;
}

}  // namespace plat::text
