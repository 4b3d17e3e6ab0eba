#include "presets/TextDecoding.h"

#include <limits>

juce::String textFromBytes (const void* data, size_t numBytes)
{
    if (data == nullptr || numBytes == 0 || numBytes > (size_t) std::numeric_limits<int>::max())
        return {};

    // A mark with nothing after it: JUCE would look at the byte behind it.
    if (numBytes == 3 && juce::CharPointer_UTF8::isByteOrderMark (data))
        return {};

    return juce::String::createStringFromData (data, (int) numBytes);
}
