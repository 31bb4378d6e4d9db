# Tests of the window toolkit and of frmMain, run offscreen; included by
# tests/CMakeLists.txt.

if(TARGET quorvantis_main_window)
  find_package(Qt6 REQUIRED COMPONENTS Widgets Test)

  # A GoogleTest main that creates the QApplication (offscreen unless told
  # otherwise) with the program's fonts and icon; other window tests can use it too.
  add_library(quorvantis_ui_test_main STATIC "${CMAKE_CURRENT_LIST_DIR}/ui_test_main.cpp")
  target_link_libraries(quorvantis_ui_test_main PUBLIC quorvantis_toolkit Qt6::Widgets Qt6::Test GTest::gtest)

  quorvantis_window_tests(ui_main_tests "${CMAKE_CURRENT_LIST_DIR}/toolkit_test.cpp"
                          "${CMAKE_CURRENT_LIST_DIR}/main_window_test.cpp"
                          LIBRARIES quorvantis_main_window quorvantis_toolkit quorvantis_ui_test_main)
  set_target_properties(ui_main_tests PROPERTIES AUTOMOC ON)
  target_compile_definitions(ui_main_tests PRIVATE QUORVANTIS_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endif()

# The program's own wiring, from startProgram() on.
if(TARGET quorvantis_program)
  quorvantis_window_tests(program_tests "${CMAKE_CURRENT_LIST_DIR}/program_test.cpp"
                          LIBRARIES quorvantis_program quorvantis_ui_test_main Qt6::Test)
endif()
