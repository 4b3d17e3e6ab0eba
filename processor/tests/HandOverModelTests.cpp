// A seeded random check of the preset hand-over between the message thread and the audio
// thread against the rule it keeps: the later choice wins. Random runs of the message thread's
// choices, some with blocks between them and some without, are checked after every block against
// a model that knows only which preset was chosen last.

#include "processor/tests/ProcessorTestSupport.h"
#include "presets/FactoryPresets.h"
#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

using namespace quorvel::test;

namespace
{
/** What the choices so far leave, by the later-choice rule. */
struct Chosen
{
    struct User { juce::String name, genre; };

    std::optional<User> user;   // the user preset chosen since the last factory choice
    int preset = 0;             // the factory preset under it
};

/** One step of a run: what it does to the processor and what it does to the model. */
struct Step
{
    juce::String what;
    std::function<void (HalvexAudioProcessor&)> act;
    std::function<void (Chosen&)> choose;   // leaves the model as it is when empty
    bool isBlock = false;

    static Step block() { return { "block", [] (auto&) {}, {}, true }; }
};

class HandOverModel : public ::testing::Test
{
protected:
    static constexpr int blockSize = 64;

    HandOverModel()
    {
        const auto& genres = getGenreNames();

        for (int i = 0; i < 5; ++i)
        {
            auto preset = makeUserPreset ("User " + juce::String (i), -11.0f + 2.0f * (float) i);
            preset.genre = genres[i + 1];
            userPresets.push_back (preset);
        }

        // Projects on a factory preset, with and without a user preset on top.
        for (const auto& [preset, user] : std::vector<std::pair<int, int>> { { 4, 0 }, { 19, 3 }, { 11, -1 }, { 23, -1 } })
        {
            HalvexAudioProcessor source;
            source.selectPreset (preset);
            Chosen chosen;
            chosen.preset = preset;

            if (user >= 0)
            {
                auto stored = userPresets[(size_t) user];
                stored.name = "Stored " + juce::String (user);
                source.loadUserPreset (stored);
                chosen.user = Chosen::User { stored.name, stored.genre };
            }

            juce::MemoryBlock block;
            source.getStateInformation (block);
            states.push_back ({ block, chosen });
        }
    }

    /** One step, drawn with these chances in percent: a block 14, a selection 8, a host program
        change 6, a load 28, a save 10, a restored state 20, an audio set-up 10, a turn of the
        message loop 4. */
    Step randomStep (juce::Random& random) const
    {
        const int kind = random.nextInt (100);
        const int numFactoryPresets = (int) factoryPresets.size();

        if (kind < 14)
            return Step::block();

        if (kind < 22)
        {
            const int index = random.nextInt (numFactoryPresets);
            return { "selectPreset (" + juce::String (index) + ")", [index] (auto& p) { p.selectPreset (index); },
                     [index] (auto& c) { c.user.reset(); c.preset = index; } };
        }

        if (kind < 28)
        {
            const int index = random.nextInt (numFactoryPresets);
            return { "setCurrentProgram (" + juce::String (index) + ")", [index] (auto& p) { p.setCurrentProgram (index); },
                     [index] (auto& c) { c.user.reset(); c.preset = index; } };
        }

        if (kind < 56)
        {
            const auto& preset = userPresets[(size_t) random.nextInt ((int) userPresets.size())];
            return { "loadUserPreset (" + preset.name + ")", [preset] (auto& p) { p.loadUserPreset (preset); },
                     [preset] (auto& c) { c.user = Chosen::User { preset.name, preset.genre }; } };
        }

        if (kind < 66)
        {
            // The saved preset keeps the genre of what was chosen before it.
            const auto name = "Saved " + juce::String (random.nextInt (2));
            return { "saveUserPreset (" + name + ")", [name] (auto& p) { ASSERT_NE (p.saveUserPreset (name), juce::File()); },
                     [this, name] (auto& c)
                     {
                         const auto genre = c.user.has_value() ? c.user->genre : factoryPresets[(size_t) c.preset].genre;
                         c.user = Chosen::User { name, genre };
                     } };
        }

        if (kind < 86)
        {
            const auto& [block, chosen] = states[(size_t) random.nextInt ((int) states.size())];
            const auto what = "a state on preset " + juce::String (chosen.preset)
                              + (chosen.user.has_value() ? " with " + chosen.user->name : juce::String (" without a user preset"));
            return { what, [block = block] (auto& p) { p.setStateInformation (block.getData(), (int) block.getSize()); },
                     [chosen = chosen] (auto& c) { c = chosen; } };
        }

        if (kind < 96)
            return { "prepareToPlay", [] (auto& p) { prepare (p, testRate, blockSize); }, {} };

        // Long enough for the processor's timers to run.
        return { "the message loop turns", [] (auto&) { pumpMessages (12); }, {} };
    }

    /** The differences between what the processor shows and keeps and what the model holds. */
    juce::String differences (HalvexAudioProcessor& processor, const Chosen& chosen) const
    {
        const auto& factory = factoryPresets[(size_t) chosen.preset];
        const auto name = chosen.user.has_value() ? chosen.user->name : factory.name;
        const auto genre = chosen.user.has_value() ? chosen.user->genre : factory.genre;
        const auto saved = chosen.user.has_value() ? chosen.user->name : juce::String();
        juce::StringArray found;

        if (processor.isUserPresetActive() != chosen.user.has_value())
            found.add ("user preset active: " + juce::String (processor.isUserPresetActive() ? "yes" : "no"));
        if (processor.getCurrentPresetName() != name)
            found.add ("name: " + processor.getCurrentPresetName() + ", expected " + name);
        if (processor.getCurrentPresetGenre() != genre)
            found.add ("genre: " + processor.getCurrentPresetGenre() + ", expected " + genre);
        if (processor.getCurrentPresetIndex() != chosen.preset)
            found.add ("\"preset\": " + juce::String (processor.getCurrentPresetIndex()) + ", expected " + juce::String (chosen.preset));
        if (const auto stored = savedUserPresetName (processor); stored != saved)
            found.add ("saved user preset: \"" + stored + "\", expected \"" + saved + "\"");

        return found.joinIntoString ("; ");
    }

    const std::vector<Preset> factoryPresets = loadFactoryPresets();
    std::vector<UserPreset> userPresets;
    std::vector<std::pair<juce::MemoryBlock, Chosen>> states;
};

TEST_F (HandOverModel, AfterEveryBlockTheLaterChoiceHasWon)
{
    for (int seed = 1; seed <= 600; ++seed)
    {
        juce::Random random (seed);
        HalvexAudioProcessor processor;
        prepare (processor, testRate, blockSize);
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        Chosen chosen;
        juce::StringArray steps;

        const int length = 6 + random.nextInt (25);

        for (int i = 0; i <= length; ++i)
        {
            // Every run ends with a block.
            const auto step = i < length ? randomStep (random) : Step::block();
            steps.add (step.what);
            step.act (processor);

            if (step.choose)
                step.choose (chosen);

            if (! step.isBlock)
                continue;

            fillSine (buffer, 440.0, testRate, 0.3f);
            processor.processBlock (buffer, midi);

            if (const auto found = differences (processor, chosen); found.isNotEmpty())
            {
                ADD_FAILURE() << "seed " << seed << ": " << found << "\nafter: " << steps.joinIntoString (", ");
                return;
            }
        }
    }
}
} // namespace
