# Tests of the ROM library (reading images, identifying releases, checking
# codes) and of the rom and releases commands; included by tests/CMakeLists.txt.

if(NOT TARGET GTest::gtest_main)
  find_package(GTest REQUIRED)
endif()
include(GoogleTest)
find_package(ZLIB REQUIRED)

add_executable(rom_tests "${CMAKE_CURRENT_LIST_DIR}/rom_test.cpp")
target_link_libraries(rom_tests PRIVATE quorvantis_rom ZLIB::ZLIB GTest::gtest_main)
gtest_discover_tests(rom_tests DISCOVERY_MODE PRE_TEST)

# The commands, run as the built program. The sheet data sits beside the
# project (../shared/data, as in CI); elsewhere name it with
# -DQUORVANTIS_DATA_DIR=DIR, or the table's check against it is skipped.
set(QUORVANTIS_DATA_DIR "${PROJECT_SOURCE_DIR}/../shared/data" CACHE PATH "The folder of the sheet data (roms.json)")
if(NOT EXISTS "${QUORVANTIS_DATA_DIR}/roms.json")
  message(STATUS "No roms.json in ${QUORVANTIS_DATA_DIR}: the release table's check against the data is skipped")
endif()
add_executable(rom_command_tests "${CMAKE_CURRENT_LIST_DIR}/rom_command_test.cpp")
target_link_libraries(rom_command_tests PRIVATE quorvantis_sheets ZLIB::ZLIB GTest::gtest_main)
target_compile_definitions(rom_command_tests PRIVATE
  QUORVANTIS_SHEETS_COMMAND="$<TARGET_FILE:quorvantis-sheets>"
  QUORVANTIS_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
  QUORVANTIS_DATA_DIR="${QUORVANTIS_DATA_DIR}")
add_dependencies(rom_command_tests quorvantis-sheets)
gtest_discover_tests(rom_command_tests DISCOVERY_MODE PRE_TEST)
