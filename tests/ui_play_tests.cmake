# Tests of the Play dialog, run offscreen; included by tests/CMakeLists.txt.
# RetroArch is stood in for by a script that the tests put first on the PATH;
# the cores are the installed ones (Debian's libretro-nestopia and
# libretro-bsnes-mercury-balanced). They use the window tests' main
# (quorvantis_ui_test_main, from ui_main_tests.cmake).

if(TARGET quorvantis_play_window AND TARGET quorvantis_program AND TARGET quorvantis_ui_test_main)
  find_package(Qt6 REQUIRED COMPONENTS Widgets Test)
  quorvantis_window_tests(play_window_tests "${CMAKE_CURRENT_LIST_DIR}/play_window_test.cpp"
                          LIBRARIES quorvantis_play_window quorvantis_program quorvantis_find_window
                                    quorvantis_sheet_window quorvantis_sheets quorvantis_ui_test_main)
endif()
