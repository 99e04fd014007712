// Realised fonts by request: one FreeType face at one size per distinct
// request, shared by every user of that request and kept for the life of the
// cache.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <unordered_map>

#include "font_matcher.h"
#include "font_request.h"
#include "realized_font.h"

namespace plat::text {

class FontCache {
 public:
  // Null when FreeType or fontconfig cannot be set up.
  static std::unique_ptr<FontCache> Create();
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;

  // The font for `request`; null only when no installed face can be opened. The
  // pointer stays valid as long as the cache.
  RealizedFont* Get(const FontRequest& request);

 private:
  struct LibraryDeleter {
    void operator()(FT_LibraryRec_* library) const;
  };

  FontCache(FT_LibraryRec_* library, std::unique_ptr<FontMatcher> matcher);

  // Declared first so that every face is closed before the library.
  std::unique_ptr<FT_LibraryRec_, LibraryDeleter> library_;
  std::unique_ptr<FontMatcher> matcher_;
  std::unordered_map<FontRequest, std::unique_ptr<RealizedFont>, FontRequestHash> fonts_;
  std::set<std::string> warned_;  // missing families already reported
};

}  // namespace plat::text
