# Whether the GoogleTest suite is built.  PLANSZOWNIK_TESTS:
#   AUTO (default)  when GoogleTest is installed, so that building and
#                   running the editor needs only CMake, make, a C++20
#                   compiler and libpng;
#   ON              always: a missing GoogleTest stops the configuration;
#   OFF             never.
# The result is PLANSZOWNIK_BUILD_TESTS; PLANSZOWNIK_TESTS_REQUIRED says that
# the suite was asked for (ON), so what it needs must be there.
set(PLANSZOWNIK_TESTS AUTO CACHE STRING "Build the test suite: AUTO, ON or OFF")
set_property(CACHE PLANSZOWNIK_TESTS PROPERTY STRINGS AUTO ON OFF)

string(TOUPPER "${PLANSZOWNIK_TESTS}" _tests_choice)
set(PLANSZOWNIK_TESTS_REQUIRED OFF)
if(_tests_choice STREQUAL "OFF")
  set(PLANSZOWNIK_BUILD_TESTS OFF)
elseif(_tests_choice STREQUAL "ON")
  find_package(GTest)
  if(NOT GTest_FOUND)
    message(FATAL_ERROR "PLANSZOWNIK_TESTS=ON needs GoogleTest: install libgtest-dev")
  endif()
  set(PLANSZOWNIK_BUILD_TESTS ON)
  set(PLANSZOWNIK_TESTS_REQUIRED ON)
elseif(_tests_choice STREQUAL "AUTO")
  find_package(GTest QUIET)
  set(PLANSZOWNIK_BUILD_TESTS ${GTest_FOUND})
  if(NOT GTest_FOUND)
    message(STATUS "GoogleTest not found: the test suite is not built (make test installs it)")
  endif()
else()
  message(FATAL_ERROR "PLANSZOWNIK_TESTS is AUTO, ON or OFF, not '${PLANSZOWNIK_TESTS}'")
endif()
