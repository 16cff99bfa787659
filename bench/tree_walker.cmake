# bench_tree_walker: script tree walks with the default callbacks over the
# generated pages of 100 KB and 1 MB; prints the ratio of the time per node.
add_executable(bench_tree_walker ${CMAKE_CURRENT_LIST_DIR}/tree_walker_bench.cpp)
target_link_libraries(bench_tree_walker PRIVATE bench_html_page scripting proofing features_imagemaps features_tables
                                                features_controls features_frames app_windows app commands_html
                                                commands views document sgml styles psi nvlocal platform_qt
                                                benchmark::benchmark)
if(TARGET html_rules)
  add_dependencies(bench_tree_walker html_rules)
endif()
