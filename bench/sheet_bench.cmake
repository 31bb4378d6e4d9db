# The sheet window: the model rendered into Qt's text document, and a row's
# sheet window opened, shown and laid out (offscreen).
if(QUORVANTIS_BUILD_UI)
  add_executable(sheet_bench "${CMAKE_CURRENT_LIST_DIR}/sheet_bench.cpp")
  target_link_libraries(sheet_bench PRIVATE quorvantis_sheet_window quorvantis_rich_text quorvantis_toolkit
                        quorvantis_catalogue quorvantis_rtf benchmark::benchmark)
endif()
