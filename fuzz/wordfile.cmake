# The word file from arbitrary bytes, opened, loaded, changed and written back.
# The store is compiled into the target itself, so that the fuzzer sees its branches.
file(GLOB wordfile_store_sources ${CMAKE_CURRENT_LIST_DIR}/../store/*.cpp)
vokabix_add_fuzzer(fuzz_wordfile
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_wordfile.cpp ${wordfile_store_sources}
  LIBS Qt6::Core)
target_include_directories(fuzz_wordfile PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../store)
