# The answer check on arbitrary pairs of stored meaning and answer. The check
# is compiled into the target itself, so that the fuzzer sees its branches.
set(answercheck_dir ${CMAKE_CURRENT_LIST_DIR}/../trainer/practice)
vokabix_add_fuzzer(fuzz_answercheck
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_answercheck.cpp ${answercheck_dir}/answercheck.cpp
  LIBS vokabix_store)
target_include_directories(fuzz_answercheck PRIVATE ${answercheck_dir})
