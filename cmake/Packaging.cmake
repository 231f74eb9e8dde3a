# What `cmake --install` puts in its folder, and the archive cpack makes of
# the same folder (scripts/package, the package preset), on Linux; the Windows
# build installs and packs through WindowsDeploy.cmake instead:
#   bin/          the programs (suite_add_program installs them)
#   examples/     the two sample inputs
#   README.md, INSTALL.txt (where each program reads and writes)
#   docs/         the user guides and the host contract, with their pictures
# Nothing else: the libraries are static and no test or benchmark installs.
# The archive's programs are stripped; `cmake --install --strip` does the same.

include(InstallTexts)
configure_file(${CMAKE_SOURCE_DIR}/cmake/INSTALL.txt.in ${CMAKE_BINARY_DIR}/INSTALL.txt @ONLY)
install(FILES ${CMAKE_SOURCE_DIR}/plotwell/examples/datalog.dat ${CMAKE_SOURCE_DIR}/pathsketch/examples/data.txt
        DESTINATION examples)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_BINARY_DIR}/INSTALL.txt DESTINATION .)
install(FILES ${SUITE_USER_GUIDES} DESTINATION docs)
install(DIRECTORY ${SUITE_GUIDE_PICTURES} DESTINATION docs)

set(CPACK_PACKAGE_NAME rcx-suite)
set(CPACK_PACKAGE_VENDOR "RCX suite")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Small desktop programs that serve a host application driving an RCX brick")
set(CPACK_STRIP_FILES ON)
# One folder, rcx-suite-<version>-<system>-<processor>/, that runs wherever it is unpacked.
set(CPACK_PACKAGE_FILE_NAME rcx-suite-${PROJECT_VERSION}-${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_GENERATOR TGZ)
set(CPACK_SOURCE_GENERATOR "")
include(CPack)
