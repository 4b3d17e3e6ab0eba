#pragma once

/*  Turns JUCE's message loop from a test, as a host's message thread would: timers and
    asynchronous messages run inside these calls. Needs JUCE's message manager (the GUI test
    environment) but no display. */

#include <juce_events/juce_events.h>

namespace juce
{
// The message loop's single step on Linux (juce_linux_Messaging.cpp). JUCE offers
// runDispatchLoopUntil only with modal loops enabled, which the plug-in does not build with.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace quorvel::test
{
/** Runs JUCE's message loop for about the given time. */
inline void pumpMessages (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (2);
}

/** Runs the message loop until done() holds or the time runs out; returns done(). */
template <typename Predicate>
bool pumpUntil (Predicate done, int timeoutMilliseconds = 3000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;

    while (! done() && juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (2);

    return done();
}
} // namespace quorvel::test
