#pragma once

#include <juce_core/juce_core.h>

#include <cstring>

namespace quorvel::test
{
/** A plug-in state block around any bytes, framed as juce::AudioProcessor::copyXmlToBinary
    frames its text: the magic number, the length, the bytes and a zero byte. */
inline juce::MemoryBlock stateBlockAround (const char* bytes, size_t numBytes)
{
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt ((int) numBytes);
    out.write (bytes, numBytes);
    out.writeByte (0);
    return out.getMemoryBlock();
}

/** The same around a zero-terminated run of bytes, which need not be valid UTF-8. */
inline juce::MemoryBlock stateBlockAround (const char* bytes)
{
    return stateBlockAround (bytes, std::strlen (bytes));
}

/** The same around a text, in UTF-8. */
inline juce::MemoryBlock stateBlockAround (const juce::String& text)
{
    return stateBlockAround (text.toRawUTF8(), text.getNumBytesAsUTF8());
}
} // namespace quorvel::test
