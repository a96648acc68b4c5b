# The settings file from arbitrary bytes, read and written again. The settings
# code is compiled into the target itself, so that the fuzzer sees its branches.
set(settings_store_dir ${CMAKE_CURRENT_LIST_DIR}/../store)
vokabix_add_fuzzer(fuzz_settings
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_settings.cpp
          ${settings_store_dir}/settings.cpp ${settings_store_dir}/fileerror.cpp
  LIBS Qt6::Core)
target_include_directories(fuzz_settings PRIVATE ${settings_store_dir})
