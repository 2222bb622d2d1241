# cmake -DROOT=<source tree> -DFLOORS="data;state;..." -P check_floors.cmake
#
# The folders of game/ are floors, lowest first. Every `#include "game/<folder>/`
# in a folder's files must name its own folder or one before it in FLOORS; an
# include that runs back up (a rule reaching for a panel, the player's save
# reaching for a request) is reported with its file and line, and fails.
# A folder of game/ that is not in FLOORS fails too: it has no place yet.
cmake_minimum_required(VERSION 3.20)
if(NOT ROOT OR NOT FLOORS)
  message(FATAL_ERROR "usage: cmake -DROOT=<source tree> -DFLOORS=<folders, lowest first> -P check_floors.cmake")
endif()

file(GLOB folders LIST_DIRECTORIES true RELATIVE "${ROOT}/game" "${ROOT}/game/*")
set(faults "")
foreach(folder ${folders})
  if(IS_DIRECTORY "${ROOT}/game/${folder}" AND NOT folder IN_LIST FLOORS)
    string(APPEND faults "game/${folder}: a folder that is not one of the floors (${FLOORS})\n")
  endif()
endforeach()

set(rank 0)
foreach(floor ${FLOORS})
  set(rank_${floor} ${rank})
  math(EXPR rank "${rank} + 1")
endforeach()

foreach(floor ${FLOORS})
  file(GLOB_RECURSE files "${ROOT}/game/${floor}/*.h" "${ROOT}/game/${floor}/*.cpp")
  foreach(file ${files})
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"game/")
    foreach(line ${lines})
      string(REGEX MATCH "\"game/([^/\"]+)/" _ "${line}")
      set(target "${CMAKE_MATCH_1}")
      file(RELATIVE_PATH shown "${ROOT}" "${file}")
      if(NOT DEFINED rank_${target})
        string(APPEND faults "${shown}: ${line}: game/${target} is not a floor\n")
      elseif(rank_${target} GREATER rank_${floor})
        string(APPEND faults "${shown}: ${line}: game/${floor} may not include game/${target}, a floor above it\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  message(FATAL_ERROR "includes that run up the game's floors (${FLOORS}, lowest first):\n${faults}")
endif()
message(STATUS "the game's includes run downward only (${FLOORS})")
