# One CTest test per GoogleTest suite of an executable, instead of one per case.
#
# A test process of the sanitizer build pays a second or two to start (loading the executable,
# the sanitizer runtimes, Qt and its fonts) before its first case runs, which is most of what a
# case costs; the cases of one suite share a fixture and run together as well as apart. Each
# suite is a test named "<executable>.<Suite>" that runs `--gtest_filter=<Suite>.*`; its output
# names the failing case. As with GoogleTest's own discovery before tests run, the list of suites
# is read from the executable (`--gtest_list_tests`) by CTest, again whenever the executable is
# newer than the list, so adding a suite needs no reconfigure.
#
#   trevalin_add_suite_tests(TARGET <target> TIMEOUT <seconds> ENVIRONMENT <VAR=value>...)
set(TREVALIN_SUITE_TESTS_TEMPLATE "${CMAKE_CURRENT_LIST_DIR}/suite_tests.cmake.in")

function(trevalin_add_suite_tests)
  cmake_parse_arguments(ARG "" "TARGET;TIMEOUT" "ENVIRONMENT" ${ARGN})
  set(SUITE_TARGET "${ARG_TARGET}")
  set(SUITE_TIMEOUT "${ARG_TIMEOUT}")
  set(SUITE_ENVIRONMENT "${ARG_ENVIRONMENT}")
  set(SUITE_LIST_FILE "${CMAKE_CURRENT_BINARY_DIR}/${ARG_TARGET}_suite_tests.cmake")
  configure_file("${TREVALIN_SUITE_TESTS_TEMPLATE}" "${CMAKE_CURRENT_BINARY_DIR}/${ARG_TARGET}_suites.cmake.in" @ONLY)
  # The executable's path is known only at generation time.
  file(GENERATE OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/${ARG_TARGET}_suites.cmake"
       INPUT "${CMAKE_CURRENT_BINARY_DIR}/${ARG_TARGET}_suites.cmake.in")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${CMAKE_CURRENT_BINARY_DIR}/${ARG_TARGET}_suites.cmake")
endfunction()
