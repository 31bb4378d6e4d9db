# Tests of the Game Genie code library; included by tests/CMakeLists.txt.

if(NOT TARGET GTest::gtest_main)
  find_package(GTest REQUIRED)
endif()
include(GoogleTest)

add_executable(genie_tests "${CMAKE_CURRENT_LIST_DIR}/genie_test.cpp")
target_link_libraries(genie_tests PRIVATE quorvantis_genie GTest::gtest_main)
gtest_discover_tests(genie_tests DISCOVERY_MODE PRE_TEST)

add_executable(cheat_export_tests "${CMAKE_CURRENT_LIST_DIR}/cheat_export_test.cpp")
target_link_libraries(cheat_export_tests PRIVATE quorvantis_sheets GTest::gtest_main)
gtest_discover_tests(cheat_export_tests DISCOVERY_MODE PRE_TEST)
