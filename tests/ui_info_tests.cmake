# Tests of the information windows (frmNESSpecs, frmSNESSPecs, frmAbout), run
# offscreen; included by tests/CMakeLists.txt.

if(TARGET quorvantis_info_windows AND TARGET quorvantis_main_window)
  find_package(Qt6 REQUIRED COMPONENTS Widgets Test)

  # quorvantis_ui_test_main (ui_main_tests.cmake): the QApplication with the program's fonts.
  quorvantis_window_tests(ui_info_tests "${CMAKE_CURRENT_LIST_DIR}/info_windows_test.cpp"
                          LIBRARIES quorvantis_info_windows quorvantis_main_window quorvantis_ui_test_main Qt6::Test)
  target_compile_definitions(ui_info_tests PRIVATE QUORVANTIS_SOURCE_DIR="${PROJECT_SOURCE_DIR}")

  # Link clicks through the real opener, each in a child process of its own.
  add_executable(about_link_probe "${CMAKE_CURRENT_LIST_DIR}/about_link_probe.cpp")
  target_link_libraries(about_link_probe PRIVATE quorvantis_info_windows Qt6::Test)
  quorvantis_window_tests(about_link_tests "${CMAKE_CURRENT_LIST_DIR}/about_link_test.cpp"
                          LIBRARIES Qt6::Core GTest::gtest_main)
  target_compile_definitions(about_link_tests PRIVATE
                             QUORVANTIS_ABOUT_LINK_PROBE="$<TARGET_FILE:about_link_probe>")
  add_dependencies(about_link_tests about_link_probe)
endif()

# The About window's layout at a scale factor of 2, where the fonts are drawn
# at twice the resolution: nothing touches the wrapped addresses there either.
if(TARGET ui_info_tests)
  add_test(NAME about_layout_at_scale_2
           COMMAND ui_info_tests --gtest_filter=AboutWindowTest.NothingTouchesTheWrappedAddresses)
  set_tests_properties(about_layout_at_scale_2 PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_SCALE_FACTOR=2")
endif()
