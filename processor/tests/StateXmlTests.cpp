/*
 * Tests the state reader against JUCE's own binary-XML reader. Texts the plug-in writes and
 * hand-edited texts must read to equivalent XML. Markup outside the accepted subset must be
 * refused, and each size limit must hold exactly at its boundary. A malformed block header or
 * length must be accepted or refused as the cases below expect, and each accepted block must match
 * JUCE's reading. Most checks wrap a text with stateBlockAround and hand the same bytes to
 * readStateBlock and getXmlFromBinary.
 */
#include "processor/StateXml.h"
#include "processor/tests/ProcessorTestSupport.h"
#include "tests/support/StateBlock.h"

#include <gtest/gtest.h>

using namespace quorvel::test;

namespace
{
/** A text that the state reader reads, through a whole block, to the XML that JUCE's own reader
    makes of the same block. */
void expectReadAsJuceReadsIt (const juce::String& text)
{
    // Only the first 120 characters go into the trace, so the multi-megabyte texts below stay
    // readable in failure output.
    SCOPED_TRACE (text.substring (0, 120));
    const auto block = stateBlockAround (text);
    // Both readers get the same pointer and size, so any difference comes from parsing, not
    // framing.
    const auto ours = readStateBlock (block.getData(), (int) block.getSize());
    const auto juces = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    // ASSERT rather than EXPECT, so a null result stops the check before isEquivalentTo
    // dereferences it.
    ASSERT_NE (ours, nullptr);
    ASSERT_NE (juces, nullptr);
    // Passing false keeps attribute order significant, so the two readers must also list
    // attributes in the same order.
    EXPECT_TRUE (ours->isEquivalentTo (juces.get(), false));
}

juce::String repeated (const juce::String& piece, int times)
{
    return juce::String::repeatedString (piece, times);
}

/** The texts of the two blocks the plug-in writes: a factory preset, and a user preset whose
    name needs every kind of escape the writer makes. */
juce::StringArray writtenStates()
{
    juce::StringArray texts;

    HalvexAudioProcessor factory;
    factory.selectPreset (20); // "Liquid Rise", genre "Drum & Bass"
    setParameter (factory, "intensity", 0.37f);

    HalvexAudioProcessor user;
    user.loadUserPreset (makeUserPreset (juce::String::fromUTF8 ("Q\"uo'te <&> R\xc3\xa9sum\xc3\xa9 \xf0\x9f\x9a\x80\ttab"), -3.0f, 1.25f));

    // The same extraction runs on both processors, giving one text per preset kind.
    for (auto* processor : { &factory, &user })
    {
        juce::MemoryBlock block;
        processor->getStateInformation (block);
        // Skips the 8-byte header and drops the final byte, the terminating zero, so 9 bytes fewer
        // than the block remain.
        texts.add (juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + 8, (int) block.getSize() - 9));
    }

    return texts;
}
} // namespace

TEST (StateXml, ReadsWhatThePluginWritesAsJuceDoes)
{
    for (const auto& text : writtenStates())
        expectReadAsJuceReadsIt (text);
}

TEST (StateXml, ReadsHandEditedStatesAsJuceDoes)
{
    // The texts cover an optional declaration, single quotes, CRLF line ends, spaces around '=',
    // explicit close tags, named and numeric references, raw multi-byte UTF-8, nested children,
    // and a lower-case tag with punctuated names.
    const char* texts[] {
        "<HalvexState presetName=\"Classic Lift\"><PARAM id=\"intensity\" value=\"0.5\"/></HalvexState>",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<HalvexState presetName=\"Classic Lift\">\n"
        "  <PARAM id=\"intensity\" value=\"0.5\"/>\n  <PARAM id=\"preset\" value=\"3\"/>\n</HalvexState>\n",
        "<?xml version='1.0' encoding='utf-8' standalone='yes' ?>\r\n<HalvexState\r\n\tpresetName = 'Classic Lift'\r\n>"
        "<PARAM value=\"0.5\" id=\"intensity\" ></PARAM ><PARAM\tid='preset'\tvalue='3' /></HalvexState >\r\n\r\n",
        "  \n<HalvexState a=\"&amp;&lt;&gt;&quot;&apos;\" b='say \"hi\"' c=\"it's &#65;&#x42;&#X43;&#10;&#13;&#9;\"/>",
        "<HalvexState name=\"&#233;&#x1F680;&#0065; raw \xc3\xa9 and \xf0\x9f\x8e\xb9 &#x10FFFF;\" empty=\"\" gt=\">\"/>",
        "<HalvexState><PARAM id=\"x\" value=\"1\"><Nested deeper=\"yes\"><Leaf/></Nested></PARAM></HalvexState>",
        "<halvexstate _under:score.dot-dash=\"1\" x.2=\"2\"/>",
    };

    for (const char* utf8 : texts)
        expectReadAsJuceReadsIt (juce::String::fromUTF8 (utf8));
}

TEST (StateXml, RefusesEverythingOutsideTheSubset)
{
    // Every text here must make parseStateXml return null. They cover empty or markup-free input,
    // comments, doctypes, CDATA, non-whitespace text, unknown or malformed references, duplicate
    // or unspaced attributes, mismatched or repeated roots, and whitespace outside space, tab, CR
    // and LF.
    const char* texts[] {
        "",
        "   \n",
        "HalvexState",
        // Processing instructions other than the declaration: with text after one, JUCE's reader
        // never returns.
        "<a><?x?>b</a>",
        "<?xml_d encoding=\"UTF-8\"?><a/>",
        "<?pi?><a/>",
        "<?xml version=\"1.0\"?><?xml version=\"1.0\"?><a/>",
        "<?xml version=\"?>\"?><a/>",
        "<?xml version=\"1.0\"><a/>",
        "<?xmlversion=\"1.0\"?><a/>",
        // Other markup and text content.
        "<!-- note --><a/>",
        "<a><!-- note --></a>",
        "<!DOCTYPE a [<!ENTITY e \"<b/>\">]><a>&e;</a>",
        "<a><![CDATA[x]]></a>",
        "<a>text</a>",
        "<a> &amp; </a>",
        // References.
        "<a b=\"&nbsp;\"/>",
        "<a b=\"&AMP;\"/>",
        "<a b=\"&amp\"/>",
        "<a b=\"&#x",
        "<a b=\"&#x\"/>",
        "<a b=\"&#;\"/>",
        "<a b=\"&#0;\"/>",
        "<a b=\"&#x0;\"/>",
        "<a b=\"&#xD800;\"/>",
        "<a b=\"&#x110000;\"/>",
        "<a b=\"&#1114112;\"/>",
        "<a b=\"&#x000000041;\"/>",
        "<a b=\"&#0000000000065;\"/>",
        "<a b=\"&#6a;\"/>",
        "<a b=\"&#-1;\"/>",
        // Attributes.
        "<a b=\"1\" b=\"2\"/>",
        "<a b=\"1\"c=\"2\"/>",
        "<a b=1/>",
        "<a b/>",
        "<a b=\"x<y\"/>",
        "<a b=\"1\'/>",
        "<a b=\"unterminated/>",
        "<a 1b=\"x\"/>",
        // Tags.
        "<a>",
        "<a></b>",
        "<a><b></a></b>",
        "<a/><a/>",
        "<a/>trailing",
        "< a/>",
        "<a/ >",
        "<1a/>",
        "<-a/>",
        "<a></a",
        "<a>\v</a>",
        "<a/>\f",
    };

    for (const char* utf8 : texts)
    {
        const auto text = juce::String::fromUTF8 (utf8);
        SCOPED_TRACE (text);
        EXPECT_EQ (parseStateXml (text), nullptr);
    }
}

TEST (StateXml, KeepsItsLimitsExactly)
{
    const auto nestedTo = [] (int depth)
    {
        // For depth 3 this gives "<a><a><a/></a></a>": two open/close pairs around one empty
        // element, three levels in all.
        return repeated ("<a>", depth - 1) + "<a/>" + repeated ("</a>", depth - 1);
    };

    const auto withChildren = [] (int count)
    {
        // The parent counts too, so withChildren (maxElements - 1) holds exactly maxElements
        // elements.
        return "<a>" + repeated ("<b/>", count) + "</a>";
    };

    // One element holds every attribute; names need not repeat, only be new.
    const auto withAttributes = [] (int count)
    {
        juce::String text ("<a");

        for (int i = 0; i < count; ++i)
            text << " n" << i << "=\"" << i << '"';

        return text + "/>";
    };

    struct Case { const char* name; juce::String text; bool accepted; };
    const Case cases[] {
        { "deepest nesting", nestedTo (StateXmlLimits::maxDepth), true },
        { "one level deeper", nestedTo (StateXmlLimits::maxDepth + 1), false },
        { "most elements", withChildren (StateXmlLimits::maxElements - 1), true },
        { "one element more", withChildren (StateXmlLimits::maxElements), false },
        { "most attributes", withAttributes (StateXmlLimits::maxAttributes), true },
        { "one attribute more", withAttributes (StateXmlLimits::maxAttributes + 1), false },
        { "the declaration's count too", "<?xml version=\"1.0\"?>" + withAttributes (StateXmlLimits::maxAttributes), false },
        { "largest text", "<a>" + repeated (" ", StateXmlLimits::maxTextBytes - 7) + "</a>", true },
        { "one byte more", "<a>" + repeated (" ", StateXmlLimits::maxTextBytes - 6) + "</a>", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (parseStateXml (c.text) != nullptr, c.accepted);
    }
}

TEST (StateXml, LargestTextsOfOneRepeatedConstructGiveTheExpectedResult)
{
    constexpr int size = StateXmlLimits::maxTextBytes;

    // A value of only references: 8 MiB of "&#10;" is 1.6 million line feeds.
    const auto references = size / 5 - 4;
    const auto referenceXml = parseStateXml ("<a b=\"" + repeated ("&#10;", references) + "\"/>");
    ASSERT_NE (referenceXml, nullptr);
    EXPECT_EQ (referenceXml->getStringAttribute ("b"), repeated ("\n", references));

    // One long plain value.
    const auto plainXml = parseStateXml ("<a b=\"" + repeated ("x", size - 10) + "\"/>");
    ASSERT_NE (plainXml, nullptr);
    EXPECT_EQ (plainXml->getStringAttribute ("b").length(), size - 10);

    // Repeated constructs that the limits stop long before the end of the text.
    for (const auto& piece : { juce::String ("<a>"), juce::String ("<a/>"), juce::String ("<a b=\"1\" "),
                               juce::String ("<?xml"), juce::String ("<!--"), juce::String ("&#x"),
                               juce::String ("<a><?x?>b") })
    {
        SCOPED_TRACE (piece);
        // The "<r>" and "</r>" wrapper is 7 bytes, so (size - 8) / length copies keep every text
        // within the limit. Refusal must come from the construct itself.
        EXPECT_EQ (parseStateXml ("<r>" + repeated (piece, (size - 8) / piece.length()) + "</r>"), nullptr);
    }
}

TEST (StateXml, BlocksAreFramedAsJuceFramesThem)
{
    const juce::String text ("<HalvexState presetName=\"Classic Lift\"/>");
    const auto block = stateBlockAround (text);

    // Overwrites the 4-byte length field at offset 4, then optionally cuts bytes from the block's
    // end, leaving the text itself unchanged.
    const auto withLength = [&] (juce::uint32 length, int cutBytes = 0)
    {
        auto b = block;
        b.copyFrom (&length, 4, 4);
        b.setSize (b.getSize() - (size_t) cutBytes);
        return b;
    };

    struct Case { const char* name; juce::MemoryBlock block; bool accepted; };
    const Case cases[] {
        { "as written", block, true },
        { "length beyond the block: cut at the block's end", withLength (1u << 20), true },
        { "length beyond the block, no zero at the end", withLength (1u << 20, 1), true },
        { "length cutting the text", withLength (10), false },
        { "length 0", withLength (0), false },
        { "negative length", withLength (0x80000000u), false },
        { "byte-order mark first", stateBlockAround (juce::String::fromUTF8 ("\xef\xbb\xbf") + text), false },
        { "not UTF-8", [&] { auto b = stateBlockAround (text); static_cast<unsigned char*> (b.getData())[8 + 5] = 0xff; return b; }(), false },
        { "text ends at a zero byte", [&] { auto b = stateBlockAround (text + "!"); static_cast<char*> (b.getData())[8 + text.length()] = 0; return b; }(), true },
        { "only the header", withLength (4, (int) text.length() + 1), false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto ours = readStateBlock (c.block.getData(), (int) c.block.getSize());
        EXPECT_EQ (ours != nullptr, c.accepted);

        // JUCE is consulted only for accepted blocks, since refusing more than JUCE does is
        // allowed.
        if (ours != nullptr)
        {
            const auto juces = juce::AudioProcessor::getXmlFromBinary (c.block.getData(), (int) c.block.getSize());
            ASSERT_NE (juces, nullptr);
            EXPECT_TRUE (ours->isEquivalentTo (juces.get(), false));
        }
    }

    // A null pointer is refused even with a positive size.
    EXPECT_EQ (readStateBlock (nullptr, 100), nullptr);
    EXPECT_EQ (readStateBlock (block.getData(), 8), nullptr);
}
