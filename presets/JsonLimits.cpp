#include "presets/JsonLimits.h"

#include "presets/TextDecoding.h"

bool jsonShapeExceeds (const juce::String& text, int maxDepth, int maxMembers)
{
    int depth = 0;
    int members = 0;
    juce::juce_wchar quote = 0;

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        if (quote != 0)
        {
            if (c == '\\')
            {
                if (p.isEmpty())
                    break;

                p.getAndAdvance();
            }
            else if (c == quote)
            {
                quote = 0;
            }

            continue;
        }

        switch (c)
        {
            case '"':
            case '\'':
                quote = c;
                break;

            case '{':
            case '[':
                if (++depth > maxDepth)
                    return true;
                break;

            case ':':
                if (++members > maxMembers)
                    return true;
                break;

            case '}':
            case ']':
                // The parser stops at an unmatched closing bracket, so it cannot lower the depth
                // that counts below zero.
                depth = juce::jmax (0, depth - 1);
                break;

            default:
                break;
        }
    }

    return false;
}

juce::Result parseJsonWithLimits (const juce::String& text, juce::var& result)
{
    result = juce::var();

    if ((juce::int64) text.getNumBytesAsUTF8() > JsonLimits::maxTextBytes)
        return juce::Result::fail ("JSON text is larger than "
                                   + juce::String (JsonLimits::maxTextBytes) + " bytes");

    if (jsonShapeExceeds (text, JsonLimits::maxNestingDepth, JsonLimits::maxObjectMembers))
        return juce::Result::fail ("JSON text is nested deeper than "
                                   + juce::String (JsonLimits::maxNestingDepth) + " levels or has more than "
                                   + juce::String (JsonLimits::maxObjectMembers) + " object members");

    // JUCE's number reader takes the character after a minus sign (and any blanks) for a digit even
    // when it is the text's terminating zero, and then reads on past the end of the text. A text
    // whose last non-blank character is a minus sign is never JSON, so it is refused here.
    if (text.trimEnd().endsWithChar ('-'))
        return juce::Result::fail ("JSON text ends in a minus sign");

    juce::var parsed;
    auto outcome = juce::JSON::parse (text, parsed);

    if (outcome.wasOk())
        result = parsed;

    return outcome;
}

bool loadTextFileWithLimit (const juce::File& file, juce::String& text)
{
    juce::FileInputStream in (file);

    if (in.failedToOpen())
        return false;

    juce::MemoryBlock data;
    const auto limit = (size_t) JsonLimits::maxTextBytes + 1;

    // Read through the stream in pieces rather than asking the size: a device reports none.
    juce::HeapBlock<char> chunk (65536);

    while (data.getSize() < limit)
    {
        const auto wanted = (int) juce::jmin ((size_t) 65536, limit - data.getSize());
        const auto got = in.read (chunk.get(), wanted);

        if (got <= 0)
            break;

        data.append (chunk.get(), (size_t) got);
    }

    if (data.getSize() > (size_t) JsonLimits::maxTextBytes)
        return false;

    text = textFromBytes (data.getData(), data.getSize());
    return true;
}
