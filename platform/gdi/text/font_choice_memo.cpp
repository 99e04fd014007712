/*
 * Carries font choices from one run to the next in a text file of tab-separated lines. Open reads
 * it and takes its choices only if the header, the identity and each recorded input still match;
 * Find then answers from memory. Remember adds a choice together with the inputs behind it,
 * dropping older choices if those inputs differ, and has Write replace the file. A failure to read
 * or write is not reported: the memo is then just empty, or the file is left as it was.
 */
#include "font_choice_memo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <string_view>

#include "base/text.h"
#include "system_font_rules.h"

namespace plat::text {

namespace {

// A file whose first line differs is dropped whole, so a change to the line format needs a new
// text here.
constexpr std::string_view kHeader = "spinora font choices 1";

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// stat follows links, so /proc/self/exe shows the program file itself. What is missing or is
// neither a file nor a directory gives the default Seen, kind '-': two such looks are equal, and a
// file appearing there later is a difference.
FontChoiceMemo::Seen Look(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))) return {};
  const auto ns = [](const timespec& t) { return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec; };
  return {S_ISDIR(st.st_mode) ? 'D' : 'F', ns(st.st_mtim), ns(st.st_ctim), static_cast<long long>(st.st_size),
          static_cast<unsigned long long>(st.st_ino)};
}

// "/a/b" gives "/a", "/a" gives "/" and a bare "a" gives ".", so the result is never empty.
std::string Directory(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string XdgConfigHome() {
  const std::string set = Variable("XDG_CONFIG_HOME");
  return set.empty() ? Variable("HOME") + "/.config" : set;
}

// Where each <include> of a configuration file points, resolved as
// fontconfig resolves it; an included file that is missing now is an input
// too, since creating it changes the configuration. Text in comments is
// taken as well: one input too many costs nothing.
std::vector<std::string> IncludedBy(const std::string& text, const std::string& configDir) {
  std::vector<std::string> targets;
  for (std::size_t at = text.find("<include"); at != std::string::npos; at = text.find("<include", at + 1)) {
    const std::size_t open = text.find('>', at);
    const std::size_t close = open == std::string::npos ? open : text.find("</include>", open);
    if (close == std::string::npos) break;
    const std::string_view attributes(text.data() + at, open - at);
    std::string name = text.substr(open + 1, close - open - 1);
    name.erase(0, name.find_first_not_of(" \t\r\n"));
    // A name of blanks alone was emptied by the line above; npos + 1 then wraps to 0 and this
    // erases nothing.
    name.erase(name.find_last_not_of(" \t\r\n") + 1);
    if (name.empty()) continue;
    if (attributes.find("prefix=\"xdg\"") != std::string_view::npos) {
      targets.push_back(XdgConfigHome() + "/" + name);
    } else if (name.front() == '~') {
      targets.push_back(Variable("HOME") + name.substr(1));
    } else if (name.front() == '/') {
      targets.push_back(name);
    } else {
      targets.push_back(configDir + "/" + name);
    }
  }
  return targets;
}

std::vector<std::string> Strings(FcStrList* list) {
  std::vector<std::string> out;
  if (!list) return out;
  while (FcChar8* s = FcStrListNext(list)) out.emplace_back(reinterpret_cast<const char*>(s));
  FcStrListDone(list);
  return out;
}

// Empty fields are kept, so a choice with no missing family, whose line ends in a tab, still has
// its seven fields.
std::vector<std::string> Fields(std::string_view line) {
  std::vector<std::string> fields;
  for (std::size_t begin = 0;;) {
    const std::size_t tab = line.find('\t', begin);
    fields.emplace_back(line.substr(begin, tab == std::string_view::npos ? std::string_view::npos : tab - begin));
    if (tab == std::string_view::npos) return fields;
    begin = tab + 1;
  }
}

// Text that a line of the memo can hold as one field.
bool Storable(std::string_view text) { return text.find_first_of("\t\n") == std::string_view::npos; }

}  // namespace

FontChoiceMemo FontChoiceMemo::ForSystem() {
  if (std::getenv("FONTCONFIG_FILE") || std::getenv("FONTCONFIG_PATH") || std::getenv("FONTCONFIG_SYSROOT")) {
    return Off();
  }
  std::string cache = Variable("XDG_CACHE_HOME");
  if (cache.empty() || cache.front() != '/') {
    const std::string home = Variable("HOME");
    if (home.empty() || home.front() != '/') return Off();
    cache = home + "/.cache";
  }
  FcConfig* config = FcConfigCreate();
  if (!config) return Off();
  // A null name asks for fontconfig's default main file; no rules need to be loaded for that. The
  // returned string is the caller's to free.
  FcChar8* main = FcConfigGetFilename(config, nullptr);
  FcConfigDestroy(config);
  if (!main) return Off();
  Place place;
  place.file = cache + "/spinora/font-choices";
  place.mainFile = reinterpret_cast<const char*>(main);
  std::free(main);
  for (const char* name : {"FC_LANG", "LC_ALL", "LC_CTYPE", "LANG", "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
    place.identity += std::string(name) + "=" + Variable(name) + ";";
  }
  place.identity += std::string("program=") + program_invocation_short_name;
  place.alsoSeen.push_back("/proc/self/exe");
  return Open(std::move(place));
}

FontChoiceMemo FontChoiceMemo::Open(Place place) {
  FontChoiceMemo memo(std::move(place));
  // A tab or newline in a variable would split the identity line when it is read back. Without a
  // place On() is false, and Remember does nothing.
  if (!Storable(memo.place_->identity)) {
    memo.place_.reset();
    return memo;
  }
  const std::string text = ReadText(memo.place_->file).value_or("");
  // Filled as locals and moved in at the end: each early return below leaves a memo that is empty
  // but still on, which Remember can fill anew.
  std::map<std::string, Seen> inputs;
  std::map<std::string, FaceFile> choices;
  std::size_t lineNumber = 0;
  for (std::size_t begin = 0; begin < text.size(); ++lineNumber) {
    const std::size_t end = std::min(text.find('\n', begin), text.size());
    const std::vector<std::string> f = Fields(std::string_view(text).substr(begin, end - begin));
    begin = end + 1;
    if (lineNumber == 0) {
      if (f.size() != 1 || f[0] != kHeader) return memo;
    } else if (lineNumber == 1) {
      if (f.size() != 2 || f[0] != "identity" || f[1] != memo.place_->identity) return memo;
    } else if (f.size() == 7 && f[0] == "seen" && f[1].size() == 1) {
      Seen seen{f[1][0], std::atoll(f[2].c_str()), std::atoll(f[3].c_str()), std::atoll(f[4].c_str()),
                std::strtoull(f[5].c_str(), nullptr, 10)};
      // One input that is not as it was undoes the whole memo.
      if (Look(f[6]) != seen) return memo;
      inputs.emplace(f[6], seen);
    } else if (f.size() == 7 && f[0] == "choice") {
      // The order Write uses: request, index, path, family, full name, missing. FaceFile starts
      // with the path, so f[3] comes before f[2].
      choices[f[1]] = FaceFile{f[3], std::atoi(f[2].c_str()), f[4], f[5], f[6]};
    } else {
      return memo;
    }
  }
  // Choices are taken only with the inputs they were made from.
  if (!inputs.contains(memo.place_->mainFile)) return memo;
  memo.inputs_ = std::move(inputs);
  memo.choices_ = std::move(choices);
  return memo;
}

std::optional<FaceFile> FontChoiceMemo::Find(const std::string& request) const {
  const auto it = choices_.find(request);
  if (it == choices_.end()) return std::nullopt;
  return it->second;
}

std::map<std::string, FontChoiceMemo::Seen> FontChoiceMemo::InputsOf(FcConfig* loaded) const {
  std::vector<std::string> paths = place_->alsoSeen;
  const std::string configDir = Directory(place_->mainFile);
  // The main file is listed whatever fontconfig reports, because Open refuses a memo that has no
  // entry for it.
  std::vector<std::string> files{place_->mainFile};
  for (std::string& file : Strings(FcConfigGetConfigFiles(loaded))) files.push_back(std::move(file));
  for (const std::string& file : files) {
    paths.push_back(file);
    // A file added beside it (a drop-in) or renamed over it.
    paths.push_back(Directory(file));
    for (std::string& target : IncludedBy(ReadText(file).value_or(""), configDir)) paths.push_back(std::move(target));
  }
  // Configured font directories, present or not, and those found in them.
  for (std::string& dir : Strings(FcConfigGetFontDirs(loaded))) paths.push_back(std::move(dir));
  std::map<std::string, Seen> inputs;
  for (const std::string& path : paths) inputs.emplace(path, Look(path));
  return inputs;
}

void FontChoiceMemo::Remember(const std::string& request, const FaceFile& face, FcConfig* loaded) {
  if (!On()) return;
  if (loaded != looked_) {
    configuration_ = InputsOf(loaded);
    looked_ = loaded;
  }
  // The chosen font files are inputs as well. Earlier choices stand only if
  // they were made from these very inputs.
  std::map<std::string, Seen> inputs = configuration_;
  // Looked at afresh on each call, so a font file replaced since it was chosen makes the sets
  // differ. With an empty memo inputs_ is empty and the sets differ as well, but then there are no
  // choices to lose.
  for (const auto& [key, chosen] : choices_) inputs.emplace(chosen.path, Look(chosen.path));
  if (inputs != inputs_) {
    choices_.clear();
    inputs = configuration_;
  }
  choices_[request] = face;
  inputs.emplace(face.path, Look(face.path));
  inputs_ = std::move(inputs);
  Write();
}

void FontChoiceMemo::Write() const {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  // With settle at 2 s and the clock at 100 s, an input changed after 98 s stops the write. The
  // choices stay in memory, and the next Remember tries again.
  const long long recent = static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec - place_->settle;
  for (const auto& [path, seen] : inputs_) {
    if (seen.changed > recent) return;
  }
  std::string text(kHeader);
  text += "\nidentity\t" + place_->identity + "\n";
  for (const auto& [path, seen] : inputs_) {
    if (!Storable(path)) return;
    text += "seen\t" + std::string(1, seen.kind) + "\t" + std::to_string(seen.modified) + "\t" +
            std::to_string(seen.changed) + "\t" + std::to_string(seen.size) + "\t" + std::to_string(seen.inode) +
            "\t" + path + "\n";
  }
  for (const auto& [request, face] : choices_) {
    for (const std::string* field : {&request, &face.path, &face.family, &face.fullName, &face.missing}) {
      if (!Storable(*field)) return;
    }
    text += "choice\t" + request + "\t" + std::to_string(face.index) + "\t" + face.path + "\t" + face.family + "\t" +
            face.fullName + "\t" + face.missing + "\n";
  }
  // Made whole beside the memo and renamed over it: a reader never sees
  // half of one, and two programs writing at once leave one whole.
  const std::string dir = Directory(place_->file);
  // mkdir fails on a directory that exists, which is fine here. Only these two levels are made; if
  // one further up is missing, mkostemp fails and nothing is written.
  mkdir(Directory(dir).c_str(), 0700);
  mkdir(dir.c_str(), 0700);
  std::string temporary = place_->file + ".XXXXXX";
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return;
  const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  // close comes first in the condition, so the descriptor is closed on each path; a short write, a
  // failed close or a failed rename removes the temporary file.
  if (close(fd) != 0 || !written || rename(temporary.c_str(), place_->file.c_str()) != 0) unlink(temporary.c_str());
}

// The weight is limited just as in Choose; the two must agree, or requests that choose different
// faces could share a key. "DejaVu Sans" at weight 0, upright, with pitchAndFamily 0x22 gives
// "DejaVu Sans|400|r|32".
std::string ChoiceKey(const FontRequest& request) {
  const int weight = request.weight <= 0 ? 400 : std::min(request.weight, 1000);
  return Utf8FromWide(request.face) + "|" + std::to_string(weight) + "|" + (request.italic ? "i" : "r") + "|" +
         std::to_string(request.pitchAndFamily & 0xF0);
}

}  // namespace plat::text
