// How long the readers of outside bytes take on the largest inputs they accept, each made of one
// construct repeated: a plug-in state (8 MiB of XML text) and a user preset file (1 MiB of JSON).
// Each case reports its throughput (bytes_per_second); a reader that stays linear keeps every case
// within a small factor of the others.

#include "presets/JsonLimits.h"
#include "presets/UserPresets.h"
#include "processor/HalvexAudioProcessor.h"
#include "processor/StateXml.h"
#include "tests/support/StateBlock.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace
{
// Returns as many whole copies of piece as fit in bytes characters, and none for a negative count.
// For example, "<a/>" with 10 gives two copies, 8 characters long.
juce::String repeatedTo (const juce::String& piece, int bytes)
{
    return juce::String::repeatedString (piece, juce::jmax (0, bytes) / piece.length());
}

/** The largest state text of one repeated construct inside a root element. */
juce::MemoryBlock largestState (const juce::String& piece)
{
    // 64 characters are kept free for the wrapper. The opening root tag is 39 characters and the
    // closing tag is 14, so the whole text stays under the limit.
    const auto room = StateXmlLimits::maxTextBytes - 64;
    return quorvel::test::stateBlockAround ("<HalvexState presetName=\"Classic Lift\">" + repeatedTo (piece, room) + "</HalvexState>");
}

/** The largest text of one repeated attribute value. */
juce::MemoryBlock largestValue (const juce::String& piece)
{
    // The wrapper here is 25 characters before the value and 3 after it, well within the 64 kept
    // free.
    const auto room = StateXmlLimits::maxTextBytes - 64;
    return quorvel::test::stateBlockAround ("<HalvexState presetName=\"" + repeatedTo (piece, room) + "\"/>");
}

juce::MemoryBlock manyAttributes()
{
    juce::String text ("<HalvexState");
    // Each attribute gets an equal share of the limit. 16 characters of that share are set aside
    // for its space, name, index, '=' and quotes, so the largest allowed number of attributes
    // still fits.
    const auto valueBytes = StateXmlLimits::maxTextBytes / StateXmlLimits::maxAttributes - 16;

    for (int i = 0; i < StateXmlLimits::maxAttributes; ++i)
        text << " a" << i << "=\"" << juce::String::repeatedString ("v", valueBytes) << '"';

    return quorvel::test::stateBlockAround (text + "/>");
}

juce::MemoryBlock deepestNesting()
{
    // The root, depth − 1 open <a> tags and the innermost <a/> make depth + 1 levels, which equals
    // maxDepth. Half the text limit goes into that innermost value.
    const auto depth = StateXmlLimits::maxDepth - 1;
    const auto value = juce::String::repeatedString ("v", StateXmlLimits::maxTextBytes / 2 - 64);
    return quorvel::test::stateBlockAround ("<HalvexState>" + juce::String::repeatedString ("<a>", depth - 1) + "<a b=\"" + value + "\"/>"
                       + juce::String::repeatedString ("</a>", depth - 1) + "</HalvexState>");
}

void runState (benchmark::State& state, const juce::MemoryBlock& block)
{
    // As in Processor_Worst, constructing the processor needs JUCE's message manager. One
    // processor is reused, so each iteration restores state over the one the previous iteration
    // left.
    const juce::ScopedJuceInitialiser_GUI gui;
    HalvexAudioProcessor processor;

    for (auto _ : state)
        processor.setStateInformation (block.getData(), (int) block.getSize());

    // Every iteration counts the whole block, so the reported bytes_per_second covers the full
    // input each time.
    state.SetBytesProcessed (state.iterations() * (int64_t) block.getSize());
}

/** The largest user preset document of one repeated construct. */
juce::String largestJson (const juce::String& open, const juce::String& piece, const juce::String& close)
{
    // Lengths are in characters, which equal UTF-8 bytes for the ASCII pieces used here. The 8
    // spare characters keep the document below the limit after whole pieces are cut.
    const auto room = (int) JsonLimits::maxTextBytes - open.length() - close.length() - 8;
    return open + repeatedTo (piece, room) + close;
}

juce::String manyKeys()
{
    juce::MemoryOutputStream text;
    text << "{";

    // Keys k0, k1, … are added until the stream is within 32 bytes of the limit. Each entry is at
    // most a few more than 6 bytes, and the closing name member is 11 bytes, so the total stays
    // under the limit.
    for (int i = 0; text.getDataSize() < (size_t) JsonLimits::maxTextBytes - 32; ++i)
        text << "\"k" << i << "\":0,";

    text << "\"name\":\"x\"}";
    return text.toString();
}

void runUserPreset (benchmark::State& state, const juce::String& text)
{
    for (auto _ : state)
    {
        // A fresh preset on each iteration means every parse starts from the same defaults.
        UserPreset preset;
        benchmark::DoNotOptimize (parseUserPreset (text, preset));
    }

    state.SetBytesProcessed (state.iterations() * (int64_t) text.getNumBytesAsUTF8());
}

struct Case
{
    const char* name;
    std::function<void (benchmark::State&)> run;
};

// The lambda runs during static initialisation, so the cases are registered before the benchmark
// main runs them, in list order. The returned value itself is unused.
const int registered = []
{
    const Case cases[] {
        { "State_Whitespace", [] (auto& s) { runState (s, largestState (" \n")); } },
        { "State_EmptyElements", [] (auto& s) { runState (s, largestState ("<a/>")); } },
        { "State_OpenTags", [] (auto& s) { runState (s, largestState ("<a>")); } },
        { "State_ProcessingInstructions", [] (auto& s) { runState (s, largestState ("<?x?>b")); } },
        { "State_PlainValue", [] (auto& s) { runState (s, largestValue ("x")); } },
        { "State_ReferenceValue", [] (auto& s) { runState (s, largestValue ("&#10;")); } },
        { "State_NamedEntityValue", [] (auto& s) { runState (s, largestValue ("&quot;")); } },
        { "State_MostAttributes", [] (auto& s) { runState (s, manyAttributes()); } },
        { "State_DeepestNesting", [] (auto& s) { runState (s, deepestNesting()); } },
        { "UserPreset_DeepestNesting", [] (auto& s) { runUserPreset (s, largestJson (juce::String::repeatedString ("[", JsonLimits::maxNestingDepth), "0,", "0" + juce::String::repeatedString ("]", JsonLimits::maxNestingDepth))); } },
        { "UserPreset_ManyNumbers", [] (auto& s) { runUserPreset (s, largestJson ("[", "0,", "0]")); } },
        { "UserPreset_ManyObjects", [] (auto& s) { runUserPreset (s, largestJson ("[", "{},", "{}]")); } },
        { "UserPreset_ManyKeys", [] (auto& s) { runUserPreset (s, manyKeys()); } },
        { "UserPreset_LongString", [] (auto& s) { runUserPreset (s, largestJson ("{\"name\":\"", "x", "\"}")); } },
        { "UserPreset_Escapes", [] (auto& s) { runUserPreset (s, largestJson ("{\"name\":\"", "\\u00e9", "\"}")); } },
        { "UserPreset_SurrogatePairs", [] (auto& s) { runUserPreset (s, largestJson ("{\"name\":\"", "\\ud83d\\ude80", "\"}")); } },
        { "UserPreset_LongNumber", [] (auto& s) { runUserPreset (s, largestJson ("{\"pingPong\":", "9", "}")); } },
    };

    for (const auto& c : cases)
        benchmark::RegisterBenchmark (c.name, c.run)->Unit (benchmark::kMillisecond);

    return 0;
}();
} // namespace
