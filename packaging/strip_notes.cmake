# Run by CPack once the package's tree is staged and stripped: drops the
# compiler's .comment and .note sections from the binary too, as Debian's own
# package builds do.
file(GLOB_RECURSE binaries "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/games/tolvane")
foreach(binary ${binaries})
  execute_process(COMMAND "${CPACK_STRIP}" --remove-section=.comment --remove-section=.note "${binary}"
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot strip ${binary}")
  endif()
endforeach()
