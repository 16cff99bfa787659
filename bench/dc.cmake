# bench_dc: a page of text lines and rectangles drawn through a device
# context against the same page drawn directly with QPainter; prints the
# ratio (goal: at most 1.5).
add_executable(bench_dc ${CMAKE_CURRENT_LIST_DIR}/dc_bench.cpp)
target_link_libraries(bench_dc PRIVATE platform_qt benchmark::benchmark)
