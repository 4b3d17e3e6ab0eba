# Two mends to JUCE 7.0.5's VST3 wrapper, which reach every host and cannot be avoided from the
# plug-in's own code. The installed JUCE stays untouched: at configure time the two files are
# copied into the build tree with the mends applied, and only the VST3 target compiles the copies.
# Each mend names the exact text it replaces; when a JUCE version no longer holds that text (a
# JUCE with the fix, say), the configure stops with a message. Drop this file's include from
# QuorvelJuce.cmake then.
#
# 1. ClientBufferMapperData::setUpInputChannels (juce_VST3Common.h) copies each input bus's
#    DynamicChannelMapping, and with it a std::vector<int>, by value: one heap allocation on the
#    audio thread in every process call. The mend reads the mapping by reference.
#
# 2. A host's program change reaches the plug-in in JuceVST3EditController::setParamNormalized on
#    the host's thread. The processor then selects the preset inside a change gesture on its
#    "preset" parameter, and the wrapper's beginGesture, paramChanged and endGesture hear of it.
#    They tell the host only when they run on JUCE's message thread; otherwise paramChanged takes
#    the caller for the audio thread and leaves the value for the next process call's output
#    changes. On Linux, JUCE's message thread inside the plug-in is a thread of its own until an
#    editor is attached to the host's run loop, so the host's own thread does not count. Hosts that
#    read output changes keep up; hosts that take their parameter values from performEdit (JUCE's
#    own hosting among them) keep showing the old preset, and may write it back. The mend: while
#    the host is inside setParamNormalized on this controller, its thread counts as the message
#    thread, so a program change from the host reaches it exactly as one from the editor does:
#    beginEdit, the controller's own value and performEdit, endEdit. When the host passes the
#    value back, the controller holds it already, so nothing echoes further. (Asking the host to
#    re-read everything with restartComponent from inside its own call deadlocks Ardour.)

# Replaces, in the text held by the variable text_var, the one place that reads `expected`.
function(_quorvel_mend text_var source expected replacement)
    set(text "${${text_var}}")
    string(FIND "${text}" "${expected}" first)
    string(FIND "${text}" "${expected}" final REVERSE)

    if(first EQUAL -1 OR NOT first EQUAL final)
        message(FATAL_ERROR "Cannot mend ${source}: this text is not there exactly once:\n${expected}\n"
                            "This JUCE differs from 7.0.5; see cmake/JuceVst3Mends.cmake.")
    endif()

    string(REPLACE "${expected}" "${replacement}" text "${text}")
    set(${text_var} "${text}" PARENT_SCOPE)
endfunction()

# Writes a file only when its content changes, so a re-configure does not rebuild the wrapper.
function(_quorvel_write_if_changed destination text)
    set(current "")
    if(EXISTS "${destination}")
        file(READ "${destination}" current)
    endif()
    if(NOT "${current}" STREQUAL "${text}")
        file(WRITE "${destination}" "${text}")
    endif()
endfunction()

get_target_property(_quorvel_juce_modules juce::juce_audio_plugin_client INTERFACE_JUCE_MODULE_PATH)
set(_quorvel_mended "${CMAKE_BINARY_DIR}/juce-vst3-mended")

# Mend 1. The wrapper includes this header as <juce_audio_processors/format_types/...>, so the
# mended copy comes first on the VST3 target's include path. JUCE's VST3 hosting (test builds
# only) includes the original by a relative path; it never uses ClientBufferMapperData.
set(_quorvel_source "${_quorvel_juce_modules}/juce_audio_processors/format_types/juce_VST3Common.h")
file(READ "${_quorvel_source}" _quorvel_text)
_quorvel_mend(_quorvel_text "${_quorvel_source}"
    [=[            const auto mapping = map[busIndex];]=]
    [=[            const auto& mapping = map[busIndex];]=])
_quorvel_write_if_changed("${_quorvel_mended}/juce_audio_processors/format_types/juce_VST3Common.h" "${_quorvel_text}")

# Mend 2.
set(_quorvel_source "${_quorvel_juce_modules}/juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp")
file(READ "${_quorvel_source}" _quorvel_text)
_quorvel_mend(_quorvel_text "${_quorvel_source}"
    [=[
    void beginGesture (Vst::ParamID vstParamId)
    {
        if (! inSetState && MessageManager::getInstance()->isThisTheMessageThread())
            beginEdit (vstParamId);
    }

    void endGesture (Vst::ParamID vstParamId)
    {
        if (! inSetState && MessageManager::getInstance()->isThisTheMessageThread())
            endEdit (vstParamId);
    }

    void paramChanged (Steinberg::int32 parameterIndex, Vst::ParamID vstParamId, double newValue)
    {
        if (inParameterChangedCallback || inSetState)
            return;

        if (MessageManager::getInstance()->isThisTheMessageThread())
]=]
    [=[
    void beginGesture (Vst::ParamID vstParamId)
    {
        if (! inSetState && isHostUiThread())
            beginEdit (vstParamId);
    }

    void endGesture (Vst::ParamID vstParamId)
    {
        if (! inSetState && isHostUiThread())
            endEdit (vstParamId);
    }

    // Quorvel's mend: the host's thread, inside its own setParamNormalized call on this
    // controller, counts as the message thread.
    bool isHostUiThread() const
    {
        return controllerInHostCall == this || MessageManager::getInstance()->isThisTheMessageThread();
    }

    tresult PLUGIN_API setParamNormalized (Vst::ParamID tag, Vst::ParamValue value) override
    {
        const ScopedValueSetter<const JuceVST3EditController*> inHostCall (controllerInHostCall, this);
        return EditController::setParamNormalized (tag, value);
    }

    void paramChanged (Steinberg::int32 parameterIndex, Vst::ParamID vstParamId, double newValue)
    {
        if (inParameterChangedCallback || inSetState)
            return;

        if (isHostUiThread())
]=])
_quorvel_mend(_quorvel_text "${_quorvel_source}"
    [=[
    //==============================================================================
    bool inSetState = false;
]=]
    [=[
    //==============================================================================
    bool inSetState = false;

    // Quorvel's mend: set on the host's thread for the time of its setParamNormalized call.
    static inline thread_local const JuceVST3EditController* controllerInHostCall = nullptr;
]=])
_quorvel_write_if_changed("${_quorvel_mended}/juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp" "${_quorvel_text}")

# The wrapper's own translation unit, now including the mended wrapper.
set(_quorvel_wrapper_unit "${_quorvel_mended}/juce_audio_plugin_client/juce_audio_plugin_client_VST3.cpp")
_quorvel_write_if_changed("${_quorvel_wrapper_unit}"
    "// JUCE's VST3 wrapper with Quorvel's mends (cmake/JuceVst3Mends.cmake).\n#include \"VST3/juce_VST3_Wrapper.cpp\"\n")

# Re-run the configure when JUCE's originals change.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    "${_quorvel_juce_modules}/juce_audio_processors/format_types/juce_VST3Common.h"
    "${_quorvel_juce_modules}/juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp")

# The VST3 target compiles JUCE's plug-in client units; the VST3 one gives way to ours.
get_target_property(_quorvel_units juce_audio_plugin_client_VST3 INTERFACE_SOURCES)
set(_quorvel_original_unit "${_quorvel_juce_modules}/juce_audio_plugin_client/juce_audio_plugin_client_VST3.cpp")
if(NOT _quorvel_original_unit IN_LIST _quorvel_units)
    message(FATAL_ERROR "JUCE's VST3 target does not compile ${_quorvel_original_unit}; see cmake/JuceVst3Mends.cmake.")
endif()
list(REMOVE_ITEM _quorvel_units "${_quorvel_original_unit}")
list(APPEND _quorvel_units "${_quorvel_wrapper_unit}")
set_property(TARGET juce_audio_plugin_client_VST3 PROPERTY INTERFACE_SOURCES ${_quorvel_units})

target_include_directories(Quorvel_VST3 BEFORE PRIVATE
    "${_quorvel_mended}"
    # The wrapper includes its neighbours as "../utility/...": from here they resolve to JUCE's.
    "${_quorvel_juce_modules}/juce_audio_plugin_client/VST3")
