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
