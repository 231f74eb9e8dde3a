# The Windows build: everything the programs need beside them to start (Qt,
# QCustomPlot, the mingw runtime, the platform and style plugins), copied into
# bin/ so that the programs and the tests run from there under wine, installed
# beside the programs, and packed by CPack into rcx-suite-<version>-win64.zip
# that unpacks straight into the host application's folder.

# Found here again: the package found in plotwell/ is seen there only.
find_package(QCustomPlotQt6 REQUIRED)

# The DLLs of Qt and QCustomPlot the programs link, from the Qt they were built with.
set(suite_windows_dlls)
foreach(library Qt6::Core Qt6::Gui Qt6::Widgets Qt6::PrintSupport QCustomPlotQt6::QCustomPlotQt6)
  list(APPEND suite_windows_dlls $<TARGET_FILE:${library}>)
endforeach()

# The compiler's own runtime, where the compiler finds it, without the
# debugging symbols Debian ships in it (libstdc++ shrinks from 23 MB to 2).
set(suite_runtime_dir ${CMAKE_BINARY_DIR}/mingw-runtime)
file(MAKE_DIRECTORY ${suite_runtime_dir})
foreach(runtime libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${runtime}
                  OUTPUT_VARIABLE runtime_path OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${runtime_path}" OR NOT EXISTS "${runtime_path}")
    message(FATAL_ERROR "${CMAKE_CXX_COMPILER} does not find its runtime ${runtime}")
  endif()
  execute_process(COMMAND ${CMAKE_STRIP} --strip-unneeded -o ${suite_runtime_dir}/${runtime} ${runtime_path}
                  RESULT_VARIABLE stripped)
  if(NOT stripped EQUAL 0)
    message(FATAL_ERROR "${CMAKE_STRIP} could not strip ${runtime_path}")
  endif()
  list(APPEND suite_windows_dlls ${suite_runtime_dir}/${runtime})
endforeach()

set(suite_platform_plugin $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin>)
set(suite_style_plugin $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin>)
# JPEG is one of the picture formats offered; PNG and BMP are built into Qt Gui.
set(suite_image_plugins $<TARGET_FILE:Qt6::QJpegPlugin>)

# Into bin/, beside the programs, and into tests/, beside the tests, which
# also get Qt Test, the offscreen platform and fonts, none of which the zip holds.
function(suite_copy_runtime_commands out folder)
  set(commands
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}/platforms ${folder}/styles ${folder}/imageformats
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${suite_windows_dlls} ${folder}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${suite_platform_plugin} ${folder}/platforms
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${suite_style_plugin} ${folder}/styles
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${suite_image_plugins} ${folder}/imageformats)
  set(${out} ${${out}} ${commands} PARENT_SCOPE)
endfunction()
set(suite_copy_commands)
suite_copy_runtime_commands(suite_copy_commands ${SUITE_PROGRAM_DIR})
if(SUITE_BUILD_TESTS)
  set(suite_tests_dir ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
  suite_copy_runtime_commands(suite_copy_commands ${suite_tests_dir})
  # The offscreen platform reads its fonts from lib/fonts below the program:
  # the DejaVu fonts the Linux tests see through fontconfig.
  file(GLOB suite_test_fonts /usr/share/fonts/truetype/dejavu/*.ttf)
  list(APPEND suite_copy_commands
    COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:Qt6::Test> ${suite_tests_dir}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:Qt6::QOffscreenIntegrationPlugin>
            ${suite_tests_dir}/platforms
    COMMAND ${CMAKE_COMMAND} -E make_directory ${suite_tests_dir}/lib/fonts
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${suite_test_fonts} ${suite_tests_dir}/lib/fonts)
endif()
add_custom_target(windows_runtime ALL ${suite_copy_commands} VERBATIM)
foreach(program ${SUITE_PROGRAMS})
  if(TARGET ${program})
    add_dependencies(windows_runtime ${program})
  endif()
endforeach()

# The programs are installed at the top (SuiteTarget.cmake); the rest goes beside them.
install(FILES ${suite_windows_dlls} DESTINATION .)
install(FILES ${suite_platform_plugin} DESTINATION platforms)
install(FILES ${suite_style_plugin} DESTINATION styles)
install(FILES ${suite_image_plugins} DESTINATION imageformats)
# The sample inputs in a folder of their own: at the top, data.txt would be
# the one pathsketch reads beside itself.
install(FILES ${CMAKE_SOURCE_DIR}/plotwell/examples/datalog.dat ${CMAKE_SOURCE_DIR}/pathsketch/examples/data.txt
        DESTINATION rcx-suite-examples)
# The install text, its list of programs from programs.txt, with the line ends Notepad shows.
include(InstallTexts)
file(READ ${CMAKE_SOURCE_DIR}/cmake/windows-install.txt install_text)
string(CONFIGURE "${install_text}" install_text @ONLY)
string(REGEX REPLACE "\r?\n" "\r\n" install_text "${install_text}")
file(WRITE ${CMAKE_BINARY_DIR}/rcx-suite-install.txt "${install_text}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/windows-install.txt)
install(FILES ${CMAKE_BINARY_DIR}/rcx-suite-install.txt DESTINATION .)
# The user guides and the host contract, in a folder of their own beside the host's files.
install(FILES ${SUITE_USER_GUIDES} DESTINATION rcx-suite-docs)
install(DIRECTORY ${SUITE_GUIDE_PICTURES} DESTINATION rcx-suite-docs)

# The zip: its files at the top, so that it unpacks into the host's folder as it is.
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME rcx-suite)
set(CPACK_PACKAGE_FILE_NAME rcx-suite-${PROJECT_VERSION}-win64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
# The programs without their debugging sections, as in the Linux archive
# (`cmake --install --strip` does the same).
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
include(CPack)
