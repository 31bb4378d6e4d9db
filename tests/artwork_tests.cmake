# The committed artwork in resources/: logo picture and program icon.
add_executable(artwork_tests "${CMAKE_CURRENT_LIST_DIR}/artwork_test.cpp")
target_link_libraries(artwork_tests PRIVATE GTest::gtest_main)
target_compile_definitions(artwork_tests PRIVATE QUORVANTIS_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
gtest_discover_tests(artwork_tests DISCOVERY_MODE PRE_TEST)
