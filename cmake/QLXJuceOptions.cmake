# The JUCE configuration every target that compiles JUCE shares: the plug-in's
# shared code (and through it tests and benchmarks), the plug-in host of the
# host tests and the artwork tool.
#
# Debian's JUCE forces the system FLAC and Ogg Vorbis codecs but links neither:
# Debug and non-LTO builds fail unless both are off.
set(QLX_JUCE_DEFINITIONS
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0)

# The test programs fail every test that raises a JUCE assertion: in a Debug build with tests,
# JUCE hands each assertion's line to the current logger (which a test program installs) instead
# of printing it. Without a logger, as in a plug-in, the line is printed as before; Release
# builds keep JUCE's default of no assertions at all.
if(QLX_BUILD_TESTS)
    list(APPEND QLX_JUCE_DEFINITIONS $<$<CONFIG:Debug>:JUCE_LOG_ASSERTIONS=1>)
endif()
