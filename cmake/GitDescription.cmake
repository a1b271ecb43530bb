# Writes OUTPUT, a header that defines ORVELTA_GIT_DESCRIPTION: the git
# description of the checkout in SOURCE_DIR ("v1.9.2-3-g557eadb",
# "557eadb-dirty"), or "" when the sources are not a git checkout or git is
# missing. The file is rewritten only when the description changed, so a
# build after an unchanged checkout recompiles nothing.
# Run as: cmake -DSOURCE_DIR=<dir> -DOUTPUT=<file> -P GitDescription.cmake
cmake_minimum_required(VERSION 3.25)

set(description "")
find_program(GIT_EXECUTABLE git)
if(GIT_EXECUTABLE AND EXISTS "${SOURCE_DIR}/.git")
  execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${SOURCE_DIR}" describe --tags --always --dirty
    OUTPUT_VARIABLE description OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
  if(failed)
    set(description "")
  endif()
endif()

set(text "// Written by cmake/GitDescription.cmake at every build.\n#define ORVELTA_GIT_DESCRIPTION \"${description}\"\n")
set(old "")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
endif()
if(NOT text STREQUAL old)
  file(WRITE "${OUTPUT}" "${text}")
endif()
