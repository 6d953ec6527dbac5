# Use ccache when it is installed. The base directory is the checkout, so a
# fresh clone in another folder reuses what an earlier build put in the cache
# (but see the precompiled headers below).
find_program(KORVANI_CCACHE ccache)

if(KORVANI_CCACHE)
    set(launcher "${CMAKE_COMMAND}" -E env "CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}" CCACHE_NOHASHDIR=1)
    # With clang the files use a precompiled header (cmake/KorvaniBuildSpeed.cmake),
    # which ccache caches only with this sloppiness, and only for the checkout
    # that made it: the header holds the paths of the files it was made from,
    # so a clone elsewhere reuses JUCE's sources and the generated files alone.
    # The sloppiness also caches a file that reads __DATE__ and __TIME__ (the
    # About box's build time): such a time is that of the compile that made
    # the object. GCC's trees keep the strict default.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        list(APPEND launcher "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime")
    endif()
    list(APPEND launcher "${KORVANI_CCACHE}")
    set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
endif()
