# JUCE's core module, as every target compiles and includes it: a copy of
# Debian's juce_core in the build tree with the patches of cmake/juce/ applied.
#
# Names from outside reach JUCE's own code as bytes before the program can
# look at them: directory listings, the command line, HOME and XDG paths. Three
# faults of JUCE 7.0.5 with bytes that are not strict UTF-8:
# - juce-utf8-copy.patch: a juce::String made from UTF-8 bytes is sized by
#   decoding them but filled by copying them, so a lone 0x80, an over-long or
#   a five-byte form wrote past its buffer. The patch counts the bytes the
#   copy writes.
# - juce-utf8-advance.patch: stepping over a character skipped as many bytes
#   as its first byte announces, so a sequence cut short at the end of a name
#   ("Caf\xe9" in Latin-1) stepped past the terminating null (the file
#   browser's wildcard match read past the name). The patch stops at the first
#   byte that does not continue the character, as JUCE's decoding already does.
# - juce-utf8-decode.patch: such bytes were decoded by their low bits, a lone
#   0xae as ".", 0xaf as "/" and 0x80 as the end of the text (over-long forms
#   alike), so a name read as another path ("..\xaf..\xafkick.wav" as
#   "../../kick.wav"), File's parsing of a dropped "a\xae\xafb.wav" copied a
#   negative length, and names that differ after such a byte compared equal.
#   The patch reads one byte alone as its Latin-1 character and any other
#   sequence that is not strict UTF-8 as U+FFFD (the patch's comment says
#   why), in operator* and getAndAdvance alike, passing the same bytes;
#   isValidString, which read a four-byte form's value through operator*,
#   reads it from the bytes.
# The program's own strict reader (Utf8Text) still decides what it opens.
#
# Once JUCE has a fix, delete its patch file and its line below: with no patch
# left, the module is used from JUCE's folder again.

set(KORVANI_JUCE_PATCHES
    "${PROJECT_SOURCE_DIR}/cmake/juce/juce-utf8-copy.patch"
    "${PROJECT_SOURCE_DIR}/cmake/juce/juce-utf8-advance.patch"
    "${PROJECT_SOURCE_DIR}/cmake/juce/juce-utf8-decode.patch")

# Replaces juce_core's sources and headers with those of the patched copy.
# Called once, after find_package(JUCE) and before any target links the module.
function(korvani_patch_juce_core)
    if(NOT KORVANI_JUCE_PATCHES)
        return()
    endif()

    set(original "${JUCE_MODULES_DIR}/juce_core")
    set(modules "${PROJECT_BINARY_DIR}/juce-patched")
    set(stamp "${modules}/juce_core.stamp")

    # The copy is made again when JUCE's folder, its version, a file a patch
    # touches or a patch changes: an updated JUCE in an existing tree must not
    # leave an old patched juce_core beside its newer modules. The files a
    # patch touches are those its "+++ b/<path>" lines name. A change to any
    # of them configures the tree again.
    file(STRINGS "${original}/juce_core.h" version REGEX "^ *version: ")
    string(STRIP "${version}" version)
    set(identity "${original};JUCE ${JUCE_VERSION};${version}")
    foreach(patch IN LISTS KORVANI_JUCE_PATCHES)
        file(SHA256 "${patch}" digest)
        string(APPEND identity ";${patch}=${digest}")
        set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${patch}")

        file(STRINGS "${patch}" targets REGEX "^\\+\\+\\+ ")
        foreach(target IN LISTS targets)
            string(REGEX REPLACE "^\\+\\+\\+ [^/]*/([^\t\r]*).*$" "\\1" target "${target}")
            set(touched "${JUCE_MODULES_DIR}/${target}")
            if(NOT EXISTS "${touched}")
                message(FATAL_ERROR "${patch} touches ${target}, which ${JUCE_MODULES_DIR} does not hold.")
            endif()
            file(SHA256 "${touched}" digest)
            string(APPEND identity ";${touched}=${digest}")
            set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${touched}")
        endforeach()
    endforeach()
    set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${original}/juce_core.h")

    set(made "")
    if(EXISTS "${stamp}")
        file(READ "${stamp}" made)
    endif()

    if(NOT made STREQUAL identity)
        find_program(KORVANI_PATCH_COMMAND patch)
        if(NOT KORVANI_PATCH_COMMAND)
            message(FATAL_ERROR "Missing `patch` (Debian package patch): run `bash tools/install-deps.sh`.")
        endif()

        file(REMOVE_RECURSE "${modules}/juce_core" "${stamp}")
        file(COPY "${original}" DESTINATION "${modules}")

        foreach(patch IN LISTS KORVANI_JUCE_PATCHES)
            # --binary: JUCE's files end their lines with CR LF, and so does the patch.
            execute_process(COMMAND "${KORVANI_PATCH_COMMAND}" -p1 --binary --forward --batch --quiet -i "${patch}"
                            WORKING_DIRECTORY "${modules}"
                            RESULT_VARIABLE result
                            OUTPUT_VARIABLE output
                            ERROR_VARIABLE output)
            if(NOT result EQUAL 0)
                message(FATAL_ERROR "${patch} does not apply to ${original}:\n${output}\n"
                                    "If this JUCE already has the fix, delete the patch (cmake/KorvaniJucePatch.cmake).")
            endif()
        endforeach()

        file(WRITE "${stamp}" "${identity}")
    endif()

    foreach(property IN ITEMS INTERFACE_SOURCES INTERFACE_JUCE_MODULE_SOURCES INTERFACE_JUCE_MODULE_HEADERS)
        get_target_property(files juce_core ${property})
        if(files)
            list(TRANSFORM files REPLACE "^${original}/" "${modules}/juce_core/")
            set_target_properties(juce_core PROPERTIES ${property} "${files}")
        endif()
    endforeach()

    # Every module includes <juce_core/juce_core.h>: the copy's folder comes
    # before JUCE's own (korvani_juce puts it first for every target).
    set_target_properties(juce_core PROPERTIES
        INTERFACE_JUCE_MODULE_PATH "${modules}"
        INTERFACE_INCLUDE_DIRECTORIES "${modules}")
    set(KORVANI_JUCE_PATCHED_MODULES "${modules}" PARENT_SCOPE)
endfunction()
