#pragma once

#include <juce_core/juce_core.h>

/** Text from a block of bytes that came from outside the program (a preset file, a host's saved
    state), decoded as juce::String::createStringFromData decodes it: a UTF-16 text after its
    byte-order mark, else UTF-8 (a leading byte-order mark skipped, reading stops at a zero byte),
    else Windows-1252.

    createStringFromData itself reads the character after a UTF-8 byte-order mark before it looks
    at the block's end, so a block holding only the mark makes it read one byte past the block.
    Every outside block goes through this function instead, which never reads outside
    [data, data + numBytes). Blocks of more than INT_MAX bytes give the empty text; callers limit
    their sizes long before that. Any thread.
*/
juce::String textFromBytes (const void* data, size_t numBytes);
