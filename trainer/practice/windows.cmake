# Mode rules and the learning record, without widgets.
add_library(vokabix_practice_record STATIC learningrecord.cpp learningrecord.h)
target_include_directories(vokabix_practice_record PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(vokabix_practice_record PUBLIC vokabix_store Qt6::Gui)

# The practice windows: options, question and correction window.
add_library(vokabix_practice STATIC
  correctionwindow.cpp correctionwindow.h
  optionswindow.cpp optionswindow.h
  questionwindow.cpp questionwindow.h
)
target_include_directories(vokabix_practice PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(vokabix_practice PUBLIC
  vokabix_common vokabix_practice_logic vokabix_practice_record Qt6::Widgets)
