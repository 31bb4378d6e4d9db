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

# The play command and export --enable as the built program; the end-to-end
# test with the real RetroArch is among them.
add_executable(play_command_tests "${CMAKE_CURRENT_LIST_DIR}/play_command_test.cpp")
target_link_libraries(play_command_tests PRIVATE quorvantis_sheets GTest::gtest_main)
target_compile_definitions(play_command_tests PRIVATE QUORVANTIS_SHEETS_COMMAND="$<TARGET_FILE:quorvantis-sheets>"
                           QUORVANTIS_MULTIARCH="${CMAKE_LIBRARY_ARCHITECTURE}")
add_dependencies(play_command_tests quorvantis-sheets)
gtest_discover_tests(play_command_tests DISCOVERY_MODE PRE_TEST PROPERTIES TIMEOUT 120)

# The codes chosen in the Play dialog, without a window.
add_executable(play_selection_tests "${CMAKE_CURRENT_LIST_DIR}/play/play_selection_test.cpp")
target_link_libraries(play_selection_tests PRIVATE quorvantis_play GTest::gtest_main)
gtest_discover_tests(play_selection_tests DISCOVERY_MODE PRE_TEST)
