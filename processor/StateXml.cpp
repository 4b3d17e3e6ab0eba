#include "processor/StateXml.h"

#include "presets/TextDecoding.h"

#include <cstring>
#include <vector>

namespace
{
constexpr juce::uint32 stateMagicNumber = 0x21324356; // "VC2!", as copyXmlToBinary writes it

/** Reads the subset of XML described in StateXml.h. The text is a juce::String, so it ends in a
    zero: every look at the current character stays inside it, and the reader only moves on past
    characters that are not the zero. */
class SubsetReader
{
public:
    explicit SubsetReader (const juce::String& text) : p (text.getCharPointer()) {}

    std::unique_ptr<juce::XmlElement> readDocument()
    {
        skipSpace();

        if (skipIf ("<?xml"))
            if (! readDeclaration())
                return {};

        skipSpace();
        auto root = readElement (1);

        if (root == nullptr)
            return {};

        skipSpace();
        return p.isEmpty() ? std::move (root) : nullptr;
    }

private:
    juce::CharPointer_UTF8 p;
    int numElements = 0;
    int numAttributes = 0;

    // A value is collected here: a String would copy itself whole on every append, which makes a
    // value of many references quadratic.
    juce::MemoryOutputStream valueBytes;

    juce::juce_wchar peek() const noexcept { return *p; }

    static bool isSpace (juce::juce_wchar c) noexcept
    {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n';
    }

    /** The characters JUCE's reader takes into a name; the name must then be a valid XML name. */
    static bool isNameCharacter (juce::juce_wchar c) noexcept
    {
        if (c < 128)
            return juce::CharacterFunctions::isLetterOrDigit (c) || c == '_' || c == '-' || c == ':' || c == '.';

        return c >= 160 && juce::CharacterFunctions::isLetterOrDigit (c);
    }

    /** Skips white space; true when there was any. */
    bool skipSpace() noexcept
    {
        const auto start = p;

        while (isSpace (peek()))
            ++p;

        return p != start;
    }

    bool skipIf (juce::juce_wchar c) noexcept
    {
        if (peek() != c || c == 0)
            return false;

        ++p;
        return true;
    }

    /** Skips an ASCII word when the text continues with it. */
    bool skipIf (const char* word) noexcept
    {
        auto q = p;

        for (; *word != 0; ++word, ++q)
            if (*q != (juce::juce_wchar) (unsigned char) *word)
                return false;

        p = q;
        return true;
    }

    juce::String readName()
    {
        const auto start = p;

        while (isNameCharacter (peek()))
            ++p;

        juce::String name (start, p);
        return juce::XmlElement::isValidXmlName (name) ? name : juce::String();
    }

    /** The character of a reference after its "&#", up to and including the ';'. */
    bool readCharacterReference()
    {
        const bool hex = skipIf ('x') || skipIf ('X');
        const int maxDigits = hex ? 8 : 12;
        juce::int64 code = 0;
        int digits = 0;

        for (; peek() != ';'; ++p)
        {
            const auto digit = hex ? juce::CharacterFunctions::getHexDigitValue (peek())
                                   : (peek() >= '0' && peek() <= '9' ? (int) (peek() - '0') : -1);

            if (digit < 0 || ++digits > maxDigits)
                return false;

            code = code * (hex ? 16 : 10) + digit;
        }

        ++p;

        if (digits == 0 || code < 1 || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return false;

        return valueBytes.appendUTF8Char ((juce::juce_wchar) code);
    }

    /** A reference after its '&'. */
    bool readEntity()
    {
        struct Named { const char* name; char character; };
        static constexpr Named named[] { { "amp;", '&' }, { "lt;", '<' }, { "gt;", '>' },
                                         { "quot;", '"' }, { "apos;", '\'' } };

        for (const auto& entity : named)
            if (skipIf (entity.name))
                return valueBytes.writeByte (entity.character);

        return skipIf ('#') && readCharacterReference();
    }

    bool readQuotedValue (juce::String& value)
    {
        const auto quote = peek();

        if (quote != '"' && quote != '\'')
            return false;

        ++p;
        valueBytes.reset();

        for (;;)
        {
            const auto start = p;

            while (peek() != quote && peek() != '&' && peek() != '<' && peek() != 0)
                ++p;

            valueBytes.write (start.getAddress(), (size_t) (p.getAddress() - start.getAddress()));

            if (skipIf (quote))
            {
                value = valueBytes.toUTF8();
                return true;
            }

            if (! skipIf ('&') || ! readEntity())
                return false;
        }
    }

    /** name S? '=' S? value, after the white space that separates it from what came before. */
    bool readAttribute (juce::String& name, juce::String& value)
    {
        if (++numAttributes > StateXmlLimits::maxAttributes)
            return false;

        name = readName();

        if (name.isEmpty())
            return false;

        skipSpace();

        if (! skipIf ('='))
            return false;

        skipSpace();
        return readQuotedValue (value);
    }

    /** After "<?xml": pseudo-attributes such as version="1.0" encoding="UTF-8", then "?>". Their
        values are words (letters, digits, '.', '_', ':', '-'), so no "?>" can hide inside one. */
    bool readDeclaration()
    {
        for (;;)
        {
            const bool spaced = skipSpace();

            if (skipIf ("?>"))
                return true;

            juce::String name, value;

            if (! spaced || ! readAttribute (name, value)
                || ! value.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._:-"))
                return false;
        }
    }

    std::unique_ptr<juce::XmlElement> readElement (int depth)
    {
        if (depth > StateXmlLimits::maxDepth || ++numElements > StateXmlLimits::maxElements)
            return {};

        if (! skipIf ('<'))
            return {};

        const auto tag = readName();

        if (tag.isEmpty())
            return {};

        auto element = std::make_unique<juce::XmlElement> (tag);
        std::vector<juce::Identifier> names;

        for (;;)
        {
            const bool spaced = skipSpace();

            if (skipIf ("/>"))
                return element;

            if (skipIf ('>'))
                break;

            juce::String name, value;

            if (! spaced || ! readAttribute (name, value))
                return {};

            // Pooled identifiers compare by address, so a long run of attributes stays cheap.
            const juce::Identifier id (name);

            for (const auto& seen : names)
                if (seen == id)
                    return {};

            names.push_back (id);
            element->setAttribute (id, value);
        }

        for (;;)
        {
            skipSpace();

            if (skipIf ("</"))
            {
                const auto closing = readName();
                skipSpace();
                return closing == tag && skipIf ('>') ? std::move (element) : nullptr;
            }

            if (peek() != '<')
                return {};

            auto child = readElement (depth + 1);

            if (child == nullptr)
                return {};

            element->addChildElement (child.release());
        }
    }
};
} // namespace

std::unique_ptr<juce::XmlElement> parseStateXml (const juce::String& text)
{
    if (text.getNumBytesAsUTF8() > (size_t) StateXmlLimits::maxTextBytes)
        return {};

    return SubsetReader (text).readDocument();
}

std::unique_ptr<juce::XmlElement> readStateBlock (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8
        || juce::ByteOrder::littleEndianInt (data) != stateMagicNumber)
        return {};

    const auto length = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));

    if (length <= 0)
        return {};

    // The text ends at the block's end or at its first zero byte, whichever comes first.
    const auto* text = static_cast<const char*> (data) + 8;
    const auto available = (size_t) juce::jmin (sizeInBytes - 8, length);
    const auto searched = juce::jmin (available, (size_t) StateXmlLimits::maxTextBytes + 1);
    const auto* zero = static_cast<const char*> (std::memchr (text, 0, searched));
    const auto textBytes = zero != nullptr ? (size_t) (zero - text) : available;

    if (textBytes == 0 || textBytes > (size_t) StateXmlLimits::maxTextBytes
        || ! juce::CharPointer_UTF8::isValidString (text, (int) textBytes)
        || (textBytes >= 3 && juce::CharPointer_UTF8::isByteOrderMark (text)))
        return {};

    return parseStateXml (textFromBytes (text, textBytes));
}
