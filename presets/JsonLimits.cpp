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

namespace
{
bool isHighSurrogate (juce::juce_wchar c) noexcept { return c >= 0xd800 && c <= 0xdbff; }
bool isLowSurrogate (juce::juce_wchar c) noexcept  { return c >= 0xdc00 && c <= 0xdfff; }

/** A cheap first look: every character that needs mending (U+D800..U+DFFF, or beyond U+10FFFF)
    is stored as UTF-8 starting with the byte 0xED or a byte of 0xF4 and above. */
bool mayNeedMending (const juce::String& text) noexcept
{
    for (auto* p = text.toRawUTF8(); *p != 0; ++p)
        if (const auto byte = static_cast<unsigned char> (*p); byte == 0xed || byte >= 0xf4)
            return true;

    return false;
}

/** The text with each UTF-16 surrogate pair joined into the one character it stands for, and
    every other surrogate, and every value beyond U+10FFFF, replaced by U+FFFD. */
juce::String withSurrogatePairsJoined (const juce::String& text)
{
    juce::MemoryOutputStream out;

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        auto c = p.getAndAdvance();

        if (isHighSurrogate (c) && isLowSurrogate (*p))
            c = 0x10000 + ((c - 0xd800) << 10) + (p.getAndAdvance() - 0xdc00);
        else if (isHighSurrogate (c) || isLowSurrogate (c) || c > 0x10ffff)
            c = 0xfffd;

        out.appendUTF8Char (c);
    }

    return out.toUTF8();
}

/** JUCE 7's JSON reader reads each half of an escaped surrogate pair ("\ud83d\ude80", as JUCE's
    own writer escapes U+1F680) as a character of its own, which is no Unicode character at all;
    JUCE 8 joins the pair. Every string value of the parsed tree is mended in place. The tree is
    at most JsonLimits::maxNestingDepth deep. Member names are left as read: the readers look up
    fixed ASCII names only. */
void joinSurrogatePairs (juce::var& value)
{
    if (value.isString())
    {
        if (const auto text = value.toString(); mayNeedMending (text))
            value = withSurrogatePairsJoined (text);
    }
    else if (auto* array = value.getArray())
    {
        for (auto& element : *array)
            joinSurrogatePairs (element);
    }
    else if (auto* object = value.getDynamicObject())
    {
        auto& properties = object->getProperties();

        for (int i = 0; i < properties.size(); ++i)
            joinSurrogatePairs (*properties.getVarPointerAt (i));
    }
}
} // namespace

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
    {
        joinSurrogatePairs (parsed);
        result = parsed;
    }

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
