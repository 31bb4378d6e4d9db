# The ROM library: a 4 MiB SNES ROM identified and checked, a whole sheet's
# codes checked.
find_package(ZLIB REQUIRED)
add_executable(rom_bench "${CMAKE_CURRENT_LIST_DIR}/rom_bench.cpp")
target_link_libraries(rom_bench PRIVATE quorvantis_rom quorvantis_sheets ZLIB::ZLIB benchmark::benchmark_main)
target_include_directories(rom_bench PRIVATE "${PROJECT_SOURCE_DIR}/tests/support")
