#pragma once

/*  The few JUCE 8 text facilities that the editor uses, for builds against JUCE 7.

    - juce::FontOptions: the font description that JUCE 8 builds every Font from. Here it converts
      implicitly to a juce::Font, so `juce::Font (juce::FontOptions (13.0f, juce::Font::bold))`,
      `g.setFont (juce::FontOptions (...))` and `label.setFont (juce::FontOptions (...))` read the same
      under both versions. An empty typeface name means the default sans-serif face, as in JUCE 8.
    - morv::getStringWidth: the width of the bounding box of a text laid out on one line (JUCE 8's
      juce::GlyphArrangement::getStringWidth). Call this one in both versions; under JUCE 8 it
      only forwards.

    Under JUCE 8 the class is not compiled at all, so nothing here may be relied on beyond what
    JUCE 8 itself offers.
*/

#include <juce_graphics/juce_graphics.h>

#include <utility>
#include <vector>

#if JUCE_MAJOR_VERSION < 8

namespace juce
{

class FontOptions
{
public:
    FontOptions() : FontOptions (14.0f, Font::plain) {}

    explicit FontOptions (float fontHeight) : FontOptions (fontHeight, Font::plain) {}

    FontOptions (float fontHeight, int styleFlags) : FontOptions (String(), fontHeight, styleFlags) {}

    FontOptions (const String& typefaceName, float fontHeight, int styleFlags)
        : FontOptions (typefaceName, styleNameFor (styleFlags), fontHeight)
    {
        underlined = (styleFlags & Font::underlined) != 0;
    }

    FontOptions (const String& typefaceName, const String& typefaceStyle, float fontHeight)
        : name (typefaceName), style (typefaceStyle), height (fontHeight)
    {
    }

    explicit FontOptions (const Typeface::Ptr& face)
        : name (face->getName()), style (face->getStyle()), typeface (face)
    {
    }

    [[nodiscard]] FontOptions withName (String x) const             { return with (&FontOptions::name, std::move (x)); }
    [[nodiscard]] FontOptions withStyle (String x) const            { return with (&FontOptions::style, std::move (x)); }
    [[nodiscard]] FontOptions withTypeface (Typeface::Ptr x) const
    {
        auto copy = *this;
        copy.name = x != nullptr ? x->getName() : String();
        copy.style = x != nullptr ? x->getStyle() : String();
        copy.typeface = std::move (x);
        return copy;
    }
    [[nodiscard]] FontOptions withFallbacks (std::vector<String> x) const { return with (&FontOptions::fallbacks, std::move (x)); }
    [[nodiscard]] FontOptions withFallbackEnabled (bool x = true) const   { return with (&FontOptions::fallbackEnabled, x); }
    [[nodiscard]] FontOptions withHeight (float x) const
    {
        auto copy = with (&FontOptions::height, x);
        copy.pointHeight = -1.0f;
        return copy;
    }
    [[nodiscard]] FontOptions withPointHeight (float x) const
    {
        auto copy = with (&FontOptions::pointHeight, x);
        copy.height = -1.0f;
        return copy;
    }
    [[nodiscard]] FontOptions withKerningFactor (float x) const     { return with (&FontOptions::kerning, x); }
    [[nodiscard]] FontOptions withHorizontalScale (float x) const   { return with (&FontOptions::horizontalScale, x); }
    [[nodiscard]] FontOptions withUnderline (bool x = true) const   { return with (&FontOptions::underlined, x); }

    String getName() const                          { return name; }
    String getStyle() const                         { return style; }
    Typeface::Ptr getTypeface() const               { return typeface; }
    std::vector<String> getFallbacks() const        { return fallbacks; }
    float getHeight() const                         { return height; }
    float getPointHeight() const                    { return pointHeight; }
    float getKerningFactor() const                  { return kerning; }
    float getHorizontalScale() const                { return horizontalScale; }
    bool getFallbackEnabled() const                 { return fallbackEnabled; }
    bool getUnderline() const                       { return underlined; }

    /** JUCE 7 has no Font constructor taking options, so the options turn into a Font themselves. */
    operator Font() const
    {
        Font font = typeface != nullptr ? Font (typeface)
                                        : Font (name.isEmpty() ? Font::getDefaultSansSerifFontName() : name,
                                                style.isEmpty() ? String ("Regular") : style,
                                                14.0f);

        if (typeface != nullptr && style.isNotEmpty())
            font.setTypefaceStyle (style);

        if (pointHeight > 0.0f)
            font = font.withPointHeight (pointHeight);
        else if (height > 0.0f)
            font.setHeight (height);

        font.setUnderline (underlined);
        font.setExtraKerningFactor (kerning);
        font.setHorizontalScale (horizontalScale);
        return font;
    }

private:
    static String styleNameFor (int styleFlags)
    {
        const bool bold = (styleFlags & Font::bold) != 0;
        const bool italic = (styleFlags & Font::italic) != 0;

        if (bold && italic) return "Bold Italic";
        if (bold)           return "Bold";
        if (italic)         return "Italic";
        return "Regular";
    }

    template <typename Member, typename Value>
    FontOptions with (Member member, Value&& value) const
    {
        auto copy = *this;
        copy.*member = std::forward<Value> (value);
        return copy;
    }

    String name, style;
    Typeface::Ptr typeface;
    std::vector<String> fallbacks;
    float height = 14.0f, pointHeight = -1.0f, kerning = 0.0f, horizontalScale = 1.0f;
    bool fallbackEnabled = true, underlined = false;
};

} // namespace juce

#endif

namespace morv
{

/** Width of the bounding box of text laid out on one line in font, whitespace included. */
inline float getStringWidth (const juce::Font& font, const juce::String& text)
{
   #if JUCE_MAJOR_VERSION < 8
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    return glyphs.getBoundingBox (0, -1, true).getWidth();
   #else
    return juce::GlyphArrangement::getStringWidth (font, text);
   #endif
}

} // namespace morv
