# The page import on arbitrary import-file bytes. The import is compiled into
# the target itself, so that the fuzzer sees its branches.
vokabix_add_fuzzer(fuzz_import
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_import.cpp ${CMAKE_CURRENT_LIST_DIR}/../importer/pageimport.cpp
  LIBS vokabix_store)
target_include_directories(fuzz_import PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../importer)
