# layer_library(<prefix> <folder> [USES <folders>...] [COMMON <targets>...] [LINKS <targets>...]
#               [PRIVATE_LINKS <targets>...] [EXCLUDE <regex>])
#
# Makes <prefix>/<folder> a static library <prefix>_<folder> of the folder's sources, one layer of
# a tree built bottom-up (host/ and game/ both are):
# - USES names layers of the same prefix declared before it: naming a later one (or itself) stops
#   the configuration, so the declared graph has no cycle.
# - The layer's include root holds only <prefix>/<folder> (a link under the build tree), passed on
#   to what uses it, so a header of a higher layer, or of one beside it that nothing below uses,
#   cannot be included.
# COMMON and LINKS are linked publicly (a header of the layer includes them), PRIVATE_LINKS
# privately. The layer is appended to the global property <PREFIX>_LAYERS.
function(layer_library prefix name)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "EXCLUDE" "USES;COMMON;LINKS;PRIVATE_LINKS")
  foreach(dep IN LISTS arg_USES)
    if(NOT TARGET ${prefix}_${dep})
      message(FATAL_ERROR "${prefix}/${name} uses ${prefix}/${dep}, which is not declared before it "
                          "in ${prefix}/CMakeLists.txt: the layers would form a cycle (or are out "
                          "of order)")
    endif()
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp)
  if(arg_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${arg_EXCLUDE}")
  endif()
  add_library(${prefix}_${name} STATIC ${sources})
  set(root ${CMAKE_CURRENT_BINARY_DIR}/layers/${name})
  file(MAKE_DIRECTORY ${root}/${prefix})
  file(REMOVE ${root}/${prefix}/${name})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${name} ${root}/${prefix}/${name} SYMBOLIC)
  target_include_directories(${prefix}_${name} PUBLIC ${root})
  target_link_libraries(${prefix}_${name} PUBLIC ${arg_COMMON} ${arg_LINKS}
                        PRIVATE ${arg_PRIVATE_LINKS})
  foreach(dep IN LISTS arg_USES)
    target_link_libraries(${prefix}_${name} PUBLIC ${prefix}_${dep})
  endforeach()
  string(TOUPPER ${prefix} upper)
  set_property(GLOBAL APPEND PROPERTY ${upper}_LAYERS ${prefix}_${name})
endfunction()
