# The page import without a window, the import racing the trainer's
# write-back (through a helper process), and the importer's window.
add_executable(import_repeatedly ${CMAKE_CURRENT_LIST_DIR}/import_repeatedly.cpp)
target_link_libraries(import_repeatedly PRIVATE seitenimport_logic)

vokabix_add_test(tst_pageimport
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_pageimport.cpp ${CMAKE_CURRENT_LIST_DIR}/importfixtures.h
  LIBS seitenimport_logic)
add_dependencies(tst_pageimport import_repeatedly)

vokabix_add_test(tst_importwindow
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_importwindow.cpp ${CMAKE_CURRENT_LIST_DIR}/importfixtures.h
          ${PROJECT_SOURCE_DIR}/importer/importwindow.cpp ${PROJECT_SOURCE_DIR}/importer/importwindow.h
  LIBS seitenimport_logic vokabix_forms Qt6::Widgets)
