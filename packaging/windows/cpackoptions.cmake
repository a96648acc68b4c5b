# Read by CPack once per package: the zip holds one folder named as the zip;
# the setup is named as a setup and installs the files themselves.
if(CPACK_GENERATOR STREQUAL "NSIS")
  set(CPACK_PACKAGE_FILE_NAME "Vokabix2-${CPACK_VOKABIX_SHORT_VERSION}-setup")
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
else()
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
endif()
