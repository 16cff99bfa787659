# bench_views_layout: the structured layout on generated pages of 100 KB and
# 1 MB (rebuild with the first window, a jump to the middle, one typed
# character) against the import of the same pages; prints the ratios.
add_executable(bench_views_layout ${CMAKE_CURRENT_LIST_DIR}/views_layout_bench.cpp)
target_link_libraries(bench_views_layout PRIVATE bench_html_page views app document sgml styles platform_qt
                                                 benchmark::benchmark)
if(TARGET html_styles)
  add_dependencies(bench_views_layout html_rules html_styles)
endif()
