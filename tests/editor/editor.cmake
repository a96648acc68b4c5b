vokabix_add_test(tst_editor SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_editor.cpp LIBS vokabix_editor)
