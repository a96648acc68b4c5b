# The page importer: the import of one page (no widgets) and its program.
add_library(seitenimport_logic STATIC
  ${CMAKE_CURRENT_LIST_DIR}/pageimport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pageimport.h
)
target_include_directories(seitenimport_logic PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(seitenimport_logic PUBLIC vokabix_store)

add_executable(seitenimport
  ${CMAKE_CURRENT_LIST_DIR}/main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/importwindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/importwindow.h
)
set_target_properties(seitenimport PROPERTIES WIN32_EXECUTABLE ON)
target_link_libraries(seitenimport PRIVATE seitenimport_logic vokabix_forms Qt6::Widgets)
