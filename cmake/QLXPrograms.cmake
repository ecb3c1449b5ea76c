# Test, benchmark and fuzz programs: each links the plug-in's shared code, compiles
# JUCE's headers the way it does and sees the shared test support in tests/support. JUCE's modules are linked privately
# into the shared code (linking them again would compile JUCE once more per
# program), so its include folders are passed on by hand, here only.
function(qlx_add_program name)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "SOURCES;INCLUDES;LIBRARIES")
    add_executable(${name} ${ARG_SOURCES})
    target_include_directories(${name} PRIVATE
        $<TARGET_PROPERTY:QLXCrumblix,INCLUDE_DIRECTORIES>
        "${PROJECT_SOURCE_DIR}/tests/support"
        ${ARG_INCLUDES})
    target_link_libraries(${name} PRIVATE QLXCrumblix ${ARG_LIBRARIES})

    if(QLX_WARNINGS_AS_ERRORS)
        target_compile_options(${name} PRIVATE -Werror)
    endif()
endfunction()
