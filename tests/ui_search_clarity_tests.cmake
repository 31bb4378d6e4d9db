# The Find window's counts, cut rows, code openings and placement, run
# offscreen; included by tests/CMakeLists.txt.

if(TARGET quorvantis_find_window AND TARGET quorvantis_ui_test_main)
  find_package(Qt6 REQUIRED COMPONENTS Widgets Test)
  quorvantis_window_tests(find_window_clarity_tests "${CMAKE_CURRENT_LIST_DIR}/find_window_clarity_test.cpp"
                          LIBRARIES quorvantis_program quorvantis_find_window quorvantis_ui_test_main)
endif()
