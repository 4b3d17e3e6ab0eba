/*
 * Unit tests for RiserEngine: ramp lengths and starting state after prepare, clamping setters,
 * process on empty or mono buffers, identical output across block sizes, the tails gate and its
 * one-time reset, preset crossfades, target computation, individual effect stages, and robustness
 * and allocation checks. The helpers below build a heap engine, fill sine buffers, compare samples
 * by bytes and feed 32-sample chunks. Most tests read and write the engine's internal fields
 * directly (ramps, filter states, noise seeds, counters), so they track its member names and the
 * order in which process updates them.
 */
#include "engine/RiserEngine.h"
#include "tests/support/AllocationGuard.h"
#include "tests/support/EngineRender.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

using quorvel::test::allFinite;
using quorvel::test::constantMacro;
using quorvel::test::fillSine;
using quorvel::test::makeAllEffectsSound;
using quorvel::test::makeNeutralSound;
using quorvel::test::renderThroughEngine;

namespace
{
// The engine is large (two sounds, a reverb); keep it off the test's stack.
std::unique_ptr<RiserEngine> makeEngine (const PresetSound& sound, float intensity,
                                         double sampleRate = 44100.0, int channels = 2)
{
    auto engine = std::make_unique<RiserEngine>();
    // Sound and intensity are set before prepare so that prepare sees them. As the set-up test
    // shows, prepare at intensity 0.001 snaps the parameter ramps to their values at that
    // intensity, while 0.0005 leaves the engine idle.
    engine->loadPresetSound (sound);
    engine->setIntensity (intensity);
    engine->prepare (sampleRate, channels);
    return engine;
}

juce::AudioBuffer<float> sineBuffer (int channels, int samples, double frequency, double sampleRate,
                                     float amplitude = 0.5f)
{
    juce::AudioBuffer<float> buffer (channels, samples);
    // Both channels get the same sine, so the input is pure mid unless a test flips one channel's
    // sign afterwards.
    fillSine (buffer, frequency, sampleRate, amplitude);
    return buffer;
}

bool samplesEqual (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b,
                   int start, int length)
{
    // Compares bit patterns with memcmp rather than float equality, so "equal" means bit-identical
    // output. The loop uses a's channel count, and both buffers must hold start + length samples
    // on each of those channels.
    for (int c = 0; c < a.getNumChannels(); ++c)
        if (std::memcmp (a.getReadPointer (c, start), b.getReadPointer (c, start),
                         sizeof (float) * static_cast<size_t> (length)) != 0)
            return false;

    return true;
}

/** Renders numChunks chunks of 32 samples of silence. */
void renderSilentChunks (RiserEngine& engine, int numChunks)
{
    // One 32-sample chunk per call, so chunk counts in the tests convert directly to samples: for
    // example, 137 chunks are 4384 samples.
    float left[32] {}, right[32] {};
    float* channels[] { left, right };

    for (int k = 0; k < numChunks; ++k)
        engine.process (channels, 2, 32);
}
} // namespace

//==================================================================================================
TEST (RiserEngineSetUp, PrepareSetsRampLengthsAndStartsByIntensity)
{
    // At 44100 Hz these are 20 ms, 30 ms, 50 ms, 10 ms and 100 ms. The 22050 Hz row shows that the
    // lengths are truncated rather than rounded: 30 ms is 661.5 samples, expected as 661, and 50
    // ms is 1102.5, expected as 1102.
    struct Case { double sampleRate; int intensitySteps, morphSteps, transportSteps, parameterSteps, silenceLimit; };
    const Case cases[] { { 44100.0, 882, 1323, 2205, 441, 4410 },
                         { 48000.0, 960, 1440, 2400, 480, 4800 },
                         { 22050.0, 441, 661, 1102, 220, 2205 } };

    // Counts getNextValue calls until the ramp stops smoothing, which gives the ramp length in
    // samples. Each target below is picked away from the ramp's starting value, because a target
    // equal to the current value would count zero steps.
    const auto stepsToReach = [] (auto& ramp, float target)
    {
        ramp.setTargetValue (target);
        int steps = 0;

        while (ramp.isSmoothing())
        {
            ramp.getNextValue();
            ++steps;
        }

        return steps;
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.sampleRate);
        auto engine = makeEngine (makeDefaultSound(), 0.0f, c.sampleRate);

        EXPECT_EQ (engine->silenceLimit, c.silenceLimit);
        EXPECT_EQ (stepsToReach (engine->smoothedIntensity, 1.0f), c.intensitySteps);
        EXPECT_EQ (stepsToReach (engine->tailsGate, 1.0f), c.intensitySteps);
        EXPECT_EQ (stepsToReach (engine->morph, 0.0f), c.morphSteps);
        EXPECT_EQ (stepsToReach (engine->transportGain, 0.0f), c.transportSteps);
        EXPECT_EQ (stepsToReach (engine->hpCutoffRamp, 1000.0f), c.parameterSteps);
        EXPECT_EQ (stepsToReach (engine->pitchSemisRamp, 3.0f), c.parameterSteps);
    }

    // The idle threshold lies between 0.0005 and 0.001. Below it the engine is idle right after
    // prepare; at 0.001 it is active and its ramps start settled on their targets instead of
    // sliding in.
    EXPECT_TRUE (makeEngine (makeDefaultSound(), 0.0005f)->isIdle());

    auto active = makeEngine (makeDefaultSound(), 0.001f);
    EXPECT_FALSE (active->isIdle());
    EXPECT_FALSE (active->hpCutoffRamp.isSmoothing());
    EXPECT_FALSE (active->reverbMixRamp.isSmoothing());
    EXPECT_NEAR (active->hpCutoffRamp.getCurrentValue(), makeDefaultSound()[MacroSlot::hpCutoff].evaluate (0.001f), 1e-3f);

    // The channel count is limited to the range 1 to 2: 6 is stored as 2, and 0 as 1.
    EXPECT_EQ (makeEngine (makeDefaultSound(), 0.5f, 44100.0, 6)->numChannels, 2);
    EXPECT_EQ (makeEngine (makeDefaultSound(), 0.5f, 44100.0, 0)->numChannels, 1);
}

TEST (RiserEngineSetUp, SettersLimitTheirValues)
{
    RiserEngine engine;

    struct TempoCase { double given, stored; };
    for (const auto& c : { TempoCase { 0.0, 120.0 }, TempoCase { std::nan (""), 120.0 }, TempoCase { -120.0, 120.0 },
                           TempoCase { 500.0, 300.0 }, TempoCase { 10.0, 30.0 }, TempoCase { 128.0, 128.0 } })
    {
        // bpm is reset to 120 before each call, so the 0, NaN and negative cases only show that
        // such tempos leave 120 in place. They cannot tell a default apart from keeping the
        // previous value. Finite tempos are limited to 30 to 300: 500 becomes 300 and 10 becomes
        // 30.
        engine.bpm = 120.0;
        engine.setTempo (c.given);
        EXPECT_EQ (engine.bpm, c.stored) << c.given;
    }

    engine.setIntensity (1.5f);
    EXPECT_EQ (engine.intensity, 1.0f);
    engine.setIntensity (-0.2f);
    EXPECT_EQ (engine.intensity, 0.0f);

    // Amounts are limited to 0 to 1.5: 2.0 becomes 1.5 and -0.5 becomes 0, while 0.7 is kept.
    // Which array entry each EffectId reads depends on the enum's order.
    const float amounts[9] { 2.0f, -0.5f, 0.7f, 1.0f, 1.5f, 0.0f, 1.2f, 3.0f, 0.1f };
    engine.setAmounts (amounts);
    EXPECT_EQ (engine.amounts[EffectId::Filter], 1.5f);
    EXPECT_EQ (engine.amounts[EffectId::Eq], 0.0f);
    EXPECT_EQ (engine.amounts[EffectId::Delay], 0.7f);
    EXPECT_EQ (engine.amounts[EffectId::Drive], 1.5f);

    // A position flagged as invalid is ignored, and so is a non-finite one even when flagged
    // valid. Only the finite, flagged 8.0 replaces the 3.0.
    engine.songPositionBeats = 3.0;
    engine.setSongPosition (8.0, false);
    engine.setSongPosition (std::numeric_limits<double>::infinity(), true);
    EXPECT_EQ (engine.songPositionBeats, 3.0);
    engine.setSongPosition (8.0, true);
    EXPECT_EQ (engine.songPositionBeats, 8.0);
}

//==================================================================================================
TEST (RiserEngineProcess, EmptyOrMissingBuffersChangeNothing)
{
    auto engine = makeEngine (makeAllEffectsSound(), 0.8f);
    auto buffer = sineBuffer (2, 64, 440.0, 44100.0);
    const auto original = buffer;
    // A null first channel pointer is treated like a missing buffer, even though the second
    // pointer is valid.
    float* noChannels[] { nullptr, buffer.getWritePointer (1) };

    // The four calls cover zero samples, zero channels, a null array and a null first channel.
    // None of them may write samples or advance the song position.
    engine->process (buffer.getArrayOfWritePointers(), 2, 0);
    engine->process (buffer.getArrayOfWritePointers(), 0, 64);
    engine->process (nullptr, 2, 64);
    engine->process (noChannels, 2, 64);

    EXPECT_EQ (engine->songPositionBeats, 0.0);
    EXPECT_TRUE (samplesEqual (buffer, original, 0, 64));
}

TEST (RiserEngineProcess, MonoRendersTheFirstChannelOnly)
{
    // A null second channel and a channel count of 1 both render mono on the first channel, and
    // only its filter states and noise generator move.
    struct Case { const char* name; bool nullRight; int channelCount; };
    // Holds the first case's left channel so that the second case can be compared with it byte for
    // byte.
    juce::AudioBuffer<float> firstLeft;

    for (const auto& c : { Case { "null second channel", true, 2 }, Case { "channel count 1", false, 1 } })
    {
        SCOPED_TRACE (c.name);
        auto engine = makeEngine (makeAllEffectsSound(), 0.8f);
        auto buffer = sineBuffer (2, 700, 440.0, 44100.0);
        const auto original = buffer;

        // Both cases use the same 70-sample blocks, so any difference in the left output comes
        // from how mono is chosen, not from block layout.
        for (int start = 0; start < 700; start += 70)
        {
            float* channels[] { buffer.getWritePointer (0, start), c.nullRight ? nullptr : buffer.getWritePointer (1, start) };
            engine->process (channels, c.channelCount, 70);
        }

        EXPECT_NE (std::memcmp (buffer.getReadPointer (0), original.getReadPointer (0), 700 * sizeof (float)), 0);
        EXPECT_EQ (std::memcmp (buffer.getReadPointer (1), original.getReadPointer (1), 700 * sizeof (float)), 0);
        EXPECT_TRUE (allFinite (buffer));
        // The right channel's filter and shelf states and the width filter state stay at zero. The
        // second noise seed keeps its starting value while the first one moves, which shows that
        // only the first channel's generator ran.
        EXPECT_EQ (engine->highPassState[0][1].ic1eq, 0.0f);
        EXPECT_EQ (engine->shelfState[0][1].ic2eq, 0.0f);
        EXPECT_EQ (engine->widthState.ic1eq, 0.0f);
        EXPECT_NE (engine->noiseSeeds[0], 0x9e3779b9u);
        EXPECT_EQ (engine->noiseSeeds[1], 0x7f4a7c15u);
        // At the default 120 BPM, 700 samples advance 700 × 2 / 44100 ≈ 0.031746 beats.
        EXPECT_NEAR (engine->songPositionBeats, 700 * 120.0 / 60.0 / 44100.0, 1e-12);

        if (firstLeft.getNumSamples() == 0)
            firstLeft.makeCopyOf (buffer);
        else
            EXPECT_EQ (std::memcmp (buffer.getReadPointer (0), firstLeft.getReadPointer (0), 700 * sizeof (float)), 0);
    }
}

TEST (RiserEngineProcess, BlockSizeAndEngineInstanceDoNotChangeTheOutput)
{
    // Chunks start at every multiple of 32, so any block size that is a multiple of 32 renders the
    // same chunks; a second engine prepared alike renders the same noise and the same output.
    const auto render = [] (int blockSize)
    {
        // A fresh engine for each block size, so the noise seeds start the same in every render.
        // Intensity moves from 0.7 to 0.9 after prepare, so the compared output includes a ramp in
        // progress.
        auto engine = makeEngine (makeAllEffectsSound(), 0.7f, 48000.0);
        engine->setTempo (128.0);
        engine->setSongPosition (0.0, true);
        auto buffer = sineBuffer (2, 4096, 220.0, 48000.0);
        engine->setIntensity (0.9f);
        renderThroughEngine (*engine, buffer, blockSize);
        return buffer;
    };

    const auto reference = render (4096);
    EXPECT_TRUE (allFinite (reference));

    // 32, 96, 512 and 4096 are all multiples of 32, so each one cuts the 4096 samples into the
    // same 32-sample chunks.
    for (int blockSize : { 4096, 32, 512, 96 })
    {
        SCOPED_TRACE (blockSize);
        EXPECT_TRUE (samplesEqual (render (blockSize), reference, 0, 4096));
    }
}

//==================================================================================================
TEST (RiserEngineTailsGate, BypassIsBitIdenticalAndResetsOnce)
{
    auto engine = makeEngine (makeAllEffectsSound(), 1.0f);
    auto loud = sineBuffer (2, 4410, 330.0, 44100.0);
    renderThroughEngine (*engine, loud);
    // While the engine is sounding, no reset has happened.
    EXPECT_FALSE (engine->resetDone);

    // The drop to zero must finish within 2048 samples. Reaching idle clears the delay's fill
    // count and the filter states through the reset.
    engine->setIntensity (0.0f);
    auto closing = sineBuffer (2, 2048, 330.0, 44100.0);
    renderThroughEngine (*engine, closing);
    ASSERT_TRUE (engine->isIdle());
    EXPECT_TRUE (engine->resetDone);
    EXPECT_EQ (engine->tempoDelay.filled, 0);
    EXPECT_EQ (engine->highPassState[0][0].ic1eq, 0.0f);

    // A later bypassed chunk must not reset again: a marker left in the delay stays.
    engine->tempoDelay.filled = 7;
    // The song position keeps advancing while bypassed, at 2 beats per second at 120 BPM.
    const double beatsBefore = engine->songPositionBeats;
    auto bypassed = sineBuffer (2, 1000, 330.0, 44100.0);
    const auto original = bypassed;
    renderThroughEngine (*engine, bypassed);

    // Bypassed output must equal the input bit for bit, and the planted fill count of 7 shows that
    // no second reset ran.
    EXPECT_TRUE (samplesEqual (bypassed, original, 0, 1000));
    EXPECT_EQ (engine->tempoDelay.filled, 7);
    EXPECT_NEAR (engine->songPositionBeats - beatsBefore, 1000 * 120.0 / 60.0 / 44100.0, 1e-12);
}

TEST (RiserEngineTailsGate, DropWithoutTailsIsExactlyDryAfterTwentyMilliseconds)
{
    auto engine = makeEngine (makeDefaultSound(), 1.0f);
    // With tails off, the drop does not wait for the silence count.
    engine->tailsRing = false;
    auto warmUp = sineBuffer (2, 8192, 440.0, 44100.0);
    renderThroughEngine (*engine, warmUp);

    engine->setIntensity (0.0f);
    auto buffer = sineBuffer (2, 4096, 440.0, 44100.0);
    const auto original = buffer;
    renderThroughEngine (*engine, buffer);

    // The intensity fade lasts 882 samples, which is 20 ms at 44100 Hz. Samples 850 to 881 still
    // carry the effect, and from 882 on the output is exactly the dry input.
    EXPECT_FALSE (samplesEqual (buffer, original, 850, 32));
    EXPECT_TRUE (samplesEqual (buffer, original, 882, 4096 - 882));
    EXPECT_TRUE (engine->isIdle());
}

TEST (RiserEngineTailsGate, TailsHoldFeedbackAndSizeUntilSilenceIsCounted)
{
    // No sends: the delay and reverb returns are silent from the drop on.
    PresetSound sound = makeNeutralSound();
    // At intensity 1 these macros evaluate to their second value, so feedback settles at 0.8 and
    // size at 0.9.
    sound[MacroSlot::delayFeedback] = { 0.1f, 0.8f, MacroShape::Linear, 0.0f, 1.0f, 0.0f };
    sound[MacroSlot::reverbSize] = { 0.2f, 0.9f, MacroShape::Linear, 0.0f, 1.0f, 0.0f };

    auto engine = makeEngine (sound, 1.0f);
    engine->tailsRing = true;
    // 40 chunks, or 1280 samples, let the feedback and size ramps settle at full intensity.
    renderSilentChunks (*engine, 40);
    const float heldFeedback = engine->delayFeedbackRamp.getTargetValue();
    const float heldSize = engine->reverbSizeRamp.getTargetValue();
    EXPECT_FLOAT_EQ (heldFeedback, 0.8f);

    engine->setIntensity (0.0f);
    // 137 chunks are 4384 samples, past the 882-sample fade but under the 4410-sample silence
    // limit. While ringing out, the feedback and size targets stay at their full-intensity values
    // instead of following intensity down. Every chunk since the drop counted as silent.
    renderSilentChunks (*engine, 137);
    EXPECT_TRUE (engine->ringingOut);
    EXPECT_EQ (engine->delayFeedbackRamp.getTargetValue(), heldFeedback);
    EXPECT_EQ (engine->reverbSizeRamp.getTargetValue(), heldSize);
    EXPECT_LT (engine->smoothedIntensity.getCurrentValue(), 0.001f);
    EXPECT_EQ (engine->silentSamples, 137 * 32);

    // One loud chunk restarts the count.
    engine->tempoDelay.peak = 0.5f;
    renderSilentChunks (*engine, 1);
    EXPECT_EQ (engine->silentSamples, 0);

    // 138 chunks are 4416 samples, already over the 4410 limit, yet the gate target is still open.
    // It only starts closing on the chunk that follows.
    renderSilentChunks (*engine, 138);
    EXPECT_EQ (engine->silentSamples, 4416);
    EXPECT_EQ (engine->tailsGate.getTargetValue(), 1.0f);
    EXPECT_FALSE (engine->tailsGate.isSmoothing());

    renderSilentChunks (*engine, 1);
    EXPECT_EQ (engine->tailsGate.getTargetValue(), 0.0f);
    EXPECT_TRUE (engine->tailsGate.isSmoothing());

    // 882 samples of closing, then the first bypassed chunk resets.
    renderSilentChunks (*engine, 28);
    EXPECT_TRUE (engine->isIdle());
    renderSilentChunks (*engine, 1);
    EXPECT_FALSE (engine->ringingOut);
    EXPECT_TRUE (engine->resetDone);
}

//==================================================================================================
TEST (RiserEngineCrossfade, LoadPresetSoundFollowsTheMorphPosition)
{
    // The sounds differ only in pingPong, which marks which of them ended up in fromSound and
    // toSound.
    const auto soundWith = [] (float pingPong)
    {
        PresetSound sound = makeDefaultSound();
        sound.pingPong = pingPong;
        return sound;
    };
    const PresetSound a = soundWith (0.1f), b = soundWith (0.2f), c = soundWith (0.3f);

    struct Case { const char* name; bool sounding; float morphBeforeSecond; float expectedFrom; };
    // An idle engine takes a new sound at once, with morph at 1 and no crossfade. A sounding
    // engine restarts morph from 0. It keeps the old start if the running crossfade is below half
    // way; at 0.5 or more, the previous target becomes the new start.
    const Case cases[] { { "idle takes the sound at once", false, 1.0f, 0.3f },
                         { "settled: the old sound becomes the start", true, 1.0f, 0.2f },
                         { "half way: the half-reached sound becomes the start", true, 0.5f, 0.2f },
                         { "below half way: the start is kept", true, 0.49f, 0.1f } };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.name);
        auto engine = makeEngine (a, testCase.sounding ? 0.6f : 0.0f);
        engine->loadPresetSound (b);

        // Place the first crossfade at the position under test.
        engine->morph.setCurrentAndTargetValue (testCase.morphBeforeSecond);
        if (testCase.morphBeforeSecond < 1.0f)
            engine->morph.setTargetValue (1.0f);

        engine->loadPresetSound (c);

        EXPECT_EQ (engine->toSound.pingPong, 0.3f);
        EXPECT_EQ (engine->fromSound.pingPong, testCase.expectedFrom);
        EXPECT_EQ (engine->morph.getCurrentValue(), testCase.sounding ? 0.0f : 1.0f);
        EXPECT_EQ (engine->morph.isSmoothing(), testCase.sounding);
    }
}

TEST (RiserEngineCrossfade, TwoLoadsTenMillisecondsApartKeepTheFirstStart)
{
    PresetSound a = makeDefaultSound(), b = a, c = a;
    a.pingPong = 0.1f;
    b.pingPong = 0.2f;
    c.pingPong = 0.3f;

    auto engine = makeEngine (a, 0.6f);
    engine->loadPresetSound (b);
    // 448 of the 1323 morph samples is about 0.34, below the 0.5 switch point.
    renderSilentChunks (*engine, 14);   // 448 samples: the morph is about a third of the way
    EXPECT_LT (engine->morph.getCurrentValue(), 0.5f);

    engine->loadPresetSound (c);
    // Because the first crossfade was under half way, the second load keeps sound a as its start.
    EXPECT_EQ (engine->fromSound.pingPong, 0.1f);

    // The blended ping-pong target walks from the first sound to the last over 30 ms.
    renderSilentChunks (*engine, 1);
    // After the reload, morph restarts from 0 between 0.1 and 0.3. One 32-sample chunk moves it to
    // 32/1323, so the blended target is 0.1 + 0.2 × 32/1323 ≈ 0.10484.
    EXPECT_NEAR (engine->pingPongRamp.getTargetValue(), 0.1f + 0.2f * 32.0f / 1323.0f, 1e-5f);
    // 43 chunks in total are 1376 samples, past 1323, so morph has reached 1 and the target is
    // exactly c's 0.3.
    renderSilentChunks (*engine, 42);
    EXPECT_FLOAT_EQ (engine->pingPongRamp.getTargetValue(), 0.3f);
}

//==================================================================================================
TEST (RiserEngineTargets, CutoffScalesGeometricallyByTheFilterAmount)
{
    struct Case { float amount; float macroMin, macroMax; float expectedHz; };
    // Cutoff = min × (max/min)^amount. Amount 0.5 gives the geometric mean √(20 × 1200) ≈ 154.919,
    // and 1.5 gives 20 × 60^1.5 ≈ 9295.16. A 0 to 0 macro lands on 10 Hz. A 30000 Hz maximum is
    // capped at 19845 Hz, which equals 0.45 × 44100.
    const Case cases[] { { 1.0f, 20.0f, 1200.0f, 1200.0f },
                         { 0.5f, 20.0f, 1200.0f, 154.919f },
                         { 1.5f, 20.0f, 1200.0f, 9295.16f },
                         { 0.0f, 20.0f, 1200.0f, 20.0f },
                         { 1.0f, 0.0f, 0.0f, 10.0f },
                         { 1.0f, 20.0f, 30000.0f, 19845.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "amount " << c.amount << ", max " << c.macroMax);
        PresetSound sound = makeDefaultSound();
        sound[MacroSlot::hpCutoff] = { c.macroMin, c.macroMax, MacroShape::Exponential, 0.0f, 1.0f, 0.0f };

        auto engine = makeEngine (sound, 0.0f);
        engine->amounts[EffectId::Filter] = c.amount;
        // Intensity 1 and morph 1 evaluate each macro at its upper end and take it from toSound
        // only.
        engine->computeTargets (1.0f, 1.0f);
        EXPECT_NEAR (engine->hpCutoffRamp.getTargetValue(), c.expectedHz, c.expectedHz * 1e-4f);
    }
}

TEST (RiserEngineTargets, OutputGainAndStutterRate)
{
    struct Case { bool volumeRide; float gainDb; float fromRate, toRate, morph; float expectedGain; int expectedRate; };
    // Gain is 1 whenever volumeRide is off. Otherwise the dB value is limited to −12 to +6: 9 dB
    // gives 10^(6/20) ≈ 1.99526, and −20 dB gives 10^(−12/20) ≈ 0.25119. The rate index is the
    // blended rate rounded and limited to 0 to 3: 1.4 gives 1, 2.5 gives 3, 3.6 gives 3, −0.5
    // gives 0. It blends the from and to sounds by morph, so 2 and 3 at morph 0.5 give 2.5, which
    // becomes 3.
    const Case cases[] { { false, 2.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0 },
                         { true, 2.0f, 0.0f, 1.4f, 1.0f, 1.2589254f, 1 },
                         { true, 9.0f, 0.0f, 2.5f, 1.0f, 1.9952623f, 3 },
                         { true, -20.0f, 0.0f, 3.6f, 1.0f, 0.25118864f, 3 },
                         { true, 0.0f, 2.0f, 3.0f, 0.5f, 1.0f, 3 },
                         { true, 0.0f, 0.0f, -0.5f, 1.0f, 1.0f, 0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "gain " << c.gainDb << " dB, rate " << c.fromRate << " -> " << c.toRate);
        PresetSound from = makeDefaultSound(), to = from;
        from[MacroSlot::outputGain] = to[MacroSlot::outputGain] = constantMacro (c.gainDb);
        from[MacroSlot::stutterRate] = constantMacro (c.fromRate);
        to[MacroSlot::stutterRate] = constantMacro (c.toRate);

        auto engine = makeEngine (from, 0.5f);
        engine->volumeRide = c.volumeRide;
        // Writing toSound directly skips loadPresetSound, so no crossfade starts and fromSound
        // stays as the prepared sound.
        engine->toSound = to;
        engine->computeTargets (0.5f, c.morph);

        EXPECT_NEAR (engine->outputGainRamp.getTargetValue(), c.expectedGain, 1e-5f);
        EXPECT_EQ (engine->stutterRateIndex, c.expectedRate);
    }
}

TEST (RiserEngineTargets, NonFiniteValuesTakeTheLowerBound)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    PresetSound sound = makeDefaultSound();
    sound[MacroSlot::hpResonance] = constantMacro (nan);
    sound[MacroSlot::lowShelfGain] = constantMacro (nan);
    sound[MacroSlot::delayFeedback] = constantMacro (inf);
    sound[MacroSlot::reverbSize] = constantMacro (nan);
    sound[MacroSlot::pitchSemis] = constantMacro (-inf);
    sound[MacroSlot::stereoWidth] = constantMacro (nan);
    sound[MacroSlot::stutterRate] = constantMacro (nan);

    auto engine = makeEngine (sound, 0.7f);
    // A NaN effect amount is used too; the delay mix target must come out as 0.
    engine->amounts[EffectId::Delay] = nan;
    engine->computeTargets (0.7f, 1.0f);

    // Each NaN or infinite value falls to the lower end of its parameter's range, including +inf
    // feedback, which gives 0 rather than the top. The stutter rate index gives 0.
    EXPECT_EQ (engine->hpResonanceRamp.getTargetValue(), 0.5f);
    EXPECT_EQ (engine->lowShelfGainRamp.getTargetValue(), -24.0f);
    EXPECT_EQ (engine->delayFeedbackRamp.getTargetValue(), 0.0f);
    EXPECT_EQ (engine->delayMixRamp.getTargetValue(), 0.0f);
    EXPECT_EQ (engine->reverbSizeRamp.getTargetValue(), 0.0f);
    EXPECT_EQ (engine->pitchSemisRamp.getTargetValue(), -12.0f);
    EXPECT_EQ (engine->stereoWidthRamp.getTargetValue(), 0.0f);
    EXPECT_EQ (engine->stutterRateIndex, 0);

    auto buffer = sineBuffer (2, 2048, 440.0, 44100.0);
    // After such targets the rendered audio must still contain no NaN or infinity.
    renderThroughEngine (*engine, buffer);
    EXPECT_TRUE (allFinite (buffer));
}

//==================================================================================================
TEST (RiserEngineEffects, StutterGatesTheSecondPartOfEveryHalfBeat)
{
    constexpr double fs = 48000.0;
    PresetSound sound = makeNeutralSound();
    sound[MacroSlot::stutterDepth] = constantMacro (1.0f);
    sound[MacroSlot::stutterRate] = constantMacro (1.0f);

    auto engine = makeEngine (sound, 1.0f, fs);
    engine->volumeRide = false;
    engine->setTempo (120.0);
    engine->setSongPosition (0.0, true);

    // Rate index 1 stutters on half beats. At 120 BPM a half beat is 0.25 s, which is 12000
    // samples at 48 kHz.
    constexpr int halfBeat = 12000;   // 0.25 s at 120 BPM
    auto buffer = sineBuffer (2, 4 * halfBeat, 1000.0, fs);
    renderThroughEngine (*engine, buffer);

    // RMS over a 48-sample (1 ms) window starting at the given time. An open gate passes the 0.5
    // sine at 0.5/√2 ≈ 0.354.
    const auto level = [&buffer] (double seconds) { return buffer.getRMSLevel (0, static_cast<int> (seconds * fs), 48); };
    const float open = 0.5f / std::sqrt (2.0f);

    for (int k = 1; k < 4; ++k)
    {
        SCOPED_TRACE (k);
        const double start = k * 0.25;
        EXPECT_NEAR (level (start + 0.01), open, 0.02f);
        EXPECT_NEAR (level (start + 0.13), open, 0.02f);
        // The gate stays open for the first 0.1375 s of each half beat (55 %). 12 ms after that
        // the level is near zero, and by 0.24 s it is below 0.001.
        EXPECT_LT (level (start + 0.1375 + 0.012), 0.01f);
        EXPECT_LT (level (start + 0.24), 0.001f);
    }

    // The gate closes 0.1375 s into the half beat: 6600 samples, then a 1.5 ms slew.
    const float* data = buffer.getReadPointer (0, halfBeat + 6500);
    float before = 0.0f, after = 0.0f;
    for (int i = 0; i < 96; ++i) before = std::max (before, std::abs (data[i]));
    for (int i = 100 + 144; i < 100 + 240; ++i) after = std::max (after, std::abs (data[i]));
    EXPECT_GT (before, 0.45f);
    EXPECT_LT (after, 0.2f);
}

TEST (RiserEngineEffects, SoftClipCurve)
{
    struct Case { float in, out; };
    // The curve is odd-symmetric. It is linear at least up to 0.86944574, and saturates to 0.95392
    // at 1 and 0.96605 at 2. A 1e-16 input only has to be within 1e-5 of zero.
    for (const auto& c : { Case { 0.5f, 0.5f }, Case { 1.0f, 0.95392f }, Case { 2.0f, 0.96605f },
                           Case { -1.0f, -0.95392f }, Case { 0.86944574f, 0.86944574f }, Case { 1.0e-16f, 0.0f } })
        EXPECT_NEAR (RiserEngine::softClip (c.in), c.out, 1e-5f) << c.in;

    // Every input, even −1e30, stays at or below the ceiling of 0.96605086 in magnitude.
    for (float x : { 10.0f, 1000.0f, -1.0e30f })
        EXPECT_LE (std::abs (RiserEngine::softClip (x)), 0.96605086f) << x;
}

TEST (RiserEngineEffects, DriveFactors)
{
    struct Case { float drive, preGain, normalise, mix; };
    // The pre-gain is 10^(18·drive/20): 18 dB at drive 1 and 9 dB at drive 0.5. The normalise
    // factor matches 0.5/tanh(0.5·preGain), for example 0.5/tanh(3.97) ≈ 0.50036. The mix is 0,
    // 0.75 and 1 at drives 0, 0.5 and 1.
    for (const auto& c : { Case { 1.0f, 7.943282f, 0.50036f, 1.0f }, Case { 0.5f, 2.818383f, 0.56349f, 0.75f },
                           Case { 0.0f, 1.0f, 0.5f / std::tanh (0.5f), 0.0f } })
    {
        SCOPED_TRACE (c.drive);
        PresetSound sound = makeNeutralSound();
        sound[MacroSlot::driveAmount] = constantMacro (c.drive);
        auto engine = makeEngine (sound, 1.0f);
        // The drive factors are only computed during processing, so one chunk is needed before
        // they can be read.
        renderSilentChunks (*engine, 1);

        EXPECT_NEAR (engine->drivePreGain, c.preGain, 1e-4f);
        EXPECT_NEAR (engine->driveNormalise, c.normalise, 1e-5f);
        EXPECT_EQ (engine->driveMix, c.mix);
    }
}

TEST (RiserEngineEffects, WidthScalesTheSideAboveOneFiftyHertz)
{
    constexpr double fs = 48000.0;
    constexpr int length = 48000;
    constexpr int settled = 24000;

    // Output side level for a pure side input at one frequency.
    const auto sideLevel = [] (float width, double frequency)
    {
        PresetSound sound = makeNeutralSound();
        sound[MacroSlot::stereoWidth] = constantMacro (width);
        auto engine = makeEngine (sound, 1.0f, fs);
        engine->volumeRide = false;

        auto buffer = sineBuffer (2, length, frequency, fs, 0.25f);
        buffer.applyGain (1, 0, length, -1.0f);
        renderThroughEngine (*engine, buffer);

        juce::AudioBuffer<float> side (1, length);
        side.copyFrom (0, 0, buffer, 0, 0, length);
        side.addFrom (0, 0, buffer, 1, 0, length, -1.0f);
        return side.getRMSLevel (0, settled, length - settled) * 0.5f;
    };

    struct Case { float width; double frequency; float minRatio, maxRatio; };
    const Case cases[] { { 0.0f, 1000.0f, 0.0f, 0.05f },   // only the side below 150 Hz is left
                         { 0.0f, 20.0f, 0.95f, 1.05f },
                         { 2.0f, 1000.0f, 1.9f, 2.15f },   // the rest is doubled
                         { 2.0f, 20.0f, 0.0f, 0.5f } };    // the low side is taken out

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "width " << c.width << " at " << c.frequency << " Hz");
        // Each width is measured against width 1 at the same frequency, so the filtering common to
        // both cancels out. Side content below 150 Hz is kept at width 0 and reduced at width 2.
        const float ratio = sideLevel (c.width, c.frequency) / sideLevel (1.0f, c.frequency);
        EXPECT_GE (ratio, c.minRatio);
        EXPECT_LE (ratio, c.maxRatio);
    }

    // The mid signal passes the width stage untouched at every width, and width 1 keeps the side.
    const auto render = [] (float width, float rightSign)
    {
        PresetSound sound = makeNeutralSound();
        sound[MacroSlot::stereoWidth] = constantMacro (width);
        auto engine = makeEngine (sound, 1.0f, fs);
        auto buffer = sineBuffer (2, 4096, 440.0, fs, 0.25f);
        buffer.applyGain (1, 0, 4096, rightSign);
        renderThroughEngine (*engine, buffer);
        return buffer;
    };

    const auto mid = render (1.0f, 1.0f);
    // With identical channels there is no side, so widths 0, 1 and 2 must give byte-identical
    // output.
    EXPECT_TRUE (samplesEqual (render (0.0f, 1.0f), mid, 0, 4096));
    EXPECT_TRUE (samplesEqual (render (2.0f, 1.0f), mid, 0, 4096));

    // At width 1 a pure side input keeps its level of 0.25/√2 on both channels.
    const auto side = render (1.0f, -1.0f);
    EXPECT_NEAR (side.getRMSLevel (0, 2048, 2048), 0.25f / std::sqrt (2.0f), 0.005f);
    EXPECT_NEAR (side.getRMSLevel (1, 2048, 2048), 0.25f / std::sqrt (2.0f), 0.005f);
}

TEST (RiserEngineEffects, NoiseFallsSilentWhenTheTransportStops)
{
    constexpr double fs = 48000.0;
    PresetSound sound = makeNeutralSound();
    sound[MacroSlot::noiseLevel] = constantMacro (0.5f);

    auto engine = makeEngine (sound, 1.0f, fs);
    // Silent input, so everything measured here is the added noise.
    juce::AudioBuffer<float> running (2, 4800);
    running.clear();
    renderThroughEngine (*engine, running);
    EXPECT_GT (running.getRMSLevel (0, 2400, 2400), 0.01f);
    EXPECT_GT (running.getRMSLevel (1, 2400, 2400), 0.01f);

    engine->setTransportRunning (false);
    const auto seedBefore = engine->noiseSeeds[0];
    juce::AudioBuffer<float> stopped (2, 4800);
    stopped.clear();
    renderThroughEngine (*engine, stopped);

    // The transport gain fades over 50 ms, which is 2400 samples at 48 kHz. Noise is still present
    // in the first 256 samples, and from sample 2400 on every channel is exactly zero.
    EXPECT_GT (stopped.getMagnitude (0, 0, 256), 0.0f);     // the ramp takes 50 ms
    EXPECT_EQ (stopped.getMagnitude (2400, 2400), 0.0f);
    EXPECT_NE (engine->noiseSeeds[0], seedBefore);            // the generators keep running

    // Restarting the transport ramps the noise back in.
    engine->setTransportRunning (true);
    juce::AudioBuffer<float> restarted (2, 4800);
    restarted.clear();
    renderThroughEngine (*engine, restarted);
    EXPECT_GT (restarted.getRMSLevel (0, 2400, 2400), 0.01f);
}

//==================================================================================================
TEST (RiserEngineRobustness, RandomSoundsIntensitiesAndAmountsStayFinite)
{
    // A fixed seed makes a failing run repeat exactly.
    juce::Random random (20261214);

    // One draw in four picks an extreme value (zero, huge, tiny, NaN, infinity). The others have a
    // random sign and a magnitude of up to 0.5 × 10^8.
    const auto randomValue = [&random]
    {
        static const float extremes[] { 0.0f, 1.0e30f, -1.0e30f, 3.0e38f, -3.0e38f, 1.0e-30f,
                                        std::numeric_limits<float>::quiet_NaN(),
                                        std::numeric_limits<float>::infinity() };
        return random.nextInt (4) == 0 ? extremes[random.nextInt (8)]
                                       : (random.nextFloat() - 0.5f) * std::pow (10.0f, random.nextFloat() * 8.0f);
    };

    const auto randomSound = [&]
    {
        PresetSound sound;
        for (auto& macro : sound.macros)
        {
            const float curvatures[] { 0.0f, -3.0f, 1.0e-6f, 200.0f, 1.0e9f, random.nextFloat() * 20.0f };
            // The shape is cast from integers −1 to 4, and the last field draws from curvatures
            // including zero, a negative value and very large values. The two middle fields range
            // from −1 to 2.
            macro = { randomValue(), randomValue(), static_cast<MacroShape> (random.nextInt (6) - 1),
                      random.nextFloat() * 3.0f - 1.0f, random.nextFloat() * 3.0f - 1.0f, curvatures[random.nextInt (6)] };
        }
        sound.hpSlope = random.nextBool();
        // Casts integers from −2 to 7 into DelayDivision, including negative ones.
        sound.delayDivision = static_cast<DelayDivision> (random.nextInt (10) - 2);
        sound.pingPong = randomValue();
        sound.reverbDamping = randomValue();
        return sound;
    };

    for (int run = 0; run < 12; ++run)
    {
        SCOPED_TRACE (run);
        // Runs alternate between 44100 Hz with one channel and 96000 Hz with two channels.
        auto engine = makeEngine (randomSound(), random.nextFloat(), run % 2 == 0 ? 44100.0 : 96000.0, 1 + run % 2);
        engine->tailsRing = random.nextBool();
        engine->volumeRide = random.nextBool();

        juce::AudioBuffer<float> buffer (2, 256);

        for (int block = 0; block < 60; ++block)
        {
            float amounts[9];
            for (auto& a : amounts)
                a = random.nextFloat() * 3.0f - 1.0f;

            engine->setAmounts (amounts);
            // Intensity from −0.3 to 1.3 and tempo from 0 to 400 exercise the setters' limits.
            // Every tenth block loads a new random sound mid-stream.
            engine->setIntensity (random.nextFloat() * 1.6f - 0.3f);
            engine->setTempo (random.nextDouble() * 400.0);
            if (block % 10 == 0)
                engine->loadPresetSound (randomSound());

            fillSine (buffer, 50.0 + 5000.0 * random.nextDouble(), 44100.0, 1.0f);
            renderThroughEngine (*engine, buffer, 256);

            // ASSERT stops the run at the first bad block. The peak may not exceed 2.
            ASSERT_TRUE (allFinite (buffer)) << "block " << block;
            ASSERT_LE (buffer.getMagnitude (0, 256), 2.0f) << "block " << block;
        }
    }
}

TEST (RiserEngineRobustness, ProcessSettersAndLoadsDoNotAllocate)
{
    auto engine = makeEngine (makeAllEffectsSound(), 0.5f);
    const PresetSound other = makeDefaultSound();
    const float amounts[9] { 1.0f, 0.5f, 1.5f, 1.0f, 1.0f, 1.0f, 0.2f, 1.0f, 1.0f };
    auto buffer = sineBuffer (2, 512, 440.0, 44100.0);

    // The engine, sound and buffer are built before counting starts, so only the calls inside the
    // lambda count. Each block mixes sound loads, setters, transport toggles and full 512-sample
    // processing.
    const auto allocations = quorvel::test::countAllocations ([&]
    {
        for (int block = 0; block < 40; ++block)
        {
            // Alternates between another sound and reloading the engine's own toSound.
            engine->loadPresetSound (block % 2 == 0 ? other : engine->toSound);
            engine->setAmounts (amounts);
            engine->setTempo (100.0 + block);
            engine->setSongPosition (block * 0.5, true);
            engine->setTransportRunning (block % 3 != 0);
            // Intensity climbs over 30 blocks and then drops to 0, so the last blocks take the
            // fade-out, tails and idle paths as well.
            engine->setIntensity (block < 30 ? static_cast<float> (block) / 30.0f : 0.0f);
            engine->tailsRing = block % 4 == 0;
            engine->process (buffer.getArrayOfWritePointers(), 2, 512);
        }
    });

    EXPECT_EQ (allocations, 0u);
}
