# Tests of ROM files in the program (File > Open ROM..., drops, the marks on
# the sheet window), run offscreen; included by tests/CMakeLists.txt.

if(TARGET quorvantis_program AND TARGET quorvantis_rom_window AND TARGET quorvantis_ui_test_main)
  find_package(Qt6 REQUIRED COMPONENTS Widgets Test)
  find_package(ZLIB REQUIRED)  # the synthetic ROMs' forged checksums (rom_images.h)
  quorvantis_window_tests(rom_window_tests "${CMAKE_CURRENT_LIST_DIR}/rom_window_test.cpp"
                          LIBRARIES quorvantis_program quorvantis_rom_window quorvantis_rom quorvantis_ui_test_main
                                    ZLIB::ZLIB)
endif()
