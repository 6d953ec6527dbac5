# What keeps a cold build short on a small machine (CI may have two cores):
# lld as the linker, and JUCE's own sources with line tables only (see
# korvani_add_juce_library).
#
# No precompiled headers: measured on two cores with GCC 12, the header of all
# thirteen JUCE modules is 436 MB and loading it costs about 6 s per file (an
# empty file takes 6.6 s), more than most of our files take to parse the
# modules they include (model files: 5-8 s without it, 12-14 s with it).
option(KORVANI_LLD "Link with lld when it is installed" ON)

if(KORVANI_LLD)
    find_program(KORVANI_LLD_PROGRAM ld.lld)
    if(KORVANI_LLD_PROGRAM)
        add_link_options(-fuse-ld=lld)
    endif()
endif()

# Our own targets (the layers, the test executables, the benchmarks) get line
# tables only, like JUCE's sources: backtraces and sanitizer reports name
# functions, files and lines, and the debug information of the test
# executables (mostly GoogleTest's expansions) no longer costs a quarter of
# their compile time. KORVANI_FULL_DEBUG_INFO=ON brings back variables and
# types for a debugger.
#
# The layers are compiled in unity batches: each of our files includes JUCE's
# module headers, which take longer to parse than most of them take to
# compile, so a batch parses them once (a layer's files build three to four
# times faster). Batches of sixteen parse them half as often as batches of
# eight, which saves whole minutes of a cold build on two cores. The tests,
# their support and the benchmarks are batched too: a file whose file-scope
# helpers could clash with another's keeps them in a namespace of its own.
# KORVANI_UNITY=OFF compiles every file alone, which shows whether each file
# includes what it uses.
option(KORVANI_FULL_DEBUG_INFO "Full debug information in our own sources (else line tables only)" OFF)
option(KORVANI_UNITY "Compile the layers' sources in unity batches" ON)
set(KORVANI_UNITY_BATCH 16 CACHE STRING "Files per unity batch")

# UNITY: the target's sources may be batched.
function(korvani_build_speed target)
    cmake_parse_arguments(ARG "UNITY" "" "" ${ARGN})
    if(NOT KORVANI_FULL_DEBUG_INFO)
        target_compile_options(${target} PRIVATE $<$<CONFIG:Debug,RelWithDebInfo>:-g1>)
    endif()
    if(ARG_UNITY AND KORVANI_UNITY)
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${KORVANI_UNITY_BATCH})
        # A batch includes its files, so GCC takes a test fixture in a file's
        # anonymous namespace for one in a header, which a test class outside
        # it must not derive from. In a batch that is harmless.
        if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
            target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
        endif()
    endif()
endfunction()
