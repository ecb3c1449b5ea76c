# AddressSanitizer (with LeakSanitizer) and UndefinedBehaviorSanitizer on every target of the
# build, JUCE and the plug-in bundles included. Nothing recovers from a report: a memory error
# or undefined behaviour stops the program, and a leak fails its exit, so the test that ran
# it fails. The test command builds this way; the installed plug-in never does.
option(QLX_SANITIZE "Build with AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer" OFF)

if(QLX_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()
