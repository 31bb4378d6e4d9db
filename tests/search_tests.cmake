# Tests of the search engine and of the find command; included by
# tests/CMakeLists.txt.

if(NOT TARGET GTest::gtest_main)
  find_package(GTest REQUIRED)
endif()
include(GoogleTest)

add_executable(search_tests "${CMAKE_CURRENT_LIST_DIR}/search_test.cpp")
target_link_libraries(search_tests PRIVATE quorvantis_search quorvantis_catalogue GTest::gtest_main)
gtest_discover_tests(search_tests DISCOVERY_MODE PRE_TEST)
