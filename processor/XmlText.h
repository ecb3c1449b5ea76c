#pragma once

#include <juce_data_structures/juce_data_structures.h>

// Text from bytes that should be UTF-8, up to the first zero byte. Every byte
// that does not start a well-formed sequence becomes U+FFFD: the framework's
// XML parser trusts the lead bytes and would read past the end otherwise.
juce::String utf8TextFromBytes (const void* data, size_t size);

// The text of a file's bytes as the framework reads it (byte-order marks of
// UTF-8 and UTF-16 honoured), made well-formed the same way.
juce::String textFromFileData (const juce::MemoryBlock& data);

// The largest text taken from outside: a preset file's bytes, a host block's
// text. A full state is about 1 KB, so no file or project of ours comes near it.
constexpr size_t maxOutsideTextBytes = 1u << 20;

// The framework's XML parser on text from outside (host blocks, preset files).
// Refuses, as text that does not parse, what the framework's parser cannot
// take safely: a processing instruction ("<?") after the start of the root
// element (it loops for ever on one followed by text inside an element) and a
// document type declaration (its entity expansion can loop for ever, and it
// would read files named there), and a text with more than maxOutsideXmlMarkup
// '<' characters: the parser and the tree code recurse once per nesting level,
// so a deep enough text overflows the stack, and the count of '<' bounds the
// nesting whatever the parser makes of the text. Our own files have none of
// these (a full state holds 14 '<'). Text that ends before its root element is
// closed is refused too: the framework's parser returns an element for text cut
// inside the root's start or end tag.
std::unique_ptr<juce::XmlElement> parseOutsideXml (const juce::String& text);

constexpr int maxOutsideXmlMarkup = 256;

// Whether the text closes the element it starts with (after the header,
// comments and instructions before it).
bool closesItsRootElement (const juce::String& text);

// juce::ValueTree::fromXml, keeping of a repeated attribute only its first
// occurrence: the one the tree reads. The framework keeps them all and writes
// the last one back, so a saved copy would come back with another value.
juce::ValueTree treeFromOutsideXml (const juce::XmlElement& xml);

// A number from a tree value that may be text from outside. Text is read the
// framework's way (leading space and '+' skipped, the longest number at the
// start, 0 when there is none) but without its integer overflow on long
// exponents; a number too large for a double comes back as NaN, one too small
// for it as 0. A value that is not there gives fallback.
double numberFromVar (const juce::var& value, double fallback);

// The number of '<' in the text that saving this tree gives once every one of
// parameterIDs has its child. A tree is applied only when this stays within
// maxOutsideXmlMarkup, so whatever is applied and saved can be read back.
int markupWhenSaved (const juce::ValueTree& tree, const juce::StringArray& parameterIDs);

// Whether the preset file that saving this tree gives, once every one of
// parameterIDs has its child, stays within maxOutsideTextBytes, so it can be
// read back.
bool fitsWhenSaved (const juce::ValueTree& tree, const juce::StringArray& parameterIDs);

// The whole road from outside text to a tree that may be applied: parsed as
// above, read as above, and refused (an invalid tree) when saving it would go
// past maxOutsideXmlMarkup or maxOutsideTextBytes once every one of
// parameterIDs has its child.
juce::ValueTree stateFromOutsideText (const juce::String& text, const juce::StringArray& parameterIDs);
