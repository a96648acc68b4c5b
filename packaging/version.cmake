# The version is written once, in project(). What is generated takes it from
# there; the texts that are kept by hand are checked against it here, so that
# a release whose parts disagree does not configure.

# The Windows downloads are named with three parts (Vokabix2-2.0.0-setup.exe).
set(VOKABIX_SHORT_VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH})

get_filename_component(VOKABIX_SOURCE_ROOT ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)

# Fails unless the first match of regex in file captures the project's version.
function(vokabix_check_version file regex)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${VOKABIX_SOURCE_ROOT}/${file})
  file(STRINGS ${VOKABIX_SOURCE_ROOT}/${file} lines REGEX "${regex}" LIMIT_COUNT 1)
  if(NOT lines MATCHES "${regex}")
    message(FATAL_ERROR "${file}: no version found (looked for ${regex}).")
  endif()
  if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "${file} says version ${CMAKE_MATCH_1}, project() says ${PROJECT_VERSION}: "
                        "bring ${file} up to ${PROJECT_VERSION}.")
  endif()
endfunction()

# The newest entry comes first in both.
vokabix_check_version(packaging/debian/changelog "^vokabix2 \\(([^)]*)\\)")
vokabix_check_version(packaging/de.vokabix.Vokabix2.metainfo.xml "<release version=\"([^\"]*)\"")
# What the trainer reports as its version (QApplication::applicationVersion).
vokabix_check_version(trainer/app/main.cpp "setApplicationVersion\\(QStringLiteral\\(\"([^\"]*)\"\\)\\)")
