# What assistive tools learn about the windows, and the keys the windows add:
# offscreen through Qt's accessibility interfaces, and the real program read
# through AT-SPI under Xvfb; included by tests/CMakeLists.txt.

if(TARGET quorvantis_main_window AND TARGET quorvantis_sheet_window AND TARGET quorvantis_info_windows
   AND TARGET quorvantis_find_window AND TARGET quorvantis_ui_test_main)
  find_package(Qt6 REQUIRED COMPONENTS Widgets Test)
  quorvantis_window_tests(ui_accessibility_tests "${CMAKE_CURRENT_LIST_DIR}/accessibility_test.cpp"
                          LIBRARIES quorvantis_main_window quorvantis_sheet_window quorvantis_info_windows
                                    quorvantis_find_window quorvantis_play_window quorvantis_ui_test_main)
endif()

if(TARGET Quorvantis)
  # A D-Bus session, the AT-SPI registry and an X display of its own; the
  # trees it read are left in atspi-artifacts/.
  add_test(NAME accessibility_atspi
           COMMAND "${CMAKE_CURRENT_LIST_DIR}/a11y/atspi.sh" "$<TARGET_FILE:Quorvantis>"
                   "${CMAKE_BINARY_DIR}/atspi-artifacts")
  set_tests_properties(accessibility_atspi PROPERTIES TIMEOUT 240 LABELS no-sanitizer)
endif()
