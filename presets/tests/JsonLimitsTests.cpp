/*
 * Tests the guards around JSON input. jsonShapeExceeds counts nesting depth and object members
 * outside string literals. parseJsonWithLimits refuses text that is too deep, has too many
 * members, is too large or ends in a dangling minus sign, and resets its result to void when it
 * does. Otherwise it agrees with juce::JSON::parse, error messages included, and joins surrogate
 * escapes into single characters. loadTextFileWithLimit reads a file of up to maxTextBytes and
 * leaves its output string untouched when it fails.
 */
#include "presets/JsonLimits.h"
#include "presets/tests/PresetTestHelpers.h"
#include "tests/support/NamesBeyondTheFirstPlane.h"

namespace
{
// Builds depth opening tokens followed by as many closing ones: nested (3) gives "[[[]]]". With
// "{\"a\":" and "}" each level is also an object member, so nested (100000, ...) carries 100000
// members as well.
juce::String nested (int depth, const char* open = "[", const char* close = "]")
{
    return juce::String::repeatedString (open, depth) + juce::String::repeatedString (close, depth);
}

/** One object with `count` distinct members. */
juce::String members (int count)
{
    juce::StringArray list;

    // Keys are distinct, k0, k1, ..., so no member is lost to a repeated name: members (2) gives
    // {"k0": 0, "k1": 0}.
    for (int i = 0; i < count; ++i)
        list.add ("\"k" + juce::String (i) + "\": 0");

    return "{" + list.joinIntoString (", ") + "}";
}
} // namespace

TEST (JsonLimits, NestingAndMembersAreCountedOutsideStringsOnly)
{
    struct Case { juce::String text; bool exceeds; };
    // The boundaries set maxNestingDepth at 64, inclusive: nested (64) passes and nested (65)
    // exceeds. An object counts as a level, so an object around 63 arrays sits exactly at the
    // limit. The thousand brackets inside a double- or single-quoted string add nothing, and 100
    // leading ']' leave the count at zero rather than below it.
    const Case cases[] {
        { nested (64), false },
        { nested (65), true },
        { "{\"a\": " + nested (63) + "}", false },
        { "{\"a\": " + nested (64) + "}", true },
        { "[\"" + juce::String::repeatedString ("[{", 500) + "\"]", false },
        { "['" + juce::String::repeatedString ("[{", 500) + "']", false },
        // An escaped quote does not end the string; the brackets after it are still inside.
        { "[\"\\\"" + juce::String::repeatedString ("[", 500) + "\"]", false },
        // A single quote inside a double-quoted string does not open another string.
        { "[\"'\", " + nested (70) + "]", true },
        // Unmatched closing brackets do not earn extra depth.
        { juce::String::repeatedString ("]", 100) + nested (65), true },
        // Brackets after a closed string count again.
        { "[\"x\"," + nested (64) + "]", true },
        // Object members, counted by the ':' after their names, in all objects together.
        { members (JsonLimits::maxObjectMembers), false },
        { members (JsonLimits::maxObjectMembers + 1), true },
        { "[" + members (JsonLimits::maxObjectMembers / 2) + "," + members (JsonLimits::maxObjectMembers / 2) + "]", false },
        { "[" + members (JsonLimits::maxObjectMembers / 2) + "," + members (JsonLimits::maxObjectMembers / 2 + 1) + "]", true },
        // A ':' inside a string is no member.
        { "{\"a\": \"" + juce::String::repeatedString (":", 10000) + "\"}", false },
    };

    for (const auto& c : cases)
    {
        // Only the first 80 characters are traced, because several cases run to thousands of
        // characters.
        SCOPED_TRACE (c.text.substring (0, 80));
        // Both limits are checked in one call; a case exceeds if either limit is passed.
        EXPECT_EQ (jsonShapeExceeds (c.text, JsonLimits::maxNestingDepth, JsonLimits::maxObjectMembers), c.exceeds);
    }
}

TEST (JsonLimits, ParserRefusesBombsAndOversizedTextWithoutCrashing)
{
    // The result is seeded with 42, which is not void, so each isVoid check shows the parser
    // cleared it on failure.
    juce::var result (42);

    // Deep enough to overflow the stack of JUCE's recursive parser.
    for (const auto& bomb : { nested (200000), nested (100000, "{\"a\":", "}"), juce::String::repeatedString ("[", 500000) })
    {
        result = 42;
        const auto outcome = parseJsonWithLimits (bomb, result);
        EXPECT_TRUE (outcome.failed());
        // The error names nesting even for the object bomb, which also carries 100000 members.
        EXPECT_TRUE (outcome.getErrorMessage().contains ("nested")) << outcome.getErrorMessage();
        EXPECT_TRUE (result.isVoid());
    }

    // Nearly a megabyte of distinct keys in one object, which JUCE's parser reads in quadratic time.
    const auto keys = members (70000);
    // The key text is kept under the size limit, so the failure below can only come from the
    // member count.
    ASSERT_LT ((juce::int64) keys.getNumBytesAsUTF8(), JsonLimits::maxTextBytes);
    result = 42;
    const auto manyKeys = parseJsonWithLimits (keys, result);
    EXPECT_TRUE (manyKeys.failed());
    EXPECT_TRUE (manyKeys.getErrorMessage().contains ("members")) << manyKeys.getErrorMessage();
    EXPECT_TRUE (result.isVoid());

    // A minus sign with nothing but blanks after it: JUCE's number reader would read on past the
    // end of the text.
    for (const char* text : { "[-", "[ -", "[1,-\n", "{\"a\":-   ", "[\"x\", -\t\r\n " })
    {
        SCOPED_TRACE (text);
        result = 42;
        const auto outcome = parseJsonWithLimits (text, result);
        EXPECT_TRUE (outcome.failed());
        EXPECT_TRUE (result.isVoid());
    }

    // Just over the size limit, although shallow and otherwise valid.
    const auto padding = juce::String::repeatedString (" ", (int) JsonLimits::maxTextBytes);
    // "{}" plus maxTextBytes spaces is maxTextBytes + 2 bytes, so it is refused.
    EXPECT_TRUE (parseJsonWithLimits ("{}" + padding, result).failed());
    // "{" plus maxTextBytes - 2 spaces plus "}" is exactly maxTextBytes bytes and is accepted, so
    // the limit is inclusive.
    EXPECT_TRUE (parseJsonWithLimits ("{" + padding.dropLastCharacters (2) + "}", result).wasOk());
    EXPECT_TRUE (result.isObject());

    // The size counts UTF-8 bytes, not characters.
    const auto wide = "[\"" + juce::String::repeatedString (juce::String::charToString (0x00e9), (int) JsonLimits::maxTextBytes / 2) + "\"]";
    // Each é is two UTF-8 bytes. maxTextBytes / 2 of them plus the four bracket and quote bytes
    // make about maxTextBytes + 4 bytes, although the text has only about half that many
    // characters.
    EXPECT_TRUE (parseJsonWithLimits (wide, result).failed());
}

// Each case is run through both parsers. The ok flag, the error message and the serialised value
// must all match.
TEST (JsonLimits, ParserOtherwiseBehavesLikeJuces)
{
    struct Case { const char* text; bool ok; bool isObject; };
    const Case cases[] {
        { "{\"a\": [1, {\"b\": 'x'}]}", true, true },
        { "[1, 2]", true, false },
        { "", true, false },
        { "42", false, false },
        { "{\"a\": }", false, false },
        { "[-1, - 2, \"-\"]", true, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        juce::var mine, juces;
        const auto outcome = parseJsonWithLimits (c.text, mine);
        const auto reference = juce::JSON::parse (c.text, juces);
        EXPECT_EQ (outcome.wasOk(), c.ok);
        EXPECT_EQ (outcome.getErrorMessage(), reference.getErrorMessage());
        // Only a plain object counts here; an array is kept apart explicitly.
        EXPECT_EQ (mine.isObject() && ! mine.isArray(), c.isObject);
        EXPECT_EQ (juce::JSON::toString (mine), juce::JSON::toString (juces));
    }
}

TEST (JsonLimits, SurrogateEscapesReadAsUnicodeCharacters)
{
    using quorvel::test::textOf;
    const auto inArray = [] (const juce::String& raw) { return "[\"" + raw + "\"]"; };

    constexpr juce::juce_wchar rocket = 0x1f680, replacement = 0xfffd;

    struct Case { const char* what; juce::String text; juce::String expected; };
    const Case cases[] {
        { "a pair, as JUCE writes U+1F680", R"(["\ud83d\ude80"])", textOf ({ rocket }) },
        { "a pair in capitals", R"(["\uD83D\uDE80"])", textOf ({ rocket }) },
        { "a CJK Extension B character", R"(["\ud840\udc00 x"])", textOf ({ 0x20000, ' ', 'x' }) },
        { "the highest character", R"(["\udbff\udfff"])", textOf ({ 0x10ffff }) },
        { "two pairs in a row", R"(["\ud83d\ude80\ud83d\ude80"])", textOf ({ rocket, rocket }) },
        { "a lone first half at the end", R"(["a\ud83d"])", textOf ({ 'a', replacement }) },
        { "a lone second half", R"(["\ude80b"])", textOf ({ replacement, 'b' }) },
        { "a reversed pair", R"(["\ude80\ud83d"])", textOf ({ replacement, replacement }) },
        { "a first half before a letter", R"(["\ud83dA"])", textOf ({ replacement, 'A' }) },
        { "a first half before an escaped letter", R"(["\ud83d\u0041"])", textOf ({ replacement, 'A' }) },
        { "two first halves, then a second", R"(["\ud83d\ud83d\ude80"])", textOf ({ replacement, rocket }) },
        { "characters of the first plane stay", R"(["\u00e9\ud7ff\ue000\uffff"])", textOf ({ 0xe9, 0xd7ff, 0xe000, 0xffff }) },
        { "a first half as a raw character", inArray (textOf ({ 0xd83d })), textOf ({ replacement }) },
        { "a pair as raw characters", inArray (textOf ({ 0xd83d, 0xde80 })), textOf ({ rocket }) },
        { "a raw character beyond U+10FFFF", inArray (textOf ({ 0x110000 })), textOf ({ replacement }) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::var result;
        // These are ASSERTs so that result[0] is never read after a failed parse.
        ASSERT_TRUE (parseJsonWithLimits (c.text, result).wasOk());
        ASSERT_TRUE (result.isArray());
        EXPECT_EQ (result[0].toString(), c.expected);
    }

    // Strings anywhere in the tree: member values, array elements, at any depth.
    juce::var tree;
    // The lone second half at depth three shows the conversion is applied to strings at every
    // level of the tree, not only the top one.
    ASSERT_TRUE (parseJsonWithLimits (R"({"a": "\ud83d\ude80", "b": [1, {"c": ["\ude80"]}], "d": {"e": "\ud83d\ude80"}})", tree).wasOk());
    EXPECT_EQ (tree["a"].toString(), textOf ({ rocket }));
    EXPECT_EQ (tree["b"][1]["c"][0].toString(), textOf ({ replacement }));
    EXPECT_EQ (tree["d"]["e"].toString(), textOf ({ rocket }));
}

TEST (JsonLimits, FilesAreReadThroughABoundedStream)
{
    presettest::TempFolder temp;
    // The output is seeded so the failure cases can show it was left untouched.
    juce::String text ("unchanged");

    const auto small = temp.folder.getChildFile ("small.json");
    // The bytes for é are written as UTF-8. Comparing with loadFileAsString shows the bounded read
    // decodes the text the same way.
    ASSERT_TRUE (small.replaceWithText (juce::String::fromUTF8 ("{\"name\": \"R\xc3\xa9sum\xc3\xa9\"}")));
    ASSERT_TRUE (loadTextFileWithLimit (small, text));
    EXPECT_EQ (text, small.loadFileAsString());

    const auto exact = temp.folder.getChildFile ("exact.json");
    // "[" plus maxTextBytes - 2 spaces plus "]" is exactly maxTextBytes bytes. That is the largest
    // file accepted.
    ASSERT_TRUE (exact.replaceWithText ("[" + juce::String::repeatedString (" ", (int) JsonLimits::maxTextBytes - 2) + "]"));
    ASSERT_TRUE (loadTextFileWithLimit (exact, text));
    // The text is all ASCII, so its character count equals its byte count.
    EXPECT_EQ ((juce::int64) text.length(), JsonLimits::maxTextBytes);

    const auto big = temp.folder.getChildFile ("big.json");
    // This file is maxTextBytes + 2 bytes, just over the limit.
    ASSERT_TRUE (big.replaceWithText ("[" + juce::String::repeatedString (" ", (int) JsonLimits::maxTextBytes) + "]"));
    text = "unchanged";
    EXPECT_FALSE (loadTextFileWithLimit (big, text));
    EXPECT_FALSE (loadTextFileWithLimit (temp.folder.getChildFile ("missing.json"), text));
    // Neither the oversized file nor the missing one changed the output.
    EXPECT_EQ (text, "unchanged");

    // A device never ends; the read stops at the limit.
    const juce::File zero ("/dev/zero");

    // The check only runs where the device exists and is skipped elsewhere.
    if (zero.exists())
        EXPECT_FALSE (loadTextFileWithLimit (zero, text));
}
