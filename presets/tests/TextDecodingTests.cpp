/*
 * Checks textFromBytes, which turns a byte block of a given length into a juce::String, against a
 * table of inputs. Byte-order marks are dropped, a zero byte ends the text, and bytes that are not
 * valid UTF-8 are read as Windows-1252. A UTF-16 mark selects UTF-16 in its byte order. Each case
 * is first copied into a block of exactly its size. The second test checks that readUserPresetFile
 * refuses a file holding only a UTF-8 mark and leaves the preset as it was.
 */
#include "presets/TextDecoding.h"
#include "presets/UserPresets.h"
#include "presets/tests/PresetTestHelpers.h"

#include <vector>

namespace
{
/** The bytes in a block of exactly their size, so that any read past them leaves the block. */
juce::String decodeExactly (const std::vector<unsigned char>& bytes)
{
    juce::HeapBlock<unsigned char> exact (bytes.size());
    std::copy (bytes.begin(), bytes.end(), exact.get());
    return textFromBytes (exact.get(), bytes.size());
}
} // namespace

TEST (TextDecoding, DecodesAsJuceDoesWithoutReadingPastTheBlock)
{
    struct Case { const char* name; std::vector<unsigned char> bytes; juce::String expected; };
    const std::vector<Case> cases {
        { "empty", {}, {} },
        { "one byte", { 'a' }, "a" },
        { "a byte-order mark alone", { 0xef, 0xbb, 0xbf }, {} },
        { "a byte-order mark and text", { 0xef, 0xbb, 0xbf, '{', '}' }, "{}" },
        { "UTF-8", { 'R', 0xc3, 0xa9 }, juce::String::fromUTF8 ("R\xc3\xa9") },
        { "stops at a zero byte", { 'a', 0, 'b' }, "a" },
        { "not UTF-8: Windows-1252", { 'R', 0xe9 }, juce::String::fromUTF8 ("R\xc3\xa9") },
        { "a sequence cut at the end", { 'a', 0xe2, 0x82 }, juce::String::fromUTF8 ("a\xc3\xa2\xe2\x80\x9a") },
        { "UTF-16 little-endian", { 0xff, 0xfe, 'h', 0, 'i', 0 }, "hi" },
        { "UTF-16 big-endian, odd size", { 0xfe, 0xff, 0, 'h', 0 }, "h" },
        { "a UTF-16 mark alone", { 0xff, 0xfe }, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (decodeExactly (c.bytes), c.expected);
    }

    // A null pointer with a nonzero length gives the empty text instead of a read.
    EXPECT_EQ (textFromBytes (nullptr, 10), juce::String());
}

TEST (TextDecoding, AFileOfOnlyAByteOrderMarkIsNotAPreset)
{
    presettest::TempFolder temp;
    const auto file = temp.folder.getChildFile ("Mark.quorvel");
    ASSERT_TRUE (file.replaceWithData ("\xef\xbb\xbf", 3));

    UserPreset preset;
    preset.name = "Kept";
    EXPECT_FALSE (readUserPresetFile (file, preset));
    EXPECT_EQ (preset.name, "Kept");

    // With a document after the mark the file reads as usual.
    ASSERT_TRUE (file.replaceWithData ("\xef\xbb\xbf{\"name\": \"Marked\"}", 21));
    // The 21 bytes written are the 3-byte mark followed by the 18-byte document.
    EXPECT_TRUE (readUserPresetFile (file, preset));
    EXPECT_EQ (preset.name, "Marked");
}
