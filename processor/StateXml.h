#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** Reading the XML of a plug-in state block, which comes from outside: any host project, any
    file that someone sends.

    JUCE 7's XmlDocument is not safe on hostile text: a processing instruction followed by text
    inside an element makes it loop forever (its text reader rolls back over what skipping white
    space passed and then stops at the same '<' again), and a character reference cut short
    ("&#x" at the end) makes it step over the text's terminating zero and read past the end.
    So a state's text never reaches JUCE's reader. parseStateXml reads the small subset of XML that
    XmlElement writes, in one pass and in time linear in the text:
    - an optional declaration, "<?xml" followed by white space, pseudo-attributes and "?>";
    - elements with names that XmlElement::isValidXmlName accepts, each attribute separated by
      white space, its value in single or double quotes;
    - inside values, any character but '<', '&' and the quote itself, and the references
      &amp; &lt; &gt; &quot; &apos; and &#...; or &#x...; (or &#X...;) to a character from
      U+0001 to U+10FFFF other than the surrogates (at most 12 decimal or 8 hex digits);
    - between tags only white space (space, tab, CR, LF); every tag closed by "/>" or by a closing
      tag of the same name; nothing but white space after the root.
    Comments, other processing instructions, DOCTYPE, CDATA and text content are refused, and so
    are duplicate attributes. What it accepts, XmlDocument reads to an equivalent element.
*/
namespace StateXmlLimits
{
    /** Largest state text accepted, in UTF-8 bytes. The plug-in writes a few kilobytes; this
        holds a user preset document of the largest size the preset reader accepts, escaped. */
    constexpr int maxTextBytes = 8 * 1024 * 1024;

    /** Deepest element nesting, the root being 1. The plug-in writes 2. */
    constexpr int maxDepth = 16;

    /** Most elements in one text. The plug-in writes 17. */
    constexpr int maxElements = 1024;

    /** Most attributes in one text, all elements and the declaration together. The plug-in
        writes about 40. */
    constexpr int maxAttributes = 4096;
}

/** The root element of a state text in the subset above, or nullptr when the text is anything
    else or exceeds a limit. Any thread. */
std::unique_ptr<juce::XmlElement> parseStateXml (const juce::String& text);

/** The XML element of a state block in the form juce::AudioProcessor::copyXmlToBinary writes:
    the magic number, the text's length n (little-endian), n bytes of UTF-8 text and a zero byte.

    It takes the same blocks that AudioProcessor::getXmlFromBinary takes (size above 8, the magic
    number, n above 0; the text is cut at the block's end and at its first zero byte), but reads
    them with parseStateXml and also refuses a text of more than StateXmlLimits::maxTextBytes,
    one that is not valid UTF-8 and one that starts with a byte-order mark. nullptr for every
    refusal. Any thread.
*/
std::unique_ptr<juce::XmlElement> readStateBlock (const void* data, int sizeInBytes);
