# CPack's settings of the two Windows packages.
# The portable zip holds one folder of that name; the setup installs the
# same files for the current user, without administrator rights.
set(CPACK_GENERATOR ZIP NSIS)
set(CPACK_PACKAGE_FILE_NAME Vokabix2-${VOKABIX_SHORT_VERSION}-windows)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpackoptions.cmake)
set(CPACK_VOKABIX_SHORT_VERSION ${VOKABIX_SHORT_VERSION})
set(CPACK_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR})
set(CPACK_NSIS_MUI_ICON ${CMAKE_CURRENT_LIST_DIR}/vokabix2.ico)
set(CPACK_NSIS_MUI_UNIICON ${CMAKE_CURRENT_LIST_DIR}/vokabix2.ico)
set(CPACK_PACKAGE_INSTALL_DIRECTORY Vokabix2)
set(CPACK_NSIS_DISPLAY_NAME Vokabix2)
set(CPACK_NSIS_PACKAGE_NAME Vokabix2)
set(CPACK_NSIS_COMPRESSOR "/SOLID lzma")
