# SPDX-License-Identifier: GPL-3.0-or-later
# Registers a googletest executable's cases with ctest, one process per test suite rather than per
# case: a process of a sanitizer build takes a fifth of a second to start and end, longer than most
# cases take. A case named in tests/costs/alone.txt (one that takes a second or more) keeps a process of its own,
# so that it runs beside the rest instead of after its suite's other cases.
set(VASTREL_GROUP_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/group_tests.cmake)

# vastrel_discover_tests(TARGET [PROPERTIES name value ...])
function(vastrel_discover_tests target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "PROPERTIES")
  set(tests_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_grouped_tests.cmake)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_grouped_include.cmake)
  # Passed as one argument: ';' would split it on the command line.
  string(REPLACE ";" "|" properties "${arg_PROPERTIES}")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D EXECUTABLE=$<TARGET_FILE:${target}> -D OUTPUT=${tests_file}
            -D ALONE=${PROJECT_SOURCE_DIR}/tests/costs/alone.txt -D WORKING_DIRECTORY=${CMAKE_CURRENT_BINARY_DIR}
            -D PROPERTIES=${properties} -P ${VASTREL_GROUP_SCRIPT}
    BYPRODUCTS ${tests_file}
    VERBATIM)
  file(WRITE ${include_file}
       "if(EXISTS \"${tests_file}\")\n  include(\"${tests_file}\")\nelse()\n"
       "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\nendif()\n")
  # The list is read as the executable is linked, so a change to it links it again.
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/tests/costs/alone.txt)
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
