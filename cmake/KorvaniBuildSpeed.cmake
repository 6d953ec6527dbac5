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
