// The faces fontconfig chose for the program's requests, kept between runs.
// Loading the system's rules is about two fifths of the program's start, and
// their answer can change only when a file, directory or variable it came
// from does: the memo holds the choices with what every one of those inputs
// looked like, and it is thrown away as soon as any of them differs.
#pragma once

#include <fontconfig/fontconfig.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "font_matcher.h"

namespace plat::text {

class FontChoiceMemo {
 public:
  struct Place {
    std::string file;      // where the memo is kept
    std::string mainFile;  // fontconfig's main file, conf.d beside it
    // What else the choices depend on and a file cannot show: the variables
    // fontconfig reads (the language, the home and XDG directories) and the
    // program's name.
    std::string identity;
    std::vector<std::string> alsoSeen;  // more inputs: the program itself
    // Nothing is written while an input changed this recently (nanoseconds):
    // file times move in clock ticks, so a file written again within the
    // tick it was read in would look unchanged.
    long long settle = 2'000'000'000;
  };

  // The memo of the system's configuration in the user's cache directory;
  // off where FONTCONFIG_FILE, FONTCONFIG_PATH or FONTCONFIG_SYSROOT names
  // another configuration, or no cache directory is known.
  static FontChoiceMemo ForSystem();
  // The memo kept at `place`, with nothing in it unless every input it
  // records is as it was.
  static FontChoiceMemo Open(Place place);
  // Remembers nothing.
  static FontChoiceMemo Off() { return FontChoiceMemo(); }

  bool On() const { return place_.has_value(); }
  const std::string& MainFile() const { return place_->mainFile; }

  std::optional<FaceFile> Find(const std::string& request) const;
  // Adds the face `loaded` chose for `request` and writes the memo. Choices
  // made before are kept only if every input is as it was when they were.
  void Remember(const std::string& request, const FaceFile& face, FcConfig* loaded);

  // One input as it was seen: its kind ('F' file, 'D' directory, '-'
  // absent or unreadable), times, size and inode.
  struct Seen {
    char kind = '-';
    long long modified = 0;
    long long changed = 0;
    long long size = 0;
    unsigned long long inode = 0;
    bool operator==(const Seen&) const = default;
  };

 private:
  FontChoiceMemo() = default;
  explicit FontChoiceMemo(Place place) : place_(std::move(place)) {}

  std::map<std::string, Seen> InputsOf(FcConfig* loaded) const;
  void Write() const;

  std::optional<Place> place_;
  std::map<std::string, Seen> inputs_;
  std::map<std::string, FaceFile> choices_;
  // The inputs of the configuration remembered from (the one a matcher
  // loads for its life), looked at once.
  FcConfig* looked_ = nullptr;
  std::map<std::string, Seen> configuration_;
};

// The key of a request: the fields that choose a face, not those that size it.
std::string ChoiceKey(const FontRequest& request);

}  // namespace plat::text
