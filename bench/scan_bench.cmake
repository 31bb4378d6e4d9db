# Scanning a whole collection: scan_collection makes a synthetic file for
# every release of the release table, plain, zipped and in 7z, that
# bench/run-bench.sh scans and compares with rhash and 7z.
find_package(ZLIB REQUIRED)
find_package(LibArchive REQUIRED)
add_executable(scan_collection "${CMAKE_CURRENT_LIST_DIR}/scan_collection.cpp")
target_link_libraries(scan_collection PRIVATE quorvantis_rom ZLIB::ZLIB LibArchive::LibArchive)
target_include_directories(scan_collection PRIVATE "${PROJECT_SOURCE_DIR}/tests/support")
