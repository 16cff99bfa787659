qv_bench(bench_content_model
  SOURCES content_model_bench.cpp ${PROJECT_SOURCE_DIR}/tests/sgml/dtd_model_reader.cpp
  LIBS sgml)
