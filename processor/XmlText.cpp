#include "XmlText.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <string>

juce::String utf8TextFromBytes (const void* data, size_t size)
{
    const auto* b = static_cast<const unsigned char*> (data);
    std::string out;
    out.reserve (size);

    size_t i = 0;

    while (i < size && b[i] != 0)
    {
        const unsigned c = b[i];

        if (c < 0x80)
        {
            out += static_cast<char> (c);
            ++i;
            continue;
        }

        // Length and the allowed range of the first continuation byte (no
        // overlong forms, no surrogates, nothing above U+10FFFF).
        size_t extra = 0;
        unsigned lo = 0x80, hi = 0xBF;

        if (c >= 0xC2 && c <= 0xDF)
            extra = 1;
        else if (c >= 0xE0 && c <= 0xEF)
        {
            extra = 2;
            if (c == 0xE0)
                lo = 0xA0;
            if (c == 0xED)
                hi = 0x9F;
        }
        else if (c >= 0xF0 && c <= 0xF4)
        {
            extra = 3;
            if (c == 0xF0)
                lo = 0x90;
            if (c == 0xF4)
                hi = 0x8F;
        }

        bool wellFormed = extra > 0 && i + extra < size;

        for (size_t k = 1; wellFormed && k <= extra; ++k)
        {
            const unsigned next = b[i + k];
            wellFormed = k == 1 ? (next >= lo && next <= hi) : (next >= 0x80 && next <= 0xBF);
        }

        if (wellFormed)
        {
            out.append (reinterpret_cast<const char*> (b + i), extra + 1);
            i += extra + 1;
        }
        else
        {
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }

    return juce::String::fromUTF8 (out.data(),
                                   static_cast<int> (juce::jmin (out.size(), static_cast<size_t> (0x7fffffff))));
}

juce::String textFromFileData (const juce::MemoryBlock& data)
{
    if (data.getSize() > 0x7fffffff)
        return {};

    // Converts UTF-16 with a byte-order mark; anything else comes back as its bytes.
    const auto text = juce::String::createStringFromData (data.getData(), static_cast<int> (data.getSize()));
    const auto* raw = text.toRawUTF8();
    return utf8TextFromBytes (raw, std::strlen (raw));
}

namespace
{
bool hasMoreMarkupThan (const juce::String& text, int limit)
{
    int count = 0;

    for (auto* c = text.toRawUTF8(); *c != 0; ++c)
        if (*c == '<' && ++count > limit)
            return true;

    return false;
}
} // namespace

namespace
{
bool startsWith (const char* c, const char* prefix) { return std::strncmp (c, prefix, std::strlen (prefix)) == 0; }

// Moves c past the next occurrence of end; false when the text has none.
bool skipPast (const char*& c, const char* end)
{
    const auto* found = std::strstr (c, end);

    if (found == nullptr)
        return false;

    c = found + std::strlen (end);
    return true;
}

// Moves c, at a start tag's '<', past the '>' that ends it (one inside a quoted
// value does not); tells whether the tag closes its element itself ("/>").
bool skipStartTag (const char*& c, bool& closesItself)
{
    char quote = 0, previous = 0;

    for (++c; *c != 0; previous = *c++)
    {
        if (quote != 0)
        {
            if (*c == quote)
                quote = 0;
        }
        else if (*c == '"' || *c == '\'')
        {
            quote = *c;
        }
        else if (*c == '>')
        {
            closesItself = previous == '/';
            ++c;
            return true;
        }
    }

    return false;
}

// A stretch of text that holds no markup of its own: an instruction, a comment
// or a character data section, from its opening to its closing characters.
struct Span
{
    const char* opening;
    const char* closing;
};

enum class SpanSkipped { none, whole, unclosed };

// Moves c past one of the spans when one starts at c.
SpanSkipped skipSpan (const char*& c, std::initializer_list<Span> spans)
{
    for (const auto& span : spans)
        if (startsWith (c, span.opening))
            return skipPast (c, span.closing) ? SpanSkipped::whole : SpanSkipped::unclosed;

    return SpanSkipped::none;
}

// Moves c, at a tag's '<', past the tag, and counts the elements it opens or
// closes; false when the tag never ends or closes more than was opened.
bool stepOverTag (const char*& c, int& depth)
{
    if (startsWith (c, "</"))
        return skipPast (c, ">") && --depth >= 0;

    bool closesItself = false;

    if (! skipStartTag (c, closesItself))
        return false;

    if (! closesItself)
        ++depth;

    return true;
}

// Moves c past the header, comments and instructions before the root element.
bool skipProlog (const char*& c)
{
    for (;;)
    {
        while (juce::CharacterFunctions::isWhitespace (*c))
            ++c;

        const auto skipped = skipSpan (c, { { "<?", "?>" }, { "<!--", "-->" } });

        if (skipped != SpanSkipped::whole)
            return skipped == SpanSkipped::none;
    }
}
} // namespace

bool closesItsRootElement (const juce::String& text)
{
    const auto* c = text.toRawUTF8();

    if (! skipProlog (c) || *c != '<')
        return false;

    // Walks the markup as the framework's parser nests it: comments and
    // character data sections hold no markup, every end tag closes the element
    // it is in. Spans come only inside the root, so a depth of 0 after a step
    // means the root has closed.
    for (int depth = 0;;)
    {
        const auto skipped = skipSpan (c, { { "<!--", "-->" }, { "<![CDATA[", "]]>" } });

        if (skipped == SpanSkipped::unclosed || (skipped == SpanSkipped::none && ! stepOverTag (c, depth)))
            return false;

        if (depth == 0)
            return true;

        c = std::strchr (c, '<');

        if (c == nullptr)
            return false;
    }
}

std::unique_ptr<juce::XmlElement> parseOutsideXml (const juce::String& text)
{
    if (text.containsIgnoreCase ("<!DOCTYPE") || hasMoreMarkupThan (text, maxOutsideXmlMarkup)
        || ! closesItsRootElement (text))
        return {};

    // The root element starts at the first '<' that opens neither a processing
    // instruction nor a comment or declaration.
    int rootStart = -1;

    for (int i = text.indexOfChar ('<'); i >= 0; i = text.indexOfChar (i + 1, '<'))
    {
        const auto next = text[i + 1];

        if (next != '?' && next != '!')
        {
            rootStart = i;
            break;
        }
    }

    if (rootStart >= 0 && text.indexOf (rootStart, "<?") >= 0)
        return {};

    return juce::parseXML (text);
}

namespace
{
void dropRepeatedProperties (juce::ValueTree tree)
{
    juce::Array<juce::Identifier> seen;
    bool repeated = false;

    for (int i = 0; i < tree.getNumProperties() && ! repeated; ++i)
    {
        const auto name = tree.getPropertyName (i);
        repeated = seen.contains (name);
        seen.add (name);
    }

    if (repeated)
    {
        juce::NamedValueSet first;

        for (int i = 0; i < tree.getNumProperties(); ++i)
        {
            const auto name = tree.getPropertyName (i);

            if (! first.contains (name))
                first.set (name, tree.getProperty (name));
        }

        tree.removeAllProperties (nullptr);

        for (const auto& property : first)
            tree.setProperty (property.name, property.value, nullptr);
    }

    for (auto child : tree)
        dropRepeatedProperties (child);
}
} // namespace

juce::ValueTree treeFromOutsideXml (const juce::XmlElement& xml)
{
    auto tree = juce::ValueTree::fromXml (xml);

    if (tree.isValid())
        dropRepeatedProperties (tree);

    return tree;
}

namespace
{
// Whether a decimal number as std::from_chars reads it from [begin, end), one
// that a double cannot hold, is too small rather than too large: the first
// non-zero digit lies below the units place once the exponent is applied.
bool isBelowEveryDouble (const char* begin, const char* end)
{
    constexpr long long farBeyond = 1000000; // powers of ten far past any double: counting stops there

    auto* c = begin;

    if (c != end && *c == '-')
        ++c;

    long long magnitude = 0; // power of ten of the first non-zero digit
    bool pointSeen = false, nonZeroSeen = false;

    for (; c != end && (*c == '.' || (*c >= '0' && *c <= '9')); ++c)
    {
        if (*c == '.')
            pointSeen = true;
        else if (! nonZeroSeen)
        {
            if (pointSeen)
                magnitude = juce::jmax (magnitude - 1, -farBeyond);

            nonZeroSeen = *c != '0';
        }
        else if (! pointSeen)
            magnitude = juce::jmin (magnitude + 1, farBeyond);
    }

    long long exponent = 0;

    if (c != end && (*c == 'e' || *c == 'E'))
    {
        ++c;
        const bool negative = c != end && *c == '-';

        if (c != end && (*c == '-' || *c == '+'))
            ++c;

        for (; c != end && *c >= '0' && *c <= '9'; ++c)
            exponent = juce::jmin (exponent * 10 + (*c - '0'), farBeyond);

        if (negative)
            exponent = -exponent;
    }

    return magnitude + exponent < 0;
}
} // namespace

double numberFromVar (const juce::var& value, double fallback)
{
    if (value.isVoid())
        return fallback;

    if (! value.isString())
        return static_cast<double> (value);

    const auto text = value.toString().trimStart();
    const auto* start = text.toRawUTF8();
    const auto* end = start + std::strlen (start);

    if (*start == '+')
        ++start;

    double result = 0.0;
    const auto [stop, error] = std::from_chars (start, end, result);

    // Too small reads as 0, as the framework reads it; too large is no number.
    if (error == std::errc::result_out_of_range)
        return isBelowEveryDouble (start, stop) ? 0.0 : std::numeric_limits<double>::quiet_NaN();

    return error == std::errc() ? result : 0.0;
}

namespace
{
int markupOfElement (const juce::ValueTree& node)
{
    int count = node.getNumChildren() > 0 ? 2 : 1; // "<a/>" or "<a>...</a>"

    for (const auto& child : node)
        count += markupOfElement (child);

    return count;
}
} // namespace

int markupWhenSaved (const juce::ValueTree& tree, const juce::StringArray& parameterIDs)
{
    static const juce::Identifier idKey ("id");
    int missing = 0;

    for (const auto& id : parameterIDs)
    {
        bool found = false;

        for (const auto& child : tree)
            found = found || child.getProperty (idKey).toString() == id;

        if (! found)
            ++missing;
    }

    const int rootGainsChildren = (tree.getNumChildren() == 0 && missing > 0) ? 1 : 0;
    return 1 /* the XML header */ + markupOfElement (tree) + missing + rootGainsChildren;
}

bool fitsWhenSaved (const juce::ValueTree& tree, const juce::StringArray& parameterIDs)
{
    // Room for a child of every parameter with any value of ours, and for the
    // properties a full state adds to the root.
    constexpr size_t roomPerParameter = 128;
    constexpr size_t roomForStateProperties = 1024;

    const auto xml = tree.createXml();

    if (xml == nullptr)
        return false;

    juce::MemoryOutputStream text;
    xml->writeTo (text); // the preset file's form: the longer of the two we write

    return text.getDataSize() + roomPerParameter * static_cast<size_t> (parameterIDs.size()) + roomForStateProperties
           <= maxOutsideTextBytes;
}

juce::ValueTree stateFromOutsideText (const juce::String& text, const juce::StringArray& parameterIDs)
{
    const auto xml = parseOutsideXml (text);

    if (xml == nullptr)
        return {};

    auto tree = treeFromOutsideXml (*xml);

    if (! tree.isValid() || markupWhenSaved (tree, parameterIDs) > maxOutsideXmlMarkup
        || ! fitsWhenSaved (tree, parameterIDs))
        return {};

    return tree;
}
