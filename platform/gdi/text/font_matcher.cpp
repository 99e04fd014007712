/*
 * Finds the font file for a request, from the memo when it can and otherwise through fontconfig.
 * Match builds a key and asks the memo; on a miss it loads the configuration, lets Choose run the
 * substitution and matching, and hands the answer to the memo with the configuration it came from.
 * Loading is tried at most once, and its result is kept as long as the matcher.
 */
#include "font_matcher.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>

#include "base/text.h"
#include "font_choice_memo.h"
#include "system_font_rules.h"

namespace plat::text {

namespace {

// The generic family that stands behind a face name, from the family bits of
// the pitch-and-family byte, so that an unknown face still comes out serif,
// sans or monospaced as the caller described it.
const char* GenericFamily(std::uint8_t pitchAndFamily) {
  // The low four bits hold the pitch and are masked off: 0x22 becomes 0x20, sans-serif. Family
  // bits of 0 name no generic.
  switch (pitchAndFamily & 0xF0) {
    case 0x10: return "serif";
    case 0x20: return "sans-serif";
    case 0x30: return "monospace";
    case 0x40: return "cursive";
    case 0x50: return "fantasy";
    default: return nullptr;
  }
}

struct PatternDeleter {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

std::optional<FaceFile> Choose(FcConfig* config, const FontRequest& request) {
  Pattern pattern(FcPatternCreate());
  if (!pattern) return std::nullopt;
  if (!request.face.empty()) {
    const std::string face = Utf8FromWide(request.face);
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(face.c_str()));
  }
  if (const char* generic = GenericFamily(request.pitchAndFamily)) {
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(generic));
  }
  // Weights run from 1 to 1000 after this: 0 becomes 400 and 1200 becomes 1000. ChoiceKey limits
  // them in the same way and must be kept in step.
  const int weight = request.weight <= 0 ? 400 : std::min(request.weight, 1000);
  FcPatternAddInteger(pattern.get(), FC_WEIGHT, FcWeightFromOpenType(weight));
  FcPatternAddInteger(pattern.get(), FC_SLANT, request.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
  if (!FcConfigSubstitute(config, pattern.get(), FcMatchPattern)) return std::nullopt;
  FcDefaultSubstitute(pattern.get());
  // The mapping puts the family it chose for a face name first.
  FcChar8* first = nullptr;
  // Stays empty unless the rules put another family ahead of the requested one; while it is empty,
  // face.missing is too.
  std::string wanted;
  if (!request.face.empty() && FcPatternGetString(pattern.get(), FC_FAMILY, 0, &first) == FcResultMatch && first &&
      FcStrCmpIgnoreCase(first, reinterpret_cast<const FcChar8*>(Utf8FromWide(request.face).c_str())) != 0) {
    wanted = reinterpret_cast<const char*>(first);
  }

  FcResult result = FcResultNoMatch;
  Pattern match(FcFontMatch(config, pattern.get(), &result));
  if (!match) return std::nullopt;
  FcChar8* file = nullptr;
  if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch || !file) return std::nullopt;
  FaceFile face;
  face.path = reinterpret_cast<const char*>(file);
  FcPatternGetInteger(match.get(), FC_INDEX, 0, &face.index);
  FcChar8* name = nullptr;
  if (FcPatternGetString(match.get(), FC_FAMILY, 0, &name) == FcResultMatch && name) {
    face.family = reinterpret_cast<const char*>(name);
  }
  if (FcPatternGetString(match.get(), FC_FULLNAME, 0, &name) == FcResultMatch && name) {
    face.fullName = reinterpret_cast<const char*>(name);
  }
  // A face has several family names ("DejaVu Sans", "DejaVu Sans Condensed").
  face.missing = wanted;
  // Clears missing if the match bears the wanted name among its families. With "Liberation Sans"
  // wanted and a face known only as "DejaVu Sans", no name is equal and missing stays set.
  for (int i = 0; !wanted.empty() && FcPatternGetString(match.get(), FC_FAMILY, i, &name) == FcResultMatch; ++i) {
    if (FcStrCmpIgnoreCase(name, reinterpret_cast<const FcChar8*>(wanted.c_str())) == 0) face.missing.clear();
  }
  return face;
}

}  // namespace

struct FontMatcher::Config {
  FcConfig* fc = nullptr;
  ~Config() {
    if (fc) FcConfigDestroy(fc);
  }
};

FontMatcher::FontMatcher(std::unique_ptr<FontChoiceMemo> memo) : memo_(std::move(memo)) {}
// Defined here, where Config and FontChoiceMemo are complete types, as unique_ptr needs in order
// to delete them.
FontMatcher::~FontMatcher() = default;

std::unique_ptr<FontMatcher> FontMatcher::Create() { return Create(FontChoiceMemo::ForSystem()); }

std::unique_ptr<FontMatcher> FontMatcher::Create(FontChoiceMemo memo) {
  return std::unique_ptr<FontMatcher>(new FontMatcher(std::make_unique<FontChoiceMemo>(std::move(memo))));
}

bool FontMatcher::Load() {
  // config_ is set before loading is tried, so a failure leaves a Config with a null fc, and later
  // calls return false without trying again.
  if (config_) return config_->fc != nullptr;
  config_ = std::make_unique<Config>();
  FcConfig* fc = FcConfigCreate();
  if (!fc) return false;
  const std::string mapping(EmbeddedFontsConf());
  // The order matters: the mapping is parsed after the system's rules, and the fonts are gathered
  // last, from the directories the configuration names.
  if ((memo_->On() ? LoadFontRules(fc, memo_->MainFile()) : LoadSystemFontRules(fc)) &&
      FcConfigParseAndLoadFromMemory(fc, reinterpret_cast<const FcChar8*>(mapping.c_str()), FcTrue) &&
      FcConfigBuildFonts(fc)) {
    config_->fc = fc;
    return true;
  }
  FcConfigDestroy(fc);
  return false;
}

std::optional<FaceFile> FontMatcher::Match(const FontRequest& request) {
  const std::string key = ChoiceKey(request);
  if (std::optional<FaceFile> remembered = memo_->Find(key)) return remembered;
  if (!Load()) return std::nullopt;
  std::optional<FaceFile> face = Choose(config_->fc, request);
  if (face) memo_->Remember(key, *face, config_->fc);
  return face;
}

}  // namespace plat::text
