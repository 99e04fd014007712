# Compiling resource scripts: spinora_resource_library(<target> SCRIPT <file>
#   FUNCTION <namespace>::<name> [DEPENDS <files>...] [INCLUDES <dirs>...])
# compiles the script with llvm-rc and embeds the .res into a static library
# whose function <namespace>::<name>() returns its bytes as plat::res::Bytes
# (declared by the caller).
#
# The script is run through the C preprocessor here and handed to llvm-rc
# with /no-preprocess: llvm-rc would otherwise look for a clang of its own on
# the PATH, and the result would depend on which one it finds. -undef and
# -nostdinc keep the compiler's own macros and headers out.
#
# llvm-rc takes any argument that starts with '/' for an option, so an
# absolute input path such as /check/... would be read as /C (code page);
# the '--' ends the options before the input file.
function(spinora_resource_library target)
  cmake_parse_arguments(ARG "" "SCRIPT;FUNCTION" "DEPENDS;INCLUDES" ${ARGN})
  get_filename_component(script ${ARG_SCRIPT} ABSOLUTE)
  get_filename_component(script_dir ${script} DIRECTORY)
  get_filename_component(script_name ${script} NAME_WE)
  set(platform_include ${PROJECT_SOURCE_DIR}/platform/include)
  set(preprocessed ${CMAKE_CURRENT_BINARY_DIR}/${script_name}.rc.i)
  set(res_file ${CMAKE_CURRENT_BINARY_DIR}/${script_name}.res)
  set(include_flags -I${script_dir} -I${platform_include})
  set(rc_include_flags /I ${script_dir})
  foreach(dir ${ARG_INCLUDES})
    list(APPEND include_flags -I${dir})
    list(APPEND rc_include_flags /I ${dir})
  endforeach()

  add_custom_command(
    OUTPUT ${preprocessed}
    COMMAND ${CMAKE_C_COMPILER} -E -P -x c -undef -nostdinc -DRC_INVOKED ${include_flags} ${script} -o ${preprocessed}
    DEPENDS ${script} ${platform_include}/win/window_styles.h ${platform_include}/win/resources.h ${ARG_DEPENDS}
    COMMENT "Preprocessing ${script_name}.rc"
    VERBATIM)
  add_custom_command(
    OUTPUT ${res_file}
    COMMAND ${LLVM_RC} /no-preprocess /X ${rc_include_flags} /FO ${res_file} -- ${preprocessed}
    DEPENDS ${preprocessed} ${ARG_DEPENDS}
    WORKING_DIRECTORY ${script_dir}
    COMMENT "Compiling ${script_name}.rc"
    VERBATIM)

  # The .res is pulled in by the assembler's .incbin, so no tool has to turn
  # it into source text.
  string(REGEX REPLACE "::[^:]*$" "" RES_NAMESPACE ${ARG_FUNCTION})
  string(REGEX REPLACE "^.*::" "" RES_FUNCTION ${ARG_FUNCTION})
  string(MAKE_C_IDENTIFIER ${target} RES_SYMBOL)
  set(RES_FILE ${res_file})
  set(data_source ${CMAKE_CURRENT_BINARY_DIR}/${target}_data.cpp)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/resource_data.cpp.in ${data_source} @ONLY)
  set_source_files_properties(${data_source} PROPERTIES OBJECT_DEPENDS ${res_file})
  add_library(${target} STATIC ${data_source})
  target_link_libraries(${target} PUBLIC spinora_res)
endfunction()
