# meridant_library(name FROM <folders> [EXCEPT <files>] [ONLY <files>] LINKS <deps>): a static
# library made of every source in the folders `FROM` and their sub-folders, linked with `LINKS`.
# EXCEPT leaves the named files out, ONLY takes the named files alone. A file is named by its
# path from the project's root without its extension ("platform/flex_grid"), which names its
# source and its header together; a name that matches no file stops the configuration. The
# library's headers are included by their path from the project's root ("model/records.h",
# "link/exchange/radio_exchange.h").
function(meridant_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "FROM;EXCEPT;ONLY;LINKS")
  set(_sources)
  set(_named)
  foreach(_folder IN LISTS arg_FROM)
    file(GLOB_RECURSE _found CONFIGURE_DEPENDS
         ${CMAKE_SOURCE_DIR}/${_folder}/*.cpp ${CMAKE_SOURCE_DIR}/${_folder}/*.h)
    foreach(_path IN LISTS _found)
      file(RELATIVE_PATH _relative ${CMAKE_SOURCE_DIR} ${_path})
      string(REGEX REPLACE "\\.(cpp|h)$" "" _stem ${_relative})
      if(_stem IN_LIST arg_EXCEPT OR _stem IN_LIST arg_ONLY)
        list(APPEND _named ${_stem})
      endif()
      if(_stem IN_LIST arg_EXCEPT OR (DEFINED arg_ONLY AND NOT _stem IN_LIST arg_ONLY))
        continue()
      endif()
      list(APPEND _sources ${_path})
    endforeach()
  endforeach()
  foreach(_file IN LISTS arg_EXCEPT arg_ONLY)
    if(NOT _file IN_LIST _named)
      message(FATAL_ERROR "meridant_library(${name}): no file ${_file}.cpp or ${_file}.h")
    endif()
  endforeach()
  add_library(${name} STATIC ${_sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${arg_LINKS})
endfunction()
