# tv_expose(target PUBLIC|INTERFACE dir...)
#
# Gives the target an include folder of its own that holds only the source
# folders named (as links into the tree), and exports just that folder. Code is
# still written `#include "platform/engine/log.h"`, but a header resolves only
# when the target that owns it is linked: a rule that includes a toolkit header
# fails to build, because the rules library does not link the toolkit.
function(tv_expose target scope)
  set(root "${CMAKE_BINARY_DIR}/include/${target}")
  foreach(dir ${ARGN})
    if(NOT IS_DIRECTORY "${CMAKE_SOURCE_DIR}/${dir}")
      message(FATAL_ERROR "tv_expose(${target}): ${dir} is not a folder of the source tree")
    endif()
    get_filename_component(parent "${root}/${dir}" DIRECTORY)
    file(MAKE_DIRECTORY "${parent}")
    file(CREATE_LINK "${CMAKE_SOURCE_DIR}/${dir}" "${root}/${dir}" SYMBOLIC)
  endforeach()
  target_include_directories(${target} ${scope} "${root}")
endfunction()
