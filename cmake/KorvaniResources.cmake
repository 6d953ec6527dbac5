# The files compiled into the program and the constants made from them.
#
# Nothing here is committed that comes from elsewhere: fonts, the icon-font
# code points and the icon outlines are read from packages at build time, and
# the click, the logo and the drum kit are written by our own generators in
# tools/resources. korvani_add_resources() sets KORVANI_GENERATED_SOURCES in
# the caller's scope: the sources that go into korvani_core.

find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(korvani_install_hint "run `bash tools/install-deps.sh` (or `make deps`)")

# Finds a file a Debian package ships; a missing one stops the configuration,
# naming the package and the install command.
function(korvani_package_file var package path)
    if(NOT EXISTS "${path}")
        message(FATAL_ERROR "Missing ${path} from the Debian package ${package}: ${korvani_install_hint}, "
                            "or `apt-get install ${package}`.")
    endif()
    set(${var} "${path}" PARENT_SCOPE)
endfunction()

# The generators run at build time. Under the sanitizers they are
# instrumented too; their leaks do not matter, their errors do.
set(korvani_tool_env "${CMAKE_COMMAND}" -E env ASAN_OPTIONS=detect_leaks=0)

function(korvani_add_tool name)
    add_executable(${name} ${ARGN})
    target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${name} PRIVATE korvani_warning_flags)
endfunction()

function(korvani_add_resources)
    set(gen "${KORVANI_GENERATED_DIR}")
    set(files "${gen}/files")
    file(MAKE_DIRECTORY "${files}" "${gen}/resources")

    #---------------------------------------------------------------------------
    # Fonts: (package, path, file name in the bundle). JetBrains Mono stands in
    # for Roboto Mono and DSEG7 Classic for the digital read-out font, under the
    # file names the program knows them by.
    set(roboto /usr/share/fonts/truetype/roboto/unhinted/RobotoTTF)
    set(lato /usr/share/fonts/truetype/lato)
    set(jetbrains /usr/share/fonts/truetype/jetbrains-mono)
    set(font_table
        "fonts-roboto-unhinted|${roboto}/Roboto-Light.ttf|Roboto-Light.ttf"
        "fonts-roboto-unhinted|${roboto}/Roboto-LightItalic.ttf|Roboto-LightItalic.ttf"
        "fonts-roboto-unhinted|${roboto}/Roboto-Regular.ttf|Roboto-Regular.ttf"
        "fonts-roboto-unhinted|${roboto}/Roboto-Italic.ttf|Roboto-Italic.ttf"
        "fonts-roboto-unhinted|${roboto}/Roboto-Medium.ttf|Roboto-Medium.ttf"
        "fonts-roboto-unhinted|${roboto}/Roboto-Bold.ttf|Roboto-Bold.ttf"
        "fonts-roboto-unhinted|${roboto}/Roboto-BoldItalic.ttf|Roboto-BoldItalic.ttf"
        "fonts-material-design-icons-iconfont|/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf|MaterialIcons-Regular.ttf"
        "fonts-lato|${lato}/Lato-Bold.ttf|Lato-Bold.ttf"
        "fonts-lato|${lato}/Lato-Black.ttf|Lato-Black.ttf"
        "fonts-jetbrains-mono|${jetbrains}/JetBrainsMono-Light.ttf|RobotoMono-Light.ttf"
        "fonts-jetbrains-mono|${jetbrains}/JetBrainsMono-Regular.ttf|RobotoMono-Regular.ttf"
        "fonts-jetbrains-mono|${jetbrains}/JetBrainsMono-SemiBold.ttf|RobotoMono-SemiBold.ttf"
        "fonts-jetbrains-mono|${jetbrains}/JetBrainsMono-Bold.ttf|RobotoMono-Bold.ttf"
        "fonts-dseg|/usr/share/fonts/truetype/dseg/DSEG7Classic-BoldItalic.ttf|DIGITALDREAMFATSKEW.ttf")

    set(manifest_lines "")
    set(bundle_inputs "")

    foreach(row IN LISTS font_table)
        string(REPLACE "|" ";" fields "${row}")
        list(GET fields 0 package)
        list(GET fields 1 path)
        list(GET fields 2 name)
        korvani_package_file(found "${package}" "${path}")
        string(APPEND manifest_lines "${found}\t${name}\n")
        list(APPEND bundle_inputs "${found}")
    endforeach()

    #---------------------------------------------------------------------------
    # The JSON defaults, committed under resources/json.
    foreach(name IN ITEMS launchPad.json newBeat.json newSample.json newLoop.json lastNote.json emptyTrackData.json)
        set(path "${PROJECT_SOURCE_DIR}/resources/json/${name}")
        string(APPEND manifest_lines "${path}\t${name}\n")
        list(APPEND bundle_inputs "${path}")
    endforeach()

    #---------------------------------------------------------------------------
    # The click: LAME, found with the core library's dependencies.
    korvani_add_tool(korvani_make_click "${PROJECT_SOURCE_DIR}/tools/resources/MakeClick.cpp")
    target_include_directories(korvani_make_click PRIVATE "${KORVANI_LAME_INCLUDE}")
    target_link_libraries(korvani_make_click PRIVATE "${KORVANI_LAME_LIBRARY}")

    add_custom_command(OUTPUT "${files}/38802992.mp3"
        COMMAND ${korvani_tool_env} $<TARGET_FILE:korvani_make_click> "${files}/38802992.mp3"
        DEPENDS korvani_make_click
        COMMENT "Synthesising the metronome click"
        VERBATIM)
    string(APPEND manifest_lines "${files}/38802992.mp3\t38802992.mp3\n")
    list(APPEND bundle_inputs "${files}/38802992.mp3")

    #---------------------------------------------------------------------------
    # The logo, drawn with JUCE graphics in Roboto Medium.
    korvani_add_tool(korvani_make_logo "${PROJECT_SOURCE_DIR}/tools/resources/MakeLogo.cpp")
    target_link_libraries(korvani_make_logo PRIVATE korvani_juce)

    add_custom_command(OUTPUT "${files}/app-logo_light.png"
        COMMAND ${korvani_tool_env} $<TARGET_FILE:korvani_make_logo> "${roboto}/Roboto-Medium.ttf" "${files}/app-logo_light.png"
        DEPENDS korvani_make_logo "${roboto}/Roboto-Medium.ttf"
        COMMENT "Drawing the logo"
        VERBATIM)
    string(APPEND manifest_lines "${files}/app-logo_light.png\tapp-logo_light.png\n")
    list(APPEND bundle_inputs "${files}/app-logo_light.png")

    #---------------------------------------------------------------------------
    # The default drum kit: one Ogg Vorbis one-shot per note 35 to 81.
    set(kit_names
        s35akick01 s36ekick01 s37stick01 s38snare01 s39clap01 s40esnare01 s41lowFloorTom01
        s42closedHihat01 s43highFloorTom01 s44pedalHihat01 s45lowTom01 s46openHihat01
        s47lowMidTom01 s48hiMidTom01 s49crashCymbal01 s50hiTom01 s51rideCymbal01
        s52chineseCymbal01 s53rideBell01 s54tambourine01 s55splashCymbal01 s56cowbell01
        s57crashCymbal01 s58vibraSlap01 s59rideCymbal01 s60hiBongo01 s61lowBongo01
        s62mutedHiConga01 s63openHiConga01 s64lowConga01 s65hiTimbale01 s66loTimbale01
        s67hiAgogo01 s68loAgogo01 s69cabasa01 s70marakas01 s71shortWhistle01
        s72lognWhistle01 s73shortGuiro01 s74longGuiro01 s75claves01 s76hiWoodblock01
        s77loWoodblock01 s78mutedCuica01 s79openCuica01 s80mutedTriangle01 s81openTriangle01)
    set(kit_files "")
    foreach(name IN LISTS kit_names)
        list(APPEND kit_files "${files}/kit/${name}.ogg")
        string(APPEND manifest_lines "${files}/kit/${name}.ogg\t${name}.ogg\n")
    endforeach()
    list(APPEND bundle_inputs ${kit_files})

    korvani_add_tool(korvani_make_kit "${PROJECT_SOURCE_DIR}/tools/resources/MakeKit.cpp")
    target_link_libraries(korvani_make_kit PRIVATE korvani_juce)

    add_custom_command(OUTPUT ${kit_files}
        COMMAND ${korvani_tool_env} $<TARGET_FILE:korvani_make_kit> "${files}/kit"
        DEPENDS korvani_make_kit
        COMMENT "Synthesising the drum kit"
        VERBATIM)

    #---------------------------------------------------------------------------
    # The bundle: one array per manifest line, named by ResourceIdentifiers.
    file(WRITE "${gen}/resources.manifest.in" "${manifest_lines}")
    configure_file("${gen}/resources.manifest.in" "${gen}/resources.manifest" COPYONLY)

    list(LENGTH bundle_inputs count)
    math(EXPR last "${count} - 1")
    set(bundle_sources "")
    foreach(i RANGE ${last})
        if(i LESS 10)
            set(index "00${i}")
        elseif(i LESS 100)
            set(index "0${i}")
        else()
            set(index "${i}")
        endif()
        list(APPEND bundle_sources "${gen}/EmbeddedResources_${index}.cpp")
    endforeach()

    korvani_add_tool(korvani_embed_resources
        "${PROJECT_SOURCE_DIR}/tools/resources/EmbedResources.cpp"
        "${PROJECT_SOURCE_DIR}/src/resources/ResourceIdentifiers.cpp")
    target_link_libraries(korvani_embed_resources PRIVATE korvani_juce)

    add_custom_command(OUTPUT "${gen}/resources/EmbeddedResources.h" ${bundle_sources}
        COMMAND ${korvani_tool_env} $<TARGET_FILE:korvani_embed_resources> "${gen}/resources.manifest" "${gen}"
        DEPENDS korvani_embed_resources "${gen}/resources.manifest" ${bundle_inputs}
        COMMENT "Embedding ${count} resource files"
        VERBATIM)

    #---------------------------------------------------------------------------
    # The icon-font glyph constants, from the code-point map the font package ships.
    korvani_package_file(glyph_map fonts-material-design-icons-iconfont
        /usr/share/fonts-material-design-icons-iconfont/scss/_variables.scss)
    add_custom_command(OUTPUT "${gen}/resources/MaterialIconGlyphs.h" "${gen}/MaterialIconGlyphs.cpp"
        COMMAND Python3::Interpreter "${PROJECT_SOURCE_DIR}/tools/resources/make_glyphs.py"
                "${glyph_map}" /usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf "${gen}"
        DEPENDS "${PROJECT_SOURCE_DIR}/tools/resources/make_glyphs.py" "${glyph_map}"
                /usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf
        COMMENT "Writing the icon-font glyph constants"
        VERBATIM)

    #---------------------------------------------------------------------------
    # The icon outlines: SVGs of bootstrap-icons (Debian) and @mdi/svg (npm, the
    # committed manifest and lock file installed into the build folder), and our
    # own pictograms, all listed in tools/resources/icons/outlines.txt.
    korvani_package_file(bootstrap_icons bootstrap-icons /usr/share/bootstrap-icons/svg)
    find_program(KORVANI_NPM npm)
    if(NOT KORVANI_NPM)
        message(FATAL_ERROR "Missing npm (the Debian packages nodejs and npm): ${korvani_install_hint}, "
                            "or `apt-get install nodejs npm`.")
    endif()

    set(icon_sources "${PROJECT_SOURCE_DIR}/tools/resources/icons")
    set(npm_folder "${gen}/npm")
    set(mdi_stamp "${npm_folder}/node_modules/@mdi/svg/package.json")
    add_custom_command(OUTPUT "${mdi_stamp}"
        COMMAND "${CMAKE_COMMAND}" -E make_directory "${npm_folder}"
        COMMAND "${CMAKE_COMMAND}" -E copy "${icon_sources}/package.json" "${icon_sources}/package-lock.json" "${npm_folder}"
        COMMAND "${KORVANI_NPM}" ci --prefix "${npm_folder}" --ignore-scripts --no-audit --no-fund --prefer-offline
        COMMAND "${CMAKE_COMMAND}" -E touch "${mdi_stamp}"
        DEPENDS "${icon_sources}/package.json" "${icon_sources}/package-lock.json"
        COMMENT "Installing the icon outline sets (npm ci)"
        VERBATIM)

    add_custom_command(OUTPUT "${gen}/resources/IconOutlines.h" "${gen}/IconOutlines.cpp"
        COMMAND Python3::Interpreter "${PROJECT_SOURCE_DIR}/tools/resources/make_icons.py"
                "${icon_sources}/outlines.txt" "${bootstrap_icons}" "${npm_folder}/node_modules/@mdi/svg/svg" "${gen}"
        DEPENDS "${PROJECT_SOURCE_DIR}/tools/resources/make_icons.py" "${icon_sources}/outlines.txt" "${mdi_stamp}"
        COMMENT "Writing the icon outlines"
        VERBATIM)

    set(KORVANI_GENERATED_SOURCES
        "${gen}/resources/EmbeddedResources.h" ${bundle_sources}
        "${gen}/resources/MaterialIconGlyphs.h" "${gen}/MaterialIconGlyphs.cpp"
        "${gen}/resources/IconOutlines.h" "${gen}/IconOutlines.cpp"
        PARENT_SCOPE)
endfunction()
