add_executable(bench_wordfile ${CMAKE_CURRENT_LIST_DIR}/bench_wordfile.cpp)
target_link_libraries(bench_wordfile PRIVATE vokabix_store)
