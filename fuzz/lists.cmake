# The list reader on arbitrary bytes, compiled into the target so that the
# fuzzer sees its branches.
vokabix_add_fuzzer(fuzz_lists
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_lists.cpp ${CMAKE_CURRENT_LIST_DIR}/../lists/listreader.cpp
  LIBS vokabix_store)
target_include_directories(fuzz_lists PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../lists)
