# The search engine: building its index and answering queries over all sheets.
add_executable(search_bench "${CMAKE_CURRENT_LIST_DIR}/search_bench.cpp")
target_link_libraries(search_bench PRIVATE quorvantis_sheets quorvantis_catalogue benchmark::benchmark)
