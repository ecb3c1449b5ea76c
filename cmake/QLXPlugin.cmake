# The plug-in: one shared-code static library (QLXCrumblix) that the VST3, LV2
# and Standalone wrappers, the tests and the benchmarks all link.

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

file(GLOB QLX_SOURCES CONFIGURE_DEPENDS
    "${CMAKE_CURRENT_SOURCE_DIR}/processor/*.cpp"
    "${CMAKE_CURRENT_SOURCE_DIR}/processor/dsp/*.cpp"
    "${CMAKE_CURRENT_SOURCE_DIR}/panel/*.cpp"
    "${CMAKE_CURRENT_SOURCE_DIR}/editor/*.cpp")

target_sources(QLXCrumblix PRIVATE ${QLX_SOURCES})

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
target_compile_definitions(QLXCrumblix PUBLIC
    JucePlugin_LV2URI="${QLX_LV2_URI}"
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0)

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

if(QLX_LTO AND CMAKE_BUILD_TYPE STREQUAL "Release")
    target_link_libraries(QLXCrumblix PUBLIC juce::juce_recommended_lto_flags)
    # Let GCC's LTO use every core when it relinks JUCE for each format.
    target_link_options(QLXCrumblix PUBLIC $<$<CXX_COMPILER_ID:GNU>:-flto=auto>)
endif()

# Where the wrappers land in the build tree (used by the host test and the installer).
set(QLX_ARTEFACTS_DIR "${CMAKE_CURRENT_BINARY_DIR}/QLXCrumblix_artefacts/$<CONFIG>")
