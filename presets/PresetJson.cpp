/*
 * Converts one preset between the PresetSound record and a juce::var JSON object, in both
 * directions. presetToVar writes every key from the record. presetFromVar starts from
 * makeDefaultSound() and overwrites only what the object supplies. Each of its reads goes through
 * findMember and then readText, readSlope, readFloatMember or readFiniteFloat, which replace an
 * absent or NaN value with a fallback before the value is limited. The two word tables link enum
 * indices to the words stored in the document.
 */
#include "presets/PresetJson.h"

#include "presets/FactoryPresets.h"

#include <cmath>
#include <optional>

namespace
{
// Index i is the word for DelayDivision value i, and both division converters loop over exactly
// these seven entries. The letters are upper case because delayDivisionFromString upper-cases its
// input before comparing.
const char* const divisionWords[] { "1/16", "1/8T", "1/8", "1/8D", "1/4", "1/4D", "1/2" };
// Index i is the word for MacroShape value i, written by macroShapeToString; the reader matches
// these words and their synonyms in its own comparisons, not through this table.
const char* const shapeWords[] { "linear", "exp", "scurve", "log" };

// A pointer into the object's own property storage, or null when the key is absent or the value
// holds no DynamicObject (a number, text or array, for instance). A member present as JSON null
// gives a pointer to a void var, not null.
const juce::var* findMember (const juce::var& object, const char* key)
{
    if (auto* dynamicObject = object.getDynamicObject())
        return dynamicObject->getProperties().getVarPointer (juce::Identifier (key));

    return nullptr;
}

/** As readFloatMember, and also empty for an infinity: for the values that no range limits,
    where an infinity would reach the engine. */
std::optional<float> readFiniteFloat (const juce::var& object, const char* key)
{
    // Example: 1e39 narrows to +infinity and is dropped here, so min falls back to the built-in
    // curve's value, while readFloatMember alone would pass it on.
    if (const auto number = readFloatMember (object, key); number.has_value() && std::isfinite (*number))
        return number;

    return std::nullopt;
}

// True for the steeper setting. A missing key gives true; otherwise 24 and above give true and
// anything lower gives false, so presetToVar's 24 and 12 round-trip. Example: 18 reads false, 30
// reads true.
bool readSlope (const juce::var& object)
{
    auto* value = findMember (object, "hpSlope");

    if (value == nullptr)
        return true;

    // Comparing the double is the same as comparing its integer part, without converting a
    // number outside the int range.
    if (value->isDouble())
    {
        // A non-finite double reads as true, like a missing key.
        const auto number = static_cast<double> (*value);
        return std::isfinite (number) ? number >= 24.0 : true;
    }

    // Integers, texts and booleans go through juce::var's int conversion: true reads as 1, and a
    // text such as "24" reads as 24.
    return static_cast<int> (*value) >= 24;
}

// Any value that exists is turned to text, so a number 5 gives "5" and a JSON null gives the empty
// text, not the fallback.
juce::String readText (const juce::var& object, const char* key, const char* fallback)
{
    if (auto* value = findMember (object, key))
        return value->toString();

    return fallback;
}

// The genre list is matched ignoring case, but the text is kept as written: "techno" passes and
// stays "techno". Anything not in the list becomes Classic.
juce::String readGenre (const juce::var& object)
{
    const auto genre = readText (object, "genre", "Classic");
    return getGenreNames().contains (genre, true) ? genre : juce::String ("Classic");
}

// min, max and shape fall back to builtIn, the slot's current curve; onset, end and curve fall
// back to the fixed 0, 1 and 0 instead, whatever builtIn holds.
MacroCurve readMacro (const juce::var& macro, const MacroCurve& builtIn)
{
    MacroCurve curve;
    curve.min = readFiniteFloat (macro, "min").value_or (builtIn.min);
    curve.max = readFiniteFloat (macro, "max").value_or (builtIn.max);

    // A shape that is present but unknown, or not text, becomes Linear rather than the built-in
    // shape; only a missing key keeps builtIn.shape.
    if (auto* shape = findMember (macro, "shape"))
        curve.shape = static_cast<MacroShape> (macroShapeFromString (shape->toString()));
    else
        curve.shape = builtIn.shape;

    // This uses readFloatMember, not readFiniteFloat, so an infinity is clamped here: +inf gives 1
    // and -inf gives 0.
    curve.onset = juce::jlimit (0.0f, 1.0f, readFloatMember (macro, "onset").value_or (0.0f));
    curve.end = juce::jlimit (0.0f, 1.0f, readFloatMember (macro, "end").value_or (1.0f));
    // Negative values become 0; no upper bound is applied.
    curve.curve = juce::jmax (0.0f, readFiniteFloat (macro, "curve").value_or (0.0f));

    // Moves end past onset. Example: onset 0.6 and end 0.4 give end 0.61.
    if (curve.onset >= curve.end)
        curve.end = juce::jmin (curve.onset + 0.01f, 1.0f);

    return curve;
}
} // namespace

// The double is narrowed before the NaN test, and a JSON null member converts to 0, not to an
// empty result. Example: 1e300 gives +infinity, which is left for the caller's limit.
std::optional<float> readFloatMember (const juce::var& object, const char* key)
{
    if (auto* value = findMember (object, key))
    {
        const auto narrowed = static_cast<float> (static_cast<double> (*value));

        if (! std::isnan (narrowed))
            return narrowed;
    }

    return std::nullopt;
}

juce::String delayDivisionToString (int division)
{
    // Example: 7 or -1 gives "1/8D".
    return juce::isPositiveAndBelow (division, 7) ? divisionWords[division] : "1/8D";
}

int delayDivisionFromString (const juce::String& text)
{
    // Upper-casing lets "1/8d" and " 1/8t " match "1/8D" and "1/8T".
    const auto word = text.trim().toUpperCase();

    for (int i = 0; i < 7; ++i)
        if (word == divisionWords[i])
            return i;

    return static_cast<int> (DelayDivision::DottedEighth);
}

juce::String macroShapeToString (int shape)
{
    return juce::isPositiveAndBelow (shape, 4) ? shapeWords[shape] : "linear";
}

int macroShapeFromString (const juce::String& text)
{
    const auto word = text.trim().toLowerCase();

    if (word == "exp" || word == "exponential")
        return static_cast<int> (MacroShape::Exponential);

    if (word == "scurve" || word == "s-curve" || word == "s")
        return static_cast<int> (MacroShape::SCurve);

    if (word == "log" || word == "logarithmic")
        return static_cast<int> (MacroShape::Logarithmic);

    return static_cast<int> (MacroShape::Linear);
}

juce::var presetToVar (const juce::String& name, const juce::String& genre, const PresetSound& sound)
{
    // Properties keep the order they are set in, and any keys a caller adds later follow them.
    juce::DynamicObject::Ptr object (new juce::DynamicObject());
    object->setProperty ("name", name);
    object->setProperty ("genre", genre);
    // Written as 24 or 12, the two values that readSlope tells apart at 24.
    object->setProperty ("hpSlope", sound.hpSlope ? 24 : 12);
    object->setProperty ("delayDivision", delayDivisionToString (static_cast<int> (sound.delayDivision)));
    object->setProperty ("pingPong", static_cast<double> (sound.pingPong));
    object->setProperty ("reverbDamping", static_cast<double> (sound.reverbDamping));

    juce::DynamicObject::Ptr macros (new juce::DynamicObject());

    // Every slot is written, even one equal to the built-in curve, so the object is complete
    // without the defaults.
    for (size_t slot = 0; slot < numMacroSlots; ++slot)
    {
        const auto& curve = sound.macros[slot];
        juce::DynamicObject::Ptr macro (new juce::DynamicObject());
        macro->setProperty ("min", static_cast<double> (curve.min));
        macro->setProperty ("max", static_cast<double> (curve.max));
        macro->setProperty ("shape", macroShapeToString (static_cast<int> (curve.shape)));
        macro->setProperty ("onset", static_cast<double> (curve.onset));
        macro->setProperty ("end", static_cast<double> (curve.end));
        macro->setProperty ("curve", static_cast<double> (curve.curve));
        // Each var holds its own reference to the DynamicObject, so the object outlives the local
        // Ptr.
        macros->setProperty (macroSlotIds[slot], juce::var (macro.get()));
    }

    object->setProperty ("macros", juce::var (macros.get()));
    return juce::var (object.get());
}

Preset presetFromVar (const juce::var& object)
{
    Preset preset;
    preset.name = readText (object, "name", "Untitled");
    preset.genre = readGenre (object);
    // Defaults come first, so any key the object omits, and any slot that is absent or not an
    // object, keeps the built-in value.
    preset.sound = makeDefaultSound();

    auto& sound = preset.sound;
    sound.hpSlope = readSlope (object);
    // A missing or unknown word falls back to DottedEighth.
    sound.delayDivision = static_cast<DelayDivision> (delayDivisionFromString (readText (object, "delayDivision", "1/8D")));
    // A missing or NaN value gives 0.3; values outside 0..1, infinities included, are clamped.
    sound.pingPong = juce::jlimit (0.0f, 1.0f, readFloatMember (object, "pingPong").value_or (0.3f));
    sound.reverbDamping = juce::jlimit (0.0f, 1.0f, readFloatMember (object, "reverbDamping").value_or (0.4f));

    if (auto* macros = findMember (object, "macros"))
    {
        for (size_t slot = 0; slot < numMacroSlots; ++slot)
        {
            // Numbers, texts, booleans and nulls leave the built-in curve; an array reads as an
            // object without keys.
            auto* macro = findMember (*macros, macroSlotIds[slot]);

            // The slot's default curve is passed as builtIn, so a missing min, max or shape keeps
            // its value.
            if (macro != nullptr && macro->isObject())
                sound.macros[slot] = readMacro (*macro, sound.macros[slot]);
        }
    }

    return preset;
}
