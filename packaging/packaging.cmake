# Installation of both programs with their launchers, desktop entries and
# icon, and the Debian package built from it by CPack (cpack -G DEB).
include(GNUInstallDirs)

set(VOKABIX_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})

# The trainer's own folder installs vokabix2.
if(TARGET seitenimport)
  install(TARGETS seitenimport RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# One launcher per program: it starts the program in the vocabulary folder,
# which the programs use as the home of their files.
foreach(program IN ITEMS vokabix2 seitenimport)
  set(PROGRAM ${program})
  configure_file(${VOKABIX_PACKAGING_DIR}/launcher.sh.in
                 ${CMAKE_BINARY_DIR}/packaging/${program}-starten @ONLY)
  install(PROGRAMS ${CMAKE_BINARY_DIR}/packaging/${program}-starten
          DESTINATION ${CMAKE_INSTALL_BINDIR})
endforeach()

install(FILES ${VOKABIX_PACKAGING_DIR}/vokabix2.desktop ${VOKABIX_PACKAGING_DIR}/seitenimport.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The same pictures are compiled into the trainer (trainer/app/resources.qrc).
foreach(size IN ITEMS 32 64 128)
  install(FILES ${VOKABIX_PACKAGING_DIR}/icons/vokabix2-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME vokabix2.png)
endforeach()

# The sample vocabulary behind the screenshots (scripts/screenshots.sh); not
# installed and built only on request.
add_executable(sample_words EXCLUDE_FROM_ALL ${VOKABIX_PACKAGING_DIR}/samplewords.cpp)
target_link_libraries(sample_words PRIVATE vokabix_store)

set(VOKABIX_PACKAGE_CONTACT "Vokabix2 <vokabix2@localhost>"
    CACHE STRING "Maintainer named in the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vokabix2)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${VOKABIX_PACKAGE_CONTACT})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Vokabeltrainer Latein – Deutsch")
# Debian wants the long description in lines of less than 80 characters.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Vokabix2 hilft Schülerinnen und Schülern, lateinische Wörter zu lernen:"
  "die Wörter einer Buchseite mit ihren deutschen Bedeutungen eingeben,"
  "seitenweise üben, Wörter aus allen Seiten repetieren und sehen, wie gut"
  "sie sitzen. Dazu gehört Seitenimport, das eine vorbereitete Seite in die"
  "eigene Wörterdatei übernimmt.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The Qt and C++ libraries the programs link are found by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Without xdg-user-dir the launchers fall back to ~/Dokumente.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS xdg-user-dirs)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
