# Runs the balance bot (BOT, with the space-separated ARGS) and passes only when
# it reports the goal GOAL as failed and exits with status 1: a failed goal must
# fail the run that checks it. Run with cmake -P.
separate_arguments(args UNIX_COMMAND "${ARGS}")
execute_process(COMMAND ${BOT} ${args} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 1)
  message(FATAL_ERROR "the bot exited with ${status}, not 1:\n${out}${err}")
endif()
string(FIND "${out}" "  FAIL ${GOAL}: " at)
if(at EQUAL -1)
  message(FATAL_ERROR "the bot does not report \"FAIL ${GOAL}\":\n${out}")
endif()
