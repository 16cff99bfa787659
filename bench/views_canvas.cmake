# bench_views_canvas: the editing canvas on generated pages of 100 KB and
# 1 MB: first paint (the layout window built and the visible area painted
# after import) against the import itself, and one keystroke with its
# repaint (goals: under 16 ms on 1 MB, within 1.5 times the 100 KB one).
add_executable(bench_views_canvas ${CMAKE_CURRENT_LIST_DIR}/views_canvas_bench.cpp)
target_link_libraries(bench_views_canvas PRIVATE bench_html_page views app document sgml styles platform_qt benchmark::benchmark)
target_compile_definitions(bench_views_canvas PRIVATE QV_INSTALL_DIR="${QV_INSTALL_DIR}")
if(TARGET html_styles)
  add_dependencies(bench_views_canvas html_rules html_styles)
endif()
