# fmt as a static library of the game's own build, compiled from the headers
# the machine's fmt package (or the page's prefix) installed: see
# cmake/fmt/format.cpp. Every target links it as fmt::fmt.
function(tv_add_fmt include_dir)
  add_library(tv_fmt STATIC ${CMAKE_SOURCE_DIR}/cmake/fmt/format.cpp)
  target_include_directories(tv_fmt SYSTEM PUBLIC ${include_dir})
  # fmt's warnings are fmt's own.
  target_compile_options(tv_fmt PRIVATE -w)
  add_library(fmt::fmt ALIAS tv_fmt)
endfunction()
