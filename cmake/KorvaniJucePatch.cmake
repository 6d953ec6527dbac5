# JUCE's core module, as every target compiles and includes it: a copy of
# Debian's juce_core in the build tree with the patch of cmake/juce/ applied.
#
# Names from outside reach JUCE's own code as bytes before the program can
# look at them: directory listings, the command line, HOME and XDG paths.
# JUCE 7.0.5 reads bytes that are not strict UTF-8 by their low bits (a lone
# 0xae as ".", 0xaf as "/", 0x80 as the end of the text), counts and steps
# over them by another rule than it decodes them, and copies them by a third:
# a name read as another path, names that differ compared equal, and copies,
# steps and conversions ran past their buffers. juce-utf8.patch gives
# juce_CharPointer_UTF8.h one rule for where a character begins and ends and
# what it reads as (its comment states it and says why), derives every step,
# count and backward step from it, bounds juce_core's backward walks by the
# start of the text they walk, and joins JSON's escaped surrogate pairs.
# The program's own strict reader (Utf8Text) still decides what it opens.
#
# Once JUCE has a fix, delete the patch file and its line below: with no patch
# left, the module is used from JUCE's folder again.

set(KORVANI_JUCE_PATCHES
    "${PROJECT_SOURCE_DIR}/cmake/juce/juce-utf8.patch")

# Replaces juce_core's sources and headers with those of the patched copy.
# Called once, after find_package(JUCE) and before any target links the module.
function(korvani_patch_juce_core)
    if(NOT KORVANI_JUCE_PATCHES)
        return()
    endif()

    set(original "${JUCE_MODULES_DIR}/juce_core")
    set(modules "${PROJECT_BINARY_DIR}/juce-patched")
    set(stamp "${modules}/juce_core.stamp")

    # The copy is made again when JUCE's folder, its version, any of
    # juce_core's files or a patch changes: an updated or edited JUCE in an
    # existing tree must not leave an old patched juce_core beside it. Files
    # are told apart by path, size and modification time (hashing their
    # content would cost a configure a few tenths of a second), and a change
    # to any of them configures the tree again. The files a patch touches,
    # named by its "+++ b/<path>" lines, must exist.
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
            if(NOT EXISTS "${JUCE_MODULES_DIR}/${target}")
                message(FATAL_ERROR "${patch} touches ${target}, which ${JUCE_MODULES_DIR} does not hold.")
            endif()
        endforeach()
    endforeach()

    file(GLOB_RECURSE sources LIST_DIRECTORIES false "${original}/*")
    list(SORT sources)
    foreach(source IN LISTS sources)
        file(SIZE "${source}" size)
        file(TIMESTAMP "${source}" modified "%s.%f" UTC)
        string(APPEND identity ";${source}=${size}@${modified}")
    endforeach()
    set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${sources})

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
