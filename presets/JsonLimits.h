#pragma once

#include <juce_core/juce_core.h>

/** Bounds for JSON text that comes from outside the program: user preset files, the legacy
    folder, a project's saved state.

    juce::JSON::parse recurses once per nested bracket and has no depth limit, so a small file
    of nested brackets can overflow the stack of whichever thread reads it. Everything that
    parses outside text goes through parseJsonWithLimits instead.
*/
namespace JsonLimits
{
    /** Largest text accepted, in UTF-8 bytes. A preset document is a few kilobytes. */
    constexpr juce::int64 maxTextBytes = 1024 * 1024;

    /** Deepest bracket nesting accepted. A preset document nests three levels. */
    constexpr int maxNestingDepth = 64;

    /** Most object members in one text, all objects together. A user preset document has about
        110, the factory presets document about 1,100. JUCE stores an object's members in a list
        that it searches on every insertion, and every new member name joins a global sorted
        pool, so a megabyte of distinct keys in one object would take seconds to read. */
    constexpr int maxObjectMembers = 4096;
}

/** True when the text nests '{' and '[' deeper than maxDepth or holds more than maxMembers
    object members, counting only brackets and the ':' between a member's name and value outside
    string literals (single- or double-quoted, with backslash escapes, as JUCE's parser reads
    them). Never recurses; any thread. */
bool jsonShapeExceeds (const juce::String& text, int maxDepth, int maxMembers);

/** Parses like juce::JSON::parse (text, result), whose rules it keeps (the top level must be an
    object or an array, an empty text gives a void result), but first refuses text larger than
    JsonLimits::maxTextBytes, nested deeper than JsonLimits::maxNestingDepth or with more than
    JsonLimits::maxObjectMembers members, so that it finishes in time linear in the text, and
    text whose last non-blank character is a minus sign, which makes JUCE's parser read past
    its end. Every string value comes back as valid Unicode: an escaped UTF-16 surrogate pair
    ("\ud83d\ude80") reads as the one character it encodes (JUCE 7 reads each half on its own),
    and a lone or reversed surrogate, escaped or not, reads as U+FFFD. On failure, refusal
    included, result is void and the Result carries the reason. Any thread.
*/
juce::Result parseJsonWithLimits (const juce::String& text, juce::var& result);

/** Reads a whole file as text, decoded as juce::File::loadFileAsString does (through
    textFromBytes, so a file of only a byte-order mark reads as the empty text), but through a
    stream that stops after JsonLimits::maxTextBytes + 1 bytes, so a huge file or a device
    (a path such as /dev/zero) cannot exhaust memory or never end.
    Returns false, leaving text unchanged, when the file cannot be opened or holds more than
    JsonLimits::maxTextBytes bytes.
*/
bool loadTextFileWithLimit (const juce::File& file, juce::String& text);
