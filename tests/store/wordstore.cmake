# The working set and write-back, with a helper process that the crash test
# kills in the middle of its write-backs.
add_executable(writeback_child ${CMAKE_CURRENT_LIST_DIR}/writeback_child.cpp)
target_link_libraries(writeback_child PRIVATE vokabix_store)

vokabix_add_test(tst_wordstore SOURCES tst_wordstore.cpp LIBS vokabix_store)
target_compile_definitions(tst_wordstore PRIVATE
  WRITEBACK_CHILD="$<TARGET_FILE:writeback_child>")
add_dependencies(tst_wordstore writeback_child)
