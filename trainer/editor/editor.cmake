# The word editor: the window TForm2 and its edits of the working set.
add_library(vokabix_editor STATIC
  ${CMAKE_CURRENT_LIST_DIR}/editorwindow.cpp ${CMAKE_CURRENT_LIST_DIR}/editorwindow.h
  ${CMAKE_CURRENT_LIST_DIR}/wordentry.cpp ${CMAKE_CURRENT_LIST_DIR}/wordentry.h
)
target_include_directories(vokabix_editor PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(vokabix_editor PUBLIC vokabix_common Qt6::Widgets)
