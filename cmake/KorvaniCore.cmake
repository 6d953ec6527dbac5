# korvani_core: the one static library that holds the program. The
# application, every test executable and the benchmarks link it and get its
# include directories and definitions, JUCE's included (through korvani_juce,
# which compiles the JUCE modules once).

find_package(PkgConfig REQUIRED)
# Debian's JUCE uses the system codec libraries instead of bundling them.
pkg_check_modules(KORVANI_CODECS REQUIRED IMPORTED_TARGET flac vorbis vorbisfile vorbisenc ogg zlib)
# Time-stretching (Rubber Band), CAF, FLAC and Ogg reading (libsndfile) and MP3
# decoding (libmpg123).
pkg_check_modules(KORVANI_AUDIO_LIBS REQUIRED IMPORTED_TARGET rubberband sndfile libmpg123)
# MP3 encoding (rendered audio; the click generator reuses this result): LAME,
# which ships no pkg-config file. Cached, so the search runs once per build tree.
find_path(KORVANI_LAME_INCLUDE lame/lame.h)
find_library(KORVANI_LAME_LIBRARY mp3lame)
if(NOT KORVANI_LAME_INCLUDE OR NOT KORVANI_LAME_LIBRARY)
    message(FATAL_ERROR "Missing LAME from the Debian package libmp3lame-dev: run `bash tools/install-deps.sh` "
                        "(or `make deps`), or `apt-get install libmp3lame-dev`.")
endif()

set(KORVANI_JUCE_MODULES
    juce::juce_core
    juce::juce_events
    juce::juce_data_structures
    juce::juce_graphics
    juce::juce_gui_basics
    juce::juce_gui_extra
    juce::juce_audio_basics
    juce::juce_audio_devices
    juce::juce_audio_formats
    juce::juce_audio_processors
    juce::juce_audio_utils
    juce::juce_dsp
    juce::juce_cryptography)

# Every JUCE configuration switch of the program, in this one place. They are
# PUBLIC so that every target sees the same module configuration.
set(KORVANI_JUCE_DEFINITIONS
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_USE_CUSTOM_PLUGIN_STANDALONE_APP=1
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=1
    JUCE_LOAD_CURL_SYMBOLS_LAZILY=1
    JUCE_ALSA=1
    JUCE_JACK=1
    JUCE_JACK_CLIENT_NAME="${KORVANI_PRODUCT_NAME}"
    JUCE_USE_FLAC=1
    JUCE_USE_OGGVORBIS=1
    # MP3 is read by our libmpg123 format: JUCE's reader mis-sizes MPEG-2 frames.
    JUCE_USE_MP3AUDIOFORMAT=0
    JUCE_USE_LAME_AUDIO_FORMAT=0
    JUCE_USE_WINDOWS_MEDIA_FORMAT=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    JUCE_SILENCE_XCODE_15_LINKER_WARNING=1)

# The key mixed into every project-archive signature. Archives only verify
# with the key they were written with, so keep the default unless a build must
# not open other builds' projects. Exactly 21 printable ASCII characters.
set(KORVANI_SIGNATURE_KEY "Kv7-LpQ2xW9zT4mN8sB3r" CACHE STRING "Project-archive signature key (21 printable ASCII characters)")
string(LENGTH "${KORVANI_SIGNATURE_KEY}" korvani_signature_key_length)
if(NOT korvani_signature_key_length EQUAL 21 OR NOT KORVANI_SIGNATURE_KEY MATCHES "^[!-~]+$"
   OR KORVANI_SIGNATURE_KEY MATCHES "[\"\\]")
    message(FATAL_ERROR "KORVANI_SIGNATURE_KEY must be 21 printable ASCII characters, without spaces, quotes or backslashes")
endif()

# The vendor's web service (asked by "Check for Updates": GET <service>/api/app/version)
# and web site (its home page and "/downloads"), without a trailing "/". Only
# https: the client refuses any other scheme. Tests point the service at a
# loopback server through the environment variable KORVANI_UPDATE_SERVICE_URL.
set(KORVANI_UPDATE_SERVICE_URL "https://api.korvani.app" CACHE STRING "Base address of the update service (https)")
set(KORVANI_WEBSITE_URL "https://www.korvani.app" CACHE STRING "Base address of the web site (https)")
foreach(address IN ITEMS KORVANI_UPDATE_SERVICE_URL KORVANI_WEBSITE_URL)
    if(NOT ${address} MATCHES "^https://[^\"\\ ]+[^/\"\\ ]$")
        message(FATAL_ERROR "${address} must be an https address without quotes, spaces or a trailing /")
    endif()
endforeach()

# The main menu's "Developer" menu (grid test, developer panel, diagnostics).
# Read by the menu alone: a definition of the ui layer, so switching it
# rebuilds nothing else.
option(KORVANI_DEVELOPER_MENU "Show the Developer menu in the main menu bar" OFF)

# The warnings of our own code: JUCE's recommended set, as errors when
# KORVANI_WERROR is on (the Makefile turns it on for every tree). The layers'
# own sources get them through KORVANI_WARNING_FLAGS; the tests, the
# benchmarks and the generators link korvani_warning_flags. JUCE's module
# sources and the generated files are compiled without them.
set(KORVANI_WARNING_FLAGS "$<TARGET_PROPERTY:juce::juce_recommended_warning_flags,INTERFACE_COMPILE_OPTIONS>")
add_library(korvani_warning_flags INTERFACE)
target_link_libraries(korvani_warning_flags INTERFACE juce::juce_recommended_warning_flags)
if(KORVANI_WERROR)
    list(APPEND KORVANI_WARNING_FLAGS -Werror)
    target_compile_options(korvani_warning_flags INTERFACE -Werror)
endif()

# Where the build writes the files it generates (cmake/KorvaniResources.cmake).
set(KORVANI_GENERATED_DIR "${PROJECT_BINARY_DIR}/generated")

# korvani_juce: the JUCE modules, compiled once per build tree. It is an
# internal library: korvani_core links it PUBLIC and hands its headers and
# definitions on; the build-time generators link it alone, so that they never
# depend on the bundle they produce.

function(korvani_add_juce_library)
    add_library(korvani_juce STATIC)

    target_compile_features(korvani_juce PUBLIC cxx_std_17)
    target_compile_definitions(korvani_juce PUBLIC ${KORVANI_JUCE_DEFINITIONS})

    # The module sources are compiled here only; consumers get the module
    # headers and definitions through the two INTERFACE re-exports below.
    # JUCE's recommended configuration flags are left out: they add nothing
    # to CMake's own per-configuration flags but a second -g in Debug, which
    # came after our -g1 and undid it (cmake/KorvaniBuildSpeed.cmake).
    target_link_libraries(korvani_juce
        PRIVATE
            ${KORVANI_JUCE_MODULES}
        PUBLIC
            juce::pkgconfig_JUCE_IMG_LINUX_DEPS
            PkgConfig::KORVANI_CODECS
            ${CMAKE_DL_LIBS})

    # libcurl's headers only: JUCE opens libcurl when it first needs it, and
    # so does CurlLibrary. Linked, it and the libraries it needs would load
    # at every start.
    target_include_directories(korvani_juce SYSTEM PUBLIC
        $<TARGET_PROPERTY:juce::pkgconfig_JUCE_CURL_LINUX_DEPS,INTERFACE_INCLUDE_DIRECTORIES>)

    # The patched copy of juce_core (cmake/KorvaniJucePatch.cmake) before
    # JUCE's own modules folder, for korvani_juce and everything that links it.
    if(KORVANI_JUCE_PATCHED_MODULES)
        target_include_directories(korvani_juce BEFORE PUBLIC "${KORVANI_JUCE_PATCHED_MODULES}")
    endif()

    # JUCE's module sources are third-party code: their warnings are silenced.
    # Their debug information is line tables only (-g1), which is all a
    # backtrace or a sanitizer report needs and a quarter less compile time.
    foreach(module IN LISTS KORVANI_JUCE_MODULES)
        get_target_property(module_sources ${module} INTERFACE_SOURCES)
        if(module_sources)
            set_source_files_properties(${module_sources} TARGET_DIRECTORY korvani_juce PROPERTIES COMPILE_OPTIONS "-w;$<$<CONFIG:Debug,RelWithDebInfo>:-g1>")
        endif()
    endforeach()

    target_include_directories(korvani_juce INTERFACE
        $<TARGET_PROPERTY:korvani_juce,INCLUDE_DIRECTORIES>)
    target_compile_definitions(korvani_juce INTERFACE
        $<TARGET_PROPERTY:korvani_juce,COMPILE_DEFINITIONS>)

    set_target_properties(korvani_juce PROPERTIES POSITION_INDEPENDENT_CODE ON)
endfunction()

# One static library per layer of the program, each linking only the layers
# below it (resources -> model -> engine -> processor -> zetgui -> ui -> app);
# every folder's README names what its files may include, and a harness test
# checks it. SOURCES: our own files (our warning flags). GENERATED:
# files the build writes (embedded data, generated constants), compiled without
# them. DEPENDS: the layers and libraries below.
function(korvani_add_layer name)
    cmake_parse_arguments(ARG "" "" "SOURCES;GENERATED;DEPENDS" ${ARGN})

    add_library(${name} STATIC ${ARG_SOURCES})
    target_compile_features(${name} PUBLIC cxx_std_17)
    target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
    target_compile_options(${name} PRIVATE ${KORVANI_WARNING_FLAGS})
    korvani_build_speed(${name} UNITY)

    # The generated files are compiled apart, without our warning flags, and
    # their objects go into the layer's archive.
    if(ARG_GENERATED)
        add_library(${name}_generated OBJECT ${ARG_GENERATED})
        target_link_libraries(${name}_generated PRIVATE ${ARG_DEPENDS})
        target_include_directories(${name}_generated PRIVATE
            $<TARGET_PROPERTY:${name},INCLUDE_DIRECTORIES>)
        target_compile_definitions(${name}_generated PRIVATE
            $<TARGET_PROPERTY:${name},COMPILE_DEFINITIONS>)
        set_target_properties(${name}_generated PROPERTIES POSITION_INDEPENDENT_CODE ON)
        target_sources(${name} PRIVATE $<TARGET_OBJECTS:${name}_generated>)
    endif()

    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
endfunction()

# The program's layers and korvani_core, the umbrella the application, the
# tests and the benchmarks link. sources_root: the src/ folder.
function(korvani_add_core_library sources_root)
    cmake_parse_arguments(ARG "" "" "GENERATED" ${ARGN})

    foreach(layer IN ITEMS resources model engine processor zetgui ui app)
        file(GLOB_RECURSE layer_sources CONFIGURE_DEPENDS
            "${sources_root}/${layer}/*.cpp" "${sources_root}/${layer}/*.h")
        set(${layer}_sources ${layer_sources})
    endforeach()

    korvani_add_layer(korvani_resources SOURCES ${resources_sources} GENERATED ${ARG_GENERATED} DEPENDS korvani_juce)
    # src/ for our headers; generated/ for the headers the build writes
    # (resources/EmbeddedResources.h, resources/MaterialIconGlyphs.h).
    target_include_directories(korvani_resources PUBLIC "${sources_root}" "${KORVANI_GENERATED_DIR}")
    target_compile_definitions(korvani_resources PUBLIC
        KORVANI_PRODUCT_NAME="${KORVANI_PRODUCT_NAME}"
        KORVANI_VERSION_STRING="${PROJECT_VERSION}"
        KORVANI_SIGNATURE_KEY="${KORVANI_SIGNATURE_KEY}")

    # Self-checks register themselves through static objects that nothing
    # references; in a static library the linker would drop them. They are
    # compiled once as objects that every program linking korvani_core takes.
    set(self_check_sources "${sources_root}/model/ToolsTest.cpp")
    list(REMOVE_ITEM model_sources ${self_check_sources})

    korvani_add_layer(korvani_model SOURCES ${model_sources} DEPENDS korvani_resources)
    add_library(korvani_self_checks OBJECT ${self_check_sources})
    target_link_libraries(korvani_self_checks PRIVATE korvani_model)
    target_compile_options(korvani_self_checks PRIVATE ${KORVANI_WARNING_FLAGS})
    set_target_properties(korvani_self_checks PROPERTIES POSITION_INDEPENDENT_CODE ON)
    # Time-stretching (Rubber Band), CAF, FLAC and Ogg reading (libsndfile), MP3 decoding (libmpg123);
    # the system's libFLAC, libvorbis and libogg (KORVANI_CODECS) for the comments the tag writers
    # and AudioFileMetadata edit and read.
    korvani_add_layer(korvani_engine SOURCES ${engine_sources} DEPENDS korvani_model PkgConfig::KORVANI_AUDIO_LIBS
                      PkgConfig::KORVANI_CODECS)
    # MP3 encoding of rendered audio (LAME).
    korvani_add_layer(korvani_processor SOURCES ${processor_sources} DEPENDS korvani_engine "${KORVANI_LAME_LIBRARY}")
    target_include_directories(korvani_processor PUBLIC "${KORVANI_LAME_INCLUDE}")
    korvani_add_layer(korvani_zetgui SOURCES ${zetgui_sources} DEPENDS korvani_processor)
    korvani_add_layer(korvani_ui SOURCES ${ui_sources} DEPENDS korvani_zetgui)
    # Read by the update check and the main menu alone: PRIVATE, so that a
    # change rebuilds only this layer. The running version number is the
    # project's major version, beside KORVANI_VERSION_STRING
    # (korvani_resources), which it goes with.
    target_compile_definitions(korvani_ui PRIVATE
        KORVANI_VERSION_MAJOR=${PROJECT_VERSION_MAJOR}
        KORVANI_UPDATE_SERVICE_URL="${KORVANI_UPDATE_SERVICE_URL}"
        KORVANI_WEBSITE_URL="${KORVANI_WEBSITE_URL}"
        KORVANI_DEVELOPER_MENU=$<BOOL:${KORVANI_DEVELOPER_MENU}>)
    korvani_add_layer(korvani_app SOURCES ${app_sources} DEPENDS korvani_ui)
    # Xlib's hook on the events it queues (app/XEventQueueWatch); JUCE opens
    # the same library at run time.
    find_package(X11 REQUIRED)
    target_link_libraries(korvani_app PRIVATE X11::X11)

    # Compiled alone, outside the unity batches: the key map tables name their
    # drum types kick, snare, ... as the built-in beats name their notes; the
    # processor's and the settings mirrors' aligned tables both read through a
    # helper of their own named toInt; the default theme's builders take the
    # colour `white` that the dark buttons name at namespace scope; the three
    # themes' button tables are built by parallel helpers of the same names.
    set_source_files_properties("${sources_root}/engine/players/KeyMapData.cpp" TARGET_DIRECTORY korvani_engine
        PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    set_source_files_properties("${sources_root}/processor/SettingsMirrors.cpp" TARGET_DIRECTORY korvani_processor
        PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    # The X event queue watch includes JUCE's X headers, which come only with
    # the first include of juce_gui_basics (so not the precompiled one), and
    # Xlib's own, whose macros must reach no other file.
    set_source_files_properties("${sources_root}/app/XEventQueueWatch.cpp" TARGET_DIRECTORY korvani_app
        PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON SKIP_PRECOMPILE_HEADERS ON)
    foreach(file IN ITEMS ThemeDefault ThemeDefaultButtons ThemeDarkButtons ThemeLightButtons)
        set_source_files_properties("${sources_root}/zetgui/themes/${file}.cpp" TARGET_DIRECTORY korvani_zetgui
            PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endforeach()

    add_library(korvani_core INTERFACE)
    target_link_libraries(korvani_core INTERFACE korvani_app)
    target_sources(korvani_core INTERFACE $<TARGET_OBJECTS:korvani_self_checks>)

    if(KORVANI_SANITIZE)
        # JUCE opens these with dlopen and closes them at shut-down, after which
        # LeakSanitizer cannot name the library a leak came from. Linking them
        # keeps them loaded, so tools/lsan.supp can name the third-party leaks.
        pkg_check_modules(KORVANI_DLOPENED REQUIRED IMPORTED_TARGET
            x11 xext xcursor xinerama xrender xrandr jack)
        target_link_libraries(korvani_core INTERFACE PkgConfig::KORVANI_DLOPENED)
    endif()
endfunction()
