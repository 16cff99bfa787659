qv_bench(bench_regexp SOURCES regexp_bench.cpp LIBS nvlocal)
