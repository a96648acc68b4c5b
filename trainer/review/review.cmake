# The review score and selection and the chart's figures: Qt Core only, tested without windows.
add_library(vokabix_review_logic STATIC
  reviewclock.cpp reviewclock.h
  reviewselection.cpp reviewselection.h
  statisticsfigures.cpp statisticsfigures.h
)
target_include_directories(vokabix_review_logic PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(vokabix_review_logic PUBLIC vokabix_store)

# The review window TForm5 and the statistics window TForm6.
add_library(vokabix_review STATIC
  paintbox.cpp paintbox.h
  reviewwindow.cpp reviewwindow.h
  statisticswindow.cpp statisticswindow.h
)
target_include_directories(vokabix_review PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(vokabix_review PUBLIC vokabix_common vokabix_review_logic Qt6::Widgets)
