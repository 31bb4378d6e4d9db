# Tests of the RTF reader and the plain-text renderer; included by tests/CMakeLists.txt.

if(NOT TARGET GTest::gtest_main)
  find_package(GTest REQUIRED)
endif()
include(GoogleTest)

add_executable(rtf_tests
  "${CMAKE_CURRENT_LIST_DIR}/rtf_reader_test.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/plain_text_test.cpp")
target_link_libraries(rtf_tests PRIVATE quorvantis_rtf GTest::gtest_main)
quorvantis_headers(rtf_tests PRIVATE FOLDER "${CMAKE_CURRENT_LIST_DIR}")
target_compile_definitions(rtf_tests PRIVATE
  QUORVANTIS_RTF_FIXTURES="${CMAKE_CURRENT_LIST_DIR}/fixtures/rtf")
gtest_discover_tests(rtf_tests DISCOVERY_MODE PRE_TEST)
