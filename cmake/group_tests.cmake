# SPDX-License-Identifier: GPL-3.0-or-later
# Run after a googletest executable is built (see GroupedTests.cmake): asks it for its cases and writes
# the ctest file that runs each suite in one process, and each case named in ALONE in its own.
# -D EXECUTABLE, OUTPUT, ALONE, WORKING_DIRECTORY, PROPERTIES (name|value|...).
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${EXECUTABLE} --gtest_list_tests WORKING_DIRECTORY ${WORKING_DIRECTORY} TIMEOUT 60
                OUTPUT_VARIABLE listing RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${EXECUTABLE} --gtest_list_tests failed (${result}):\n${listing}")
endif()

set(alone "")
if(EXISTS ${ALONE})
  file(STRINGS ${ALONE} alone_lines)
  foreach(line IN LISTS alone_lines)
    string(STRIP "${line}" line)
    if(line AND NOT line MATCHES "^#")
      list(APPEND alone "${line}")
    endif()
  endforeach()
endif()
string(REPLACE "|" ";" properties "${PROPERTIES}")
set(quoted_properties "")
foreach(p IN LISTS properties)
  string(APPEND quoted_properties " [==[${p}]==]")
endforeach()

# A parameter's value follows its case as a comment, in any characters: dropped before the split.
string(REGEX REPLACE "  #[^\n]*" "" listing "${listing}")
string(REPLACE ";" "" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")

set(script "")
# A function, not a macro: a macro would read the backslashes of `skip` as escapes once more.
function(add_one name filter skip)
  string(APPEND script "add_test([==[${name}]==] [==[${EXECUTABLE}]==] [==[--gtest_filter=${filter}]==])\n"
         "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==]"
         "${quoted_properties}${skip})\n")
  set(script "${script}" PARENT_SCOPE)
endfunction()
# A case alone is marked skipped when it says so, as googletest's own discovery does; a suite's
# process is not, since one skipped case would hide the others' results.
set(skip_alone [==[ SKIP_REGULAR_EXPRESSION [=[\[  SKIPPED \]]=]]==])
# The suite's cases that are not alone, in one process.
macro(flush_suite)
  if(suite AND grouped)
    if(apart)
      string(REPLACE ";" ":" apart "${apart}")
      add_one("${suite}.*" "${suite}.*-${apart}" "")
    else()
      add_one("${suite}.*" "${suite}.*" "")
    endif()
  endif()
  set(grouped FALSE)
  set(apart "")
endmacro()

set(suite "")
set(grouped FALSE)
set(apart "")
foreach(line IN LISTS lines)
  if(line MATCHES "^  ([^ ]+)")
    set(case "${suite}.${CMAKE_MATCH_1}")
    if(case IN_LIST alone)
      add_one("${case}" "${case}" "${skip_alone}")
      list(APPEND apart "${case}")
    else()
      set(grouped TRUE)
    endif()
  elseif(line MATCHES "^([^ ]+)\\.$")
    flush_suite()
    set(suite "${CMAKE_MATCH_1}")
  endif()
endforeach()
flush_suite()
file(WRITE ${OUTPUT} "${script}")
