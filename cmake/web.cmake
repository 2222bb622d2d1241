# The web build's libraries: emscripten builds of Debian's sources, made once
# by scripts/web-deps into a cache prefix, given here as imported targets with
# the same names the desktop's find_package calls give.
set(TOLVANE_WEB_PREFIX "$ENV{HOME}/.cache/tolvane-web/prefix" CACHE PATH "What scripts/web-deps built")
set(P "${TOLVANE_WEB_PREFIX}")
foreach(lib libSDL2.a libSDL2_ttf.a libSDL2_image.a libfreetype.a libpng16.a libz.a src/sqlite/sqlite3.c)
  if(NOT EXISTS "${P}/${lib}" AND NOT EXISTS "${P}/lib/${lib}")
    message(FATAL_ERROR "${lib} is not in ${P}: run scripts/web-deps first")
  endif()
endforeach()

function(tv_web_library name file)
  add_library(${name} STATIC IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES IMPORTED_LOCATION "${P}/lib/${file}"
    INTERFACE_INCLUDE_DIRECTORIES "${P}/include" INTERFACE_LINK_LIBRARIES "${ARGN}")
endfunction()

tv_web_library(tv_web_z libz.a)
tv_web_library(tv_web_png libpng16.a tv_web_z)
tv_web_library(tv_web_freetype libfreetype.a tv_web_png tv_web_z)
tv_web_library(SDL2::SDL2 libSDL2.a)
tv_web_library(SDL2_ttf::SDL2_ttf libSDL2_ttf.a SDL2::SDL2 tv_web_freetype)
tv_web_library(SDL2_image::SDL2_image libSDL2_image.a SDL2::SDL2 tv_web_png)

# Header-only, copied into the prefix from the machine's Debian packages.
foreach(name nlohmann_json::nlohmann_json tsl::ordered_map fast_float rapidjson Threads::Threads PkgConfig::XXHASH)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${P}/include")
endforeach()

# One thread, no extensions to load; the store's file lives in the browser's storage.
add_library(tv_web_sqlite STATIC "${P}/src/sqlite/sqlite3.c")
set_target_properties(tv_web_sqlite PROPERTIES LINKER_LANGUAGE C)
target_compile_definitions(tv_web_sqlite PRIVATE SQLITE_THREADSAFE=0 SQLITE_OMIT_LOAD_EXTENSION
  SQLITE_DEFAULT_MEMSTATUS=0 SQLITE_DQS=0)
target_compile_options(tv_web_sqlite PRIVATE -w)
target_include_directories(tv_web_sqlite PUBLIC "${P}/include")
add_library(SQLite::SQLite3 ALIAS tv_web_sqlite)

# Exceptions are how the game reports a bad save or table: they must be caught
# in the page too, not abort it.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
