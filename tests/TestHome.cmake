# Every test runs with a home of its own: HOME and the XDG folders below
# ${CMAKE_BINARY_DIR}/test-home, so that the programs and media pipelines the
# tests start (GStreamer's registry, Qt's caches and settings, the user's data
# folder) write there and never into the home of the user running the tests.
# The folders are made at configure time. Every test takes LORVANE_TEST_ENV
# (or LORVANE_TEST_HOME_ENV beside its own settings) as its ENVIRONMENT: test
# programs through lorvane_discover_tests, scripts through
# set_tests_properties; test_home_tests fails when one does not.
set(LORVANE_TEST_HOME ${CMAKE_BINARY_DIR}/test-home)
foreach(folder home cache data config runtime)
  file(MAKE_DIRECTORY ${LORVANE_TEST_HOME}/${folder})
endforeach()
# The runtime folder is the user's alone, as the desktop session makes it.
file(CHMOD ${LORVANE_TEST_HOME}/runtime PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

set(LORVANE_TEST_HOME_ENV
  "HOME=${LORVANE_TEST_HOME}/home"
  "XDG_CACHE_HOME=${LORVANE_TEST_HOME}/cache"
  "XDG_DATA_HOME=${LORVANE_TEST_HOME}/data"
  "XDG_CONFIG_HOME=${LORVANE_TEST_HOME}/config"
  "XDG_RUNTIME_DIR=${LORVANE_TEST_HOME}/runtime")

# Headless Qt, no real sound device, and the test home.
set(LORVANE_TEST_ENV "QT_QPA_PLATFORM=offscreen;QT_MEDIA_BACKEND=gstreamer;GST_AUDIOSINK=fakesink")
list(APPEND LORVANE_TEST_ENV ${LORVANE_TEST_HOME_ENV})

# gtest_discover_tests for a test program whose tests run with an environment:
# ENVIRONMENT <entries...> (LORVANE_TEST_ENV when not given), then the
# arguments of gtest_discover_tests. gtest_discover_tests passes each entry
# of a list-valued property as an argument of its own, which would leave
# ENVIRONMENT with its first entry only: the environment is set on the
# discovered tests by a file CTest reads after them instead.
function(lorvane_discover_tests target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "ENVIRONMENT")
  if(NOT arg_ENVIRONMENT)
    set(arg_ENVIRONMENT ${LORVANE_TEST_ENV})
  endif()
  gtest_discover_tests(${target} ${arg_UNPARSED_ARGUMENTS})
  set(environment_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_environment.cmake)
  file(WRITE ${environment_file}
    "if(${target}_TESTS)\n"
    "  set_tests_properties(\${${target}_TESTS} PROPERTIES ENVIRONMENT \"${arg_ENVIRONMENT}\")\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${environment_file})
endfunction()
