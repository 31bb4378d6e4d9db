# Tests of the Find window, run offscreen; included by tests/CMakeLists.txt.
# They use the window tests' main (quorvantis_ui_test_main, from
# ui_main_tests.cmake).

if(TARGET quorvantis_find_window AND TARGET quorvantis_ui_test_main)
  find_package(Qt6 REQUIRED COMPONENTS Widgets Test)
  quorvantis_window_tests(find_window_tests "${CMAKE_CURRENT_LIST_DIR}/find_window_test.cpp"
                          LIBRARIES quorvantis_program quorvantis_find_window quorvantis_ui_test_main)
endif()
