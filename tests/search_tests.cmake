# Tests of the search engine and of the find command; included by
# tests/CMakeLists.txt.

if(NOT TARGET GTest::gtest_main)
  find_package(GTest REQUIRED)
endif()
include(GoogleTest)

add_executable(search_tests "${CMAKE_CURRENT_LIST_DIR}/search_test.cpp"
                            "${CMAKE_CURRENT_LIST_DIR}/compiled_sheets_test.cpp")
target_link_libraries(search_tests PRIVATE quorvantis_sheets quorvantis_catalogue GTest::gtest_main)
gtest_discover_tests(search_tests DISCOVERY_MODE PRE_TEST)

add_executable(find_command_tests "${CMAKE_CURRENT_LIST_DIR}/find_command_test.cpp"
                                  "${PROJECT_SOURCE_DIR}/tools/find_command.cpp"
                                  "${PROJECT_SOURCE_DIR}/tools/cli.cpp")
target_link_libraries(find_command_tests PRIVATE quorvantis_sheets quorvantis_catalogue GTest::gtest_main)
quorvantis_headers(find_command_tests PRIVATE FOLDER "${PROJECT_SOURCE_DIR}/tools")
gtest_discover_tests(find_command_tests DISCOVERY_MODE PRE_TEST)
# The command as a program: a usage error exits with 2, no match with 1.
add_test(NAME FindCommand.ProgramExitCodes
         COMMAND sh -c "\"$0\" find; test $? -eq 2 || exit 1; \"$0\" find xyzzyq; test $? -eq 1 || exit 1; \"$0\" find 1942 | grep -q '^nes1942\tNES\t0\t1942$'"
                 $<TARGET_FILE:quorvantis-sheets>)
