# Compiles go through ccache when it is installed.  Paths below the source
# folder are hashed relative to it and the build folder is left out of the
# hash, so a fresh clone in another folder reuses what an earlier build of
# the same sources compiled.  The sloppiness lets it cache compiles that
# make or use a precompiled header.
option(QV_CCACHE "Compile through ccache when it is installed" ON)
find_program(QV_CCACHE_PROGRAM ccache)
if(QV_CCACHE AND QV_CCACHE_PROGRAM AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(launcher ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      ${QV_CCACHE_PROGRAM})
  set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
endif()
