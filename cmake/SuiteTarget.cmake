# One place for the flags every target of the suite shares. They are applied per
# target, at creation, so none of the six programs can miss them.

function(suite_configure_target target)
  # A name that hides another and a C cast that may mean any of four casts are
  # the faults these two catch; neither has a place in this code.
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wold-style-cast)
  if(SUITE_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  target_compile_definitions(${target} PRIVATE
    QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_CAST_FROM_BYTEARRAY
    QT_NO_URL_CAST_FROM_STRING QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
    QT_NO_KEYWORDS QT_NO_FOREACH)
  if(SUITE_FUZZ)
    # Coverage for libFuzzer everywhere; only the fuzz targets link its main.
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  elseif(SUITE_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer
                                             -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

# What a sanitized test run needs: Qt's own caches that live until exit are
# not leaks of ours, and any report fails the run.
set(SUITE_SANITIZER_ENV
  "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/cmake/lsan.supp:print_suppressions=0"
  "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
  "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0")

# A static library of one program or of the shared code.
function(suite_add_library target)
  add_library(${target} STATIC ${ARGN})
  suite_configure_target(${target})
endfunction()

# A program of the suite: a thin main.cpp over its library, built into bin/ of
# the tree and installed to bin/ (cmake/Packaging.cmake adds what goes beside).
function(suite_add_program target)
  cmake_parse_arguments(P "" "" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${target} ${P_SOURCES})
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${SUITE_PROGRAM_DIR})
  suite_configure_target(${target})
  target_link_libraries(${target} PRIVATE ${P_LIBRARIES})
  if(WIN32)
    # A window program, no console; installed at the top, its DLLs beside it (WindowsDeploy.cmake).
    set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE ON)
    install(TARGETS ${target} RUNTIME DESTINATION .)
  else()
    install(TARGETS ${target} RUNTIME DESTINATION bin)
  endif()
endfunction()

# A Qt Test executable, registered with ctest. WINDOW tests set the offscreen
# platform on themselves; the label is there so a run can pick the kind.
function(suite_add_test name)
  if(NOT SUITE_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "" "SOURCES;LIBRARIES;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  suite_configure_target(${name})
  target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBRARIES})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}" TIMEOUT 120)
  if(SUITE_SANITIZE)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${SUITE_SANITIZER_ENV}")
  endif()
endfunction()
