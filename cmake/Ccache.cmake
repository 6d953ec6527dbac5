# Use ccache when it is installed. The base directory is the checkout, so a
# fresh clone in another folder reuses what an earlier build put in the cache.
# The precompiled headers (cmake/KorvaniBuildSpeed.cmake) are cacheable only
# with the sloppiness ccache's manual asks for; CMake includes them with
# -include and an absolute path, as it also requires.
find_program(KORVANI_CCACHE ccache)

if(KORVANI_CCACHE)
    set(launcher "${CMAKE_COMMAND}" -E env "CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}" CCACHE_NOHASHDIR=1
        "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime" "${KORVANI_CCACHE}")
    set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
    # clang stamps its precompiled headers with the time unless told not to.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        add_compile_options("SHELL:-Xclang -fno-pch-timestamp")
    endif()
endif()
