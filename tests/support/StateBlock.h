#pragma once

#include <juce_core/juce_core.h>

namespace quorvel::test
{
/** A plug-in state block around a text, framed as juce::AudioProcessor::copyXmlToBinary frames
    it: the magic number, the text's length in UTF-8 bytes, the text and a zero byte. */
inline juce::MemoryBlock stateBlockAround (const juce::String& text)
{
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt ((int) text.getNumBytesAsUTF8());
    out << text;
    out.writeByte (0);
    return out.getMemoryBlock();
}
} // namespace quorvel::test
