# Writes a C++ source that defines plat::text::EmbeddedFontsConf() returning
# the bytes of INPUT. Run as a build step: cmake -DINPUT=... -DOUTPUT=... -P
file(READ "${INPUT}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
file(WRITE "${OUTPUT}.tmp"
  "// Generated from ${INPUT} at build time.\n"
  "#include \"gdi/text/font_matcher.h\"\n\n"
  "namespace plat::text {\n\n"
  "namespace {\nconstexpr char kFontsConf[] = {${bytes}};\n}  // namespace\n\n"
  "std::string_view EmbeddedFontsConf() { return {kFontsConf, sizeof kFontsConf}; }\n\n"
  "}  // namespace plat::text\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
