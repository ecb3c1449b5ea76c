# The plug-in: one shared-code static library (QLXCrumblix) that the VST3, LV2
# and Standalone wrappers, the tests and the benchmarks all link.

include(QLXJuceOptions)

set(QLX_LV2_URI "urn:corvaneaudio:qlxcrumblix")

juce_add_plugin(QLXCrumblix
    PRODUCT_NAME "QLX Crumblix"
    COMPANY_NAME "Corvane Audio"
    BUNDLE_ID com.corvaneaudio.qlxcrumblix
    PLUGIN_MANUFACTURER_CODE Crvn
    PLUGIN_CODE Qlxc
    FORMATS VST3 LV2 Standalone
    LV2URI "${QLX_LV2_URI}"
    VST3_CATEGORIES Fx Distortion
    AU_EXPORT_PREFIX QLXCrumblixAU
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT FALSE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS TRUE
    COPY_PLUGIN_AFTER_BUILD FALSE)

# JUCE 7.0.5 writes the LV2 list parameters' scale points as normalised values under
# their plain range; put the plain item indices in every bundle it builds.
add_custom_command(TARGET QLXCrumblix_LV2 POST_BUILD
    COMMAND awk -v "out=$<TARGET_FILE_DIR:QLXCrumblix_LV2>/dsp.ttl.new"
            -f "${CMAKE_CURRENT_LIST_DIR}/lv2-list-values.awk" "$<TARGET_FILE_DIR:QLXCrumblix_LV2>/dsp.ttl"
    COMMAND "${CMAKE_COMMAND}" -E rename "$<TARGET_FILE_DIR:QLXCrumblix_LV2>/dsp.ttl.new"
            "$<TARGET_FILE_DIR:QLXCrumblix_LV2>/dsp.ttl"
    VERBATIM)

file(GLOB QLX_SOURCES CONFIGURE_DEPENDS
    "${CMAKE_CURRENT_SOURCE_DIR}/processor/*.cpp"
    "${CMAKE_CURRENT_SOURCE_DIR}/processor/dsp/*.cpp"
    "${CMAKE_CURRENT_SOURCE_DIR}/panel/*.cpp"
    "${CMAKE_CURRENT_SOURCE_DIR}/editor/*.cpp")

target_sources(QLXCrumblix PRIVATE ${QLX_SOURCES})

if(QLX_WARNINGS_AS_ERRORS)
    set_source_files_properties(${QLX_SOURCES} PROPERTIES COMPILE_OPTIONS -Werror)
endif()

target_include_directories(QLXCrumblix PUBLIC
    "${CMAKE_CURRENT_SOURCE_DIR}"
    "${CMAKE_CURRENT_SOURCE_DIR}/processor"
    "${CMAKE_CURRENT_SOURCE_DIR}/panel"
    "${CMAKE_CURRENT_SOURCE_DIR}/editor")

# Embedded artwork, when there is any.
file(GLOB QLX_RESOURCES CONFIGURE_DEPENDS
    "${CMAKE_CURRENT_SOURCE_DIR}/resources/*.png"
    "${CMAKE_CURRENT_SOURCE_DIR}/resources/*.svg")

if(QLX_RESOURCES)
    juce_add_binary_data(QLXResources SOURCES ${QLX_RESOURCES})
    set_target_properties(QLXResources PROPERTIES POSITION_INDEPENDENT_CODE TRUE)
    target_link_libraries(QLXCrumblix PRIVATE QLXResources)
endif()

# PUBLIC so that tests and benchmarks compile JUCE's headers with the same configuration.
# Debian's JUCE reads JucePlugin_LV2URI before the generated defines.
target_compile_definitions(QLXCrumblix PUBLIC
    JucePlugin_LV2URI="${QLX_LV2_URI}"
    ${QLX_JUCE_DEFINITIONS})

target_link_libraries(QLXCrumblix
    PRIVATE
        juce::juce_audio_utils
        juce::juce_audio_processors
        juce::juce_gui_extra
        juce::juce_dsp
    PUBLIC
        juce::juce_recommended_config_flags
        juce::juce_recommended_warning_flags)

# The audio path promises the same output bits everywhere; fused multiply-adds
# (the default on some targets) would change the rounding.
target_compile_options(QLXCrumblix PUBLIC $<$<CXX_COMPILER_ID:GNU,Clang>:-ffp-contract=off>)

# Link-time optimisation in Release only, decided per configuration so that
# multi-configuration generators get it right too.
if(QLX_LTO)
    target_link_libraries(QLXCrumblix PUBLIC $<$<CONFIG:Release>:juce::juce_recommended_lto_flags>)
    # Let GCC's LTO use every core when it relinks JUCE for each format.
    target_link_options(QLXCrumblix PUBLIC $<$<AND:$<CONFIG:Release>,$<CXX_COMPILER_ID:GNU>>:-flto=auto>)
endif()

# Where the wrappers land in the build tree (the host tests load them from here).
set(QLX_ARTEFACTS_DIR "${CMAKE_CURRENT_BINARY_DIR}/QLXCrumblix_artefacts/$<CONFIG>")

# `cmake --install <build> --prefix "$HOME"` puts the bundles where the user's hosts
# look: ~/.vst3 and ~/.lv2. An older copy is removed first, so no stale file survives.
function(qlx_install_bundle format bundle folder)
    install(CODE "file(REMOVE_RECURSE \"\${CMAKE_INSTALL_PREFIX}/${folder}/${bundle}\")")
    install(DIRECTORY "${QLX_ARTEFACTS_DIR}/${format}/${bundle}" DESTINATION "${folder}" USE_SOURCE_PERMISSIONS)
endfunction()

qlx_install_bundle(VST3 "QLX Crumblix.vst3" .vst3)
qlx_install_bundle(LV2 "QLX Crumblix.lv2" .lv2)
