# The committed artwork in resources/: logo picture and program icon.
add_executable(artwork_tests "${CMAKE_CURRENT_LIST_DIR}/artwork_test.cpp")
target_link_libraries(artwork_tests PRIVATE GTest::gtest_main)
target_compile_definitions(artwork_tests PRIVATE QUORVANTIS_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
gtest_discover_tests(artwork_tests DISCOVERY_MODE PRE_TEST)

# The generator draws the committed pictures byte for byte: the 2x renderings
# and the 1x bitmaps come from the same drawing.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND)
  add_test(NAME artwork_reproducible
           COMMAND sh -c "out=$(mktemp -d) && trap 'rm -rf \"$out\"' EXIT && \"$0\" \"$1/resources/art/draw_art.py\" \"$out\" && for f in logo.gif logo@2x.png icon.png icon@2x.png icon-256.png; do cmp \"$out/$f\" \"$1/resources/$f\" || exit 1; done"
                   "${Python3_EXECUTABLE}" "${PROJECT_SOURCE_DIR}")
endif()
