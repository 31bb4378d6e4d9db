# Tests of the base layer (whole-file reading and writing); included by
# tests/CMakeLists.txt.

if(NOT TARGET GTest::gtest_main)
  find_package(GTest REQUIRED)
endif()
include(GoogleTest)

add_executable(base_tests "${CMAKE_CURRENT_LIST_DIR}/base/file_io_test.cpp")
target_link_libraries(base_tests PRIVATE quorvantis_base GTest::gtest_main)
gtest_discover_tests(base_tests DISCOVERY_MODE PRE_TEST)
