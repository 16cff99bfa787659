# Compiles go through ccache when it is installed.  Paths below the source
# folder are hashed relative to it and the build folder is left out of the
# hash, so a fresh clone in another folder reuses what an earlier build of
# the same sources compiled.  Compiles that use a precompiled header are
# cached too: depend mode takes the headers from the compiler's dependency
# list (ccache's own preprocessing cannot replay the precompiled header),
# and a header's checksum file (see qv.cmake) stands in for the header,
# whose contents name the folder it was made in.
option(QV_CCACHE "Compile through ccache when it is installed" ON)
find_program(QV_CCACHE_PROGRAM ccache)
if(QV_CCACHE AND QV_CCACHE_PROGRAM AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(launcher ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1
      CCACHE_DEPEND=1 CCACHE_PCH_EXTSUM=1
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      ${QV_CCACHE_PROGRAM})
  set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
endif()
