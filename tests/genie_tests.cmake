# Tests of the Game Genie code library; included by tests/CMakeLists.txt.

if(NOT TARGET GTest::gtest_main)
  find_package(GTest REQUIRED)
endif()
include(GoogleTest)

add_executable(genie_tests "${CMAKE_CURRENT_LIST_DIR}/genie_test.cpp")
target_link_libraries(genie_tests PRIVATE quorvantis_genie GTest::gtest_main)
gtest_discover_tests(genie_tests DISCOVERY_MODE PRE_TEST)

# A sheet's cheats and their cheat files, and the catalogue's codes, over the
# compiled-in sheets.
add_executable(cheat_export_tests "${CMAKE_CURRENT_LIST_DIR}/sheets/cheat_list_test.cpp"
               "${CMAKE_CURRENT_LIST_DIR}/sheets/cheat_formats_test.cpp"
               "${CMAKE_CURRENT_LIST_DIR}/catalogue_codes_test.cpp")
if(NOT TARGET nlohmann_json::nlohmann_json)
  find_package(nlohmann_json 3.10 REQUIRED)
endif()
target_link_libraries(cheat_export_tests PRIVATE quorvantis_sheets nlohmann_json::nlohmann_json GTest::gtest_main)
gtest_discover_tests(cheat_export_tests DISCOVERY_MODE PRE_TEST)

# The decode, encode and export commands, run as the built program.
add_executable(code_commands_tests "${CMAKE_CURRENT_LIST_DIR}/code_commands_test.cpp")
target_link_libraries(code_commands_tests PRIVATE GTest::gtest_main)
target_compile_definitions(code_commands_tests PRIVATE QUORVANTIS_SHEETS_BINARY="$<TARGET_FILE:quorvantis-sheets>")
add_dependencies(code_commands_tests quorvantis-sheets)
gtest_discover_tests(code_commands_tests DISCOVERY_MODE PRE_TEST)
