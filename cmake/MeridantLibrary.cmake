# meridant_library(name deps...): a static library made of every source in the folder `name` and
# its sub-folders, linked with `deps`. Its headers are included by their path from the project's
# root ("model/records.h", "link/exchange/radio_exchange.h").
function(meridant_library name)
  file(GLOB_RECURSE _sources CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/${name}/*.cpp ${CMAKE_SOURCE_DIR}/${name}/*.h)
  add_library(${name} STATIC ${_sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARGN})
endfunction()
