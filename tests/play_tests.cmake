# Tests of playing a game with chosen cheats in RetroArch: the play library
# with fake folders and stand-ins, the play command, and the real RetroArch
# on synthetic probe ROMs; included by tests/CMakeLists.txt.

if(NOT TARGET GTest::gtest_main)
  find_package(GTest REQUIRED)
endif()
include(GoogleTest)

add_executable(play_tests "${CMAKE_CURRENT_LIST_DIR}/play_test.cpp")
target_link_libraries(play_tests PRIVATE quorvantis_play GTest::gtest_main)
gtest_discover_tests(play_tests DISCOVERY_MODE PRE_TEST PROPERTIES TIMEOUT 60)
