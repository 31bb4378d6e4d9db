# Codes that never break across lines in the sheet window, on screen and on
# paper, over the whole catalogue; run offscreen, included by
# tests/CMakeLists.txt.

if(TARGET quorvantis_sheet_window AND TARGET quorvantis_ui_test_main)
  find_package(Qt6 REQUIRED COMPONENTS Widgets Test)
  quorvantis_window_tests(sheet_code_lines_tests "${CMAKE_CURRENT_LIST_DIR}/sheet_code_lines_test.cpp"
                          LIBRARIES quorvantis_sheet_window quorvantis_ui_test_main)
endif()
