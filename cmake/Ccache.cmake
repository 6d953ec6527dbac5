# Use ccache when it is installed. The base directory is the checkout, so a
# fresh clone in another folder reuses what an earlier build put in the cache.
find_program(KORVANI_CCACHE ccache)

if(KORVANI_CCACHE)
    set(launcher "${CMAKE_COMMAND}" -E env "CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}" CCACHE_NOHASHDIR=1 "${KORVANI_CCACHE}")
    set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
endif()
