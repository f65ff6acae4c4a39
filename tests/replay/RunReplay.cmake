# Runs marvolt-replay (or another tool) once and checks what it did. Variables (-D):
#   TOOL      the executable
#   ARGS      its arguments, separated by "|"
#   RC        the exit code expected
#   EXPECTED  file: the whole standard output expected (its difference is shown)
#   ACTUAL    where to leave the standard output when it differs from EXPECTED
#   CONTAINS  file: lines the standard output must hold, each a whole line
#   EXCLUDES  regular expression the standard output must not match
#   STDERR    regular expression the standard error must match
#   INPUT     file: given to the tool through a pipe on its standard input
#   OUTPUT    file: the tool's standard output goes there instead
string(REPLACE "|" ";" args "${ARGS}")
if(INPUT)
  execute_process(COMMAND cat "${INPUT}" COMMAND "${TOOL}" ${args}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
elseif(OUTPUT)
  execute_process(COMMAND "${TOOL}" ${args} RESULT_VARIABLE rc OUTPUT_FILE "${OUTPUT}" ERROR_VARIABLE err)
else()
  execute_process(COMMAND "${TOOL}" ${args} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
endif()

set(failed "")
if(NOT "${rc}" STREQUAL "${RC}")
  string(APPEND failed "exit code ${rc}, expected ${RC}\n")
endif()
if(EXPECTED)
  file(READ "${EXPECTED}" expected)
  if(NOT "${out}" STREQUAL "${expected}")
    file(WRITE "${ACTUAL}" "${out}")
    execute_process(COMMAND diff -u "${EXPECTED}" "${ACTUAL}" OUTPUT_VARIABLE difference)
    string(APPEND failed "standard output differs from ${EXPECTED} (left in ${ACTUAL}):\n${difference}")
  endif()
endif()
if(CONTAINS)
  file(READ "${CONTAINS}" wanted)
  # Sentences may hold ";", which CMake lists would split.
  string(REPLACE ";" "<semicolon>" wanted "${wanted}")
  string(REPLACE "\n" ";" wanted "${wanted}")
  foreach(line IN LISTS wanted)
    if(line STREQUAL "")
      continue()
    endif()
    string(REPLACE "<semicolon>" ";" line "${line}")
    string(FIND "\n${out}" "\n${line}\n" at)
    if(at EQUAL -1)
      string(APPEND failed "standard output lacks the line: ${line}\n")
    endif()
  endforeach()
endif()
if(EXCLUDES AND "${out}" MATCHES "${EXCLUDES}")
  string(APPEND failed "standard output matches ${EXCLUDES}\n")
endif()
if(STDERR AND NOT "${err}" MATCHES "${STDERR}")
  string(APPEND failed "standard error does not match ${STDERR}\n")
endif()
if(failed)
  message(FATAL_ERROR "${TOOL} ${ARGS}\n${failed}standard error:\n${err}")
endif()
