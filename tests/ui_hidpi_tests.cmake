# The windows at a scale factor of 2 against the same windows at 1, built
# offscreen by a probe in a child process per scale; included by
# tests/CMakeLists.txt.

if(TARGET quorvantis_main_window AND TARGET quorvantis_sheet_window AND TARGET quorvantis_info_windows)
  find_package(Qt6 REQUIRED COMPONENTS Widgets Test)

  add_executable(hidpi_probe "${CMAKE_CURRENT_LIST_DIR}/hidpi_probe.cpp")
  target_link_libraries(hidpi_probe PRIVATE quorvantis_main_window quorvantis_sheet_window quorvantis_info_windows
                        quorvantis_toolkit Qt6::Test)
  quorvantis_window_tests(hidpi_tests "${CMAKE_CURRENT_LIST_DIR}/hidpi_test.cpp" LIBRARIES Qt6::Gui GTest::gtest_main)
  target_compile_definitions(hidpi_tests PRIVATE QUORVANTIS_HIDPI_PROBE="$<TARGET_FILE:hidpi_probe>"
                             QUORVANTIS_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  add_dependencies(hidpi_tests hidpi_probe)
endif()
