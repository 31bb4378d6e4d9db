# Tests of the sheet format (JSON reader, sheet data, writer, reader, checker)
# and the document tree on disk; included by tests/CMakeLists.txt.

if(NOT TARGET GTest::gtest_main)
  find_package(GTest REQUIRED)
endif()
include(GoogleTest)

add_executable(sheet_tests
  "${CMAKE_CURRENT_LIST_DIR}/json_test.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/sheet_writer_test.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/sheet_checker_test.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/sheet_reader_test.cpp")
target_link_libraries(sheet_tests PRIVATE quorvantis_sheets GTest::gtest_main)
gtest_discover_tests(sheet_tests DISCOVERY_MODE PRE_TEST)

add_executable(sheet_tree_tests "${CMAKE_CURRENT_LIST_DIR}/sheet_tree_test.cpp")
target_link_libraries(sheet_tree_tests PRIVATE quorvantis_sheets GTest::gtest_main)
target_compile_definitions(sheet_tree_tests PRIVATE QUORVANTIS_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
gtest_discover_tests(sheet_tree_tests DISCOVERY_MODE PRE_TEST)

# The quorvantis-sheets command, run as a process.
if(NOT TARGET nlohmann_json::nlohmann_json)
  find_package(nlohmann_json 3.10 REQUIRED)
endif()
add_executable(sheets_command_tests "${CMAKE_CURRENT_LIST_DIR}/sheets_command_test.cpp")
target_link_libraries(sheets_command_tests PRIVATE quorvantis_catalogue nlohmann_json::nlohmann_json GTest::gtest_main)
target_compile_definitions(sheets_command_tests PRIVATE QUORVANTIS_SHEETS_COMMAND="$<TARGET_FILE:quorvantis-sheets>"
                           QUORVANTIS_VERSION="${PROJECT_VERSION}")
add_dependencies(sheets_command_tests quorvantis-sheets)
gtest_discover_tests(sheets_command_tests DISCOVERY_MODE PRE_TEST)
