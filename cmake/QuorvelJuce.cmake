# How JUCE is compiled into Quorvel: once.
#
# quorvel_juce_base holds juce_core and juce_audio_basics. The engine and the preset store link
# only this library, so they build and test without any GUI or plug-in module. The plug-in's
# shared-code target (Quorvel) compiles the remaining modules and links quorvel_juce_base for the
# two base modules, so every test executable and both plug-in formats share one compiled JUCE.

# Settings every JUCE translation unit of this project sees, so that the base modules compiled in
# quorvel_juce_base and the headers read by the plug-in's own modules agree.
set(QUORVEL_JUCE_DEFINITIONS
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1)
if(QUORVEL_LOG_ASSERTIONS)
    list(APPEND QUORVEL_JUCE_DEFINITIONS JUCE_LOG_ASSERTIONS=1)
endif()

# JUCE's module targets carry their .cpp files as INTERFACE_SOURCES, which every target linking
# them compiles again. Move the two base modules' sources into quorvel_juce_base alone.
set(quorvel_base_module_sources)
foreach(module juce_core juce_audio_basics)
    get_target_property(module_sources ${module} INTERFACE_SOURCES)
    if(module_sources)
        list(APPEND quorvel_base_module_sources ${module_sources})
    endif()
    set_property(TARGET ${module} PROPERTY INTERFACE_SOURCES "")
endforeach()

add_library(quorvel_juce_base STATIC ${quorvel_base_module_sources})
target_link_libraries(quorvel_juce_base
    PUBLIC
        juce::juce_core
        juce::juce_audio_basics
        juce::juce_recommended_config_flags)
target_compile_definitions(quorvel_juce_base PUBLIC ${QUORVEL_JUCE_DEFINITIONS})
# The module sources include their own folders relative to the modules directory.
get_target_property(quorvel_juce_module_dirs juce::juce_core INTERFACE_INCLUDE_DIRECTORIES)
target_include_directories(quorvel_juce_base PRIVATE ${quorvel_juce_module_dirs})
set_target_properties(quorvel_juce_base PROPERTIES CXX_VISIBILITY_PRESET hidden
                                                   VISIBILITY_INLINES_HIDDEN ON)

# The plug-in's shared code: processor/ and editor/ add their sources to it. JUCE's plug-in client
# needs createPluginFilter, so until the processor exists the shared code is a plain static
# library with the same modules.
if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/processor/CMakeLists.txt")
    juce_add_plugin(Quorvel
        PRODUCT_NAME "Quorvel"
        COMPANY_NAME "Dravok"
        VERSION 1.2.0
        PLUGIN_MANUFACTURER_CODE Drvk
        PLUGIN_CODE Qrvl
        FORMATS VST3 Standalone
        IS_SYNTH FALSE
        NEEDS_MIDI_INPUT FALSE
        NEEDS_MIDI_OUTPUT FALSE
        IS_MIDI_EFFECT FALSE
        EDITOR_WANTS_KEYBOARD_FOCUS FALSE
        COPY_PLUGIN_AFTER_BUILD FALSE)
    include(cmake/JuceVst3Mends.cmake)
else()
    add_library(Quorvel STATIC)
endif()

target_compile_definitions(Quorvel PUBLIC ${QUORVEL_JUCE_DEFINITIONS})
# Test builds also compile JUCE's VST3 hosting into the shared code, so the console host test can
# load the built bundle as a DAW does. JUCE's VST3 wrapper allows a plug-in that also hosts: it
# then takes only the SDK's headers and leaves the SDK's sources to the hosting code. Shipped
# builds leave hosting off.
if(QUORVEL_BUILD_TESTS)
    target_compile_definitions(Quorvel PUBLIC JUCE_PLUGINHOST_VST3=1)
endif()
target_include_directories(Quorvel PUBLIC "${PROJECT_SOURCE_DIR}")
target_link_libraries(Quorvel
    PRIVATE
        juce::juce_audio_utils
        juce::juce_recommended_warning_flags
    PUBLIC
        quorvel_juce_base
        juce::juce_recommended_config_flags)
