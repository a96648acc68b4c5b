vokabix_add_test(tst_reviewselection SOURCES tst_reviewselection.cpp LIBS vokabix_review_logic)
vokabix_add_test(tst_statisticsfigures SOURCES tst_statisticsfigures.cpp LIBS vokabix_review_logic)
vokabix_add_test(tst_reviewwindows SOURCES tst_reviewwindows.cpp reviewfixture.h LIBS vokabix_review)
# A review portion practised in the real question window.
if(TARGET vokabix_practice)
  vokabix_add_test(tst_reviewpractice SOURCES tst_reviewpractice.cpp reviewfixture.h
                   LIBS vokabix_review vokabix_practice)
endif()
