# bench_table_repair: repair and column widths of ragged tables of 500 and
# 2,000 rows; prints the ratio of the two.
add_executable(bench_table_repair ${CMAKE_CURRENT_LIST_DIR}/table_repair_bench.cpp)
target_link_libraries(bench_table_repair PRIVATE features_tables app views document sgml styles platform_qt
                                                 benchmark::benchmark)
if(TARGET html_rules)
  add_dependencies(bench_table_repair html_rules)
endif()
