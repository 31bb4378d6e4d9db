# Tests of the rich-text view, printing and the sheet window, run offscreen;
# included by tests/CMakeLists.txt. They use the window tests' main
# (quorvantis_ui_test_main, from ui_main_tests.cmake).

if(TARGET quorvantis_sheet_window AND TARGET quorvantis_ui_test_main)
  find_package(Qt6 REQUIRED COMPONENTS Widgets Test)

  quorvantis_window_tests(rich_text_tests "${CMAKE_CURRENT_LIST_DIR}/rich_text_test.cpp"
                          LIBRARIES quorvantis_rich_text quorvantis_catalogue quorvantis_ui_test_main)
  quorvantis_window_tests(sheet_window_tests "${CMAKE_CURRENT_LIST_DIR}/sheet_window_test.cpp"
                          LIBRARIES quorvantis_sheet_window quorvantis_main_window quorvantis_ui_test_main)
  quorvantis_window_tests(sheet_codes_window_tests "${CMAKE_CURRENT_LIST_DIR}/sheet_codes_window_test.cpp"
                          LIBRARIES quorvantis_sheet_window quorvantis_ui_test_main)

  # Prints for real on the CUPS queue QuorvantisPDF (scripts/cups-setup.sh),
  # chosen for these tests' processes through PRINTER, never made the
  # system's default; reads the PDFs that cups-pdf writes to the queue's own
  # folder, and removes them. The probe
  # presses Print in a process of its own, in an environment where printing
  # fails in a given way.
  add_executable(sheet_print_probe "${CMAKE_CURRENT_LIST_DIR}/sheet_print_probe.cpp")
  target_link_libraries(sheet_print_probe PRIVATE quorvantis_sheet_window Qt6::Test)
  find_package(Qt6 REQUIRED COMPONENTS Network)
  add_executable(sheet_printing_tests "${CMAKE_CURRENT_LIST_DIR}/sheet_printing_test.cpp")
  target_link_libraries(sheet_printing_tests PRIVATE quorvantis_sheet_window quorvantis_ui_test_main Qt6::Network)
  target_compile_definitions(sheet_printing_tests PRIVATE QUORVANTIS_PRINT_PROBE="$<TARGET_FILE:sheet_print_probe>")
  add_dependencies(sheet_printing_tests sheet_print_probe)
  gtest_discover_tests(sheet_printing_tests DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen ENVIRONMENT_MODIFICATION PRINTER=set:QuorvantisPDF
               RESOURCE_LOCK cups_pdf TIMEOUT 300)
endif()
