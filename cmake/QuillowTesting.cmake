# Helpers for test executables. GoogleTest suites cover the plain C++ core; QtTest suites the windows.
find_package(GTest REQUIRED)
include(GoogleTest)

# quillow_gtest(NAME src... [LIBS lib...])
function(quillow_gtest name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE quillow_core GTest::gtest GTest::gtest_main ${ARG_LIBS})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# quillow_qttest(NAME src... [LIBS lib...]) — a QtTest executable run on the offscreen platform.
function(quillow_qttest name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE quillow_ui Qt6::Test ${ARG_LIBS})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
endfunction()

# quillow_host_test(NAME src... [LIBS lib...] [DESKTOP_ONLY]) — a QtTest executable against the real
# host: it knows where the built add-in library (QUILLOW_LIBRARY), the host program (QUILLOW_HOST) and
# the shipped data (QUILLOW_DATA) are, and both are built before it. It runs on the offscreen
# platform unless DESKTOP_ONLY; register its desktop run with quillow_desktop_test.
function(quillow_host_test name)
  cmake_parse_arguments(ARG "DESKTOP_ONLY" "" "LIBS" ${ARGN})
  add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE quillow_ui Qt6::Test ${ARG_LIBS})
  target_compile_definitions(${name} PRIVATE
    QUILLOW_LIBRARY="$<TARGET_FILE:quillow>"
    QUILLOW_HOST="$<TARGET_FILE:quillow-host>"
    QUILLOW_DATA="${PROJECT_SOURCE_DIR}/data")
  add_dependencies(${name} quillow quillow-host)
  if(NOT ARG_DESKTOP_ONLY)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
  endif()
endfunction()

# quillow_desktop_test(NAME TARGET [ARGS...]) — runs TARGET once more as NAME on the private desktop
# that scripts/desktop.sh starts (Xvfb with icewm, a PulseAudio null sink), on the xcb platform.
# Desktop tests take turns: they share one display, its focus and one sound sink. Outside the desktop
# they are skipped, or fail when QUILLOW_REQUIRE_DESKTOP=1 (the test command sets it).
function(quillow_desktop_test name target)
  add_test(NAME ${name}
    COMMAND ${PROJECT_SOURCE_DIR}/tests/support/on-desktop.sh $<TARGET_FILE:${target}> ${ARGN})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=xcb"
    RESOURCE_LOCK desktop
    SKIP_RETURN_CODE 77
    LABELS desktop
    TIMEOUT 600)
endfunction()
