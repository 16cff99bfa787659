qv_bench(bench_name_table SOURCES name_table_bench.cpp LIBS nvlocal)
