# cmake -DGAME=tolvane "-DSCRIPTS=a.txt;b.txt" -DWORK=dir -DOUT=dir -P bake_rasters.cmake
#
# Makes the art of the game's first screens ready to draw: the built game runs
# their starts headless, one run per script on one store, in a home of its own
# (WORK) with an empty raster cache, and the rasters it made there become OUT, the folder the game reads
# before decoding anything (the raster cache's shipped folder). The files are
# named by their art's content and size, and the same art rasterises to the
# same pixels, so a build from the same sources makes the same folder.
# The texts those screens draw are kept the same way, named by everything
# their pixels depend on; texts.json beside them lists each text's runs and
# style, so a test can draw them again and compare.
foreach(var GAME SCRIPTS WORK OUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "bake_rasters.cmake needs -D${var}=...")
  endif()
endforeach()
# The runs start in WORK: the paths they are given must not depend on where
# this script was started.
get_filename_component(GAME "${GAME}" ABSOLUTE)
set(absolute "")
foreach(script ${SCRIPTS})
  get_filename_component(script "${script}" ABSOLUTE)
  list(APPEND absolute "${script}")
endforeach()
set(SCRIPTS ${absolute})
# OUT is the folder the game reads them from (rasters/ beside it), so it goes
# first: the game would otherwise read the old rasters instead of making them.
file(REMOVE_RECURSE "${WORK}" "${OUT}")
file(MAKE_DIRECTORY "${WORK}")
foreach(script ${SCRIPTS})
  # A script's first line may give its run more flags: "# args: --utc-now N".
  file(STRINGS "${script}" first LIMIT_COUNT 1)
  set(args "")
  if(first MATCHES "^# args: (.*)$")
    separate_arguments(args UNIX_COMMAND "${CMAKE_MATCH_1}")
  endif()
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
            XDG_CACHE_HOME=${WORK}/cache XDG_DATA_HOME=${WORK}/data XDG_CONFIG_HOME=${WORK}/config
            TOLVANE_TEXT_MANIFEST=${WORK}/texts.json
            "${GAME}" --headless --seed 1 --date 2026/12/23 --store "${WORK}/store.sqlite" ${args} --script "${script}"
    WORKING_DIRECTORY "${WORK}"
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "baking the first screens' art failed on ${script} (${result}):\n${output}")
  endif()
endforeach()
file(GLOB rasters "${WORK}/cache/tolvane/rasters/*.raster")
if(NOT rasters)
  message(FATAL_ERROR "baking the first screens' art made no raster")
endif()
file(MAKE_DIRECTORY "${OUT}")
file(COPY ${rasters} DESTINATION "${OUT}")
if(EXISTS "${WORK}/texts.json")
  file(COPY "${WORK}/texts.json" DESTINATION "${OUT}")
endif()
file(REMOVE_RECURSE "${WORK}")
list(LENGTH rasters count)
message(STATUS "baked ${count} rasters into ${OUT}")
