#include "PluginProcessor.h"
#include "XmlText.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
const juce::Identifier presetNameKey ("uiCurrentPresetName");
const juce::Identifier presetIsUserKey ("uiCurrentPresetIsUser");
const juce::Identifier presetModifiedKey ("uiCurrentPresetModified");
const juce::Identifier windowWidthKey ("uiSavedWindowWidth");
const juce::Identifier windowHeightKey ("uiSavedWindowHeight");
const juce::Identifier windowSizeSetKey ("uiSavedWindowSizeSet");

// A size from a stored state is used only when it is a positive number that a
// float holds: NaN, infinities, non-positive and huge values count as absent.
bool isUsableSize (double value)
{
    return value > 0.0 && value <= static_cast<double> (std::numeric_limits<float>::max())
           && static_cast<float> (value) > 0.0f;
}

// The tree handed to the store names every parameter with the value it will
// take. The store would add a missing parameter without any value and keep a
// value it clamps or snaps as written, until the parameter changes; copies of
// one state could then differ (spurious undo steps, blocks that change on every
// save). It would also read "nan" as a number. A missing or non-finite value
// means the parameter's default.
juce::ValueTree withEveryParameterValue (juce::ValueTree tree,
                                         const juce::Array<juce::AudioProcessorParameter*>& parameters)
{
    static const juce::Identifier idKey ("id");
    static const juce::Identifier valueKey ("value");
    static const juce::Identifier paramType ("PARAM");

    for (auto* p : parameters)
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (p);

        if (parameter == nullptr)
            continue;

        // The store binds the last child that carries the ID, whatever its type,
        // but reads the value of every earlier one on the way (with the
        // framework's number parser): only the last one is kept.
        juce::ValueTree child;

        for (int i = tree.getNumChildren(); --i >= 0;)
        {
            if (tree.getChild (i).getProperty (idKey).toString() != parameter->paramID)
                continue;

            if (child.isValid())
                tree.removeChild (i, nullptr);
            else
                child = tree.getChild (i);
        }

        if (! child.isValid())
        {
            child = juce::ValueTree (paramType);
            child.setProperty (idKey, parameter->paramID, nullptr);
            tree.appendChild (child, nullptr);
        }

        const auto& range = parameter->getNormalisableRange();
        const double stored = numberFromVar (child.getProperty (valueKey), std::numeric_limits<double>::quiet_NaN());

        const auto plain = std::isfinite (stored) ? static_cast<float> (juce::jlimit (
                               static_cast<double> (range.start), static_cast<double> (range.end), stored))
                                                  : parameter->convertFrom0to1 (parameter->getDefaultValue());

        child.setProperty (valueKey, parameter->convertFrom0to1 (parameter->convertTo0to1 (plain)), nullptr);
    }

    return tree;
}
} // namespace

juce::StringArray QLXAudioProcessor::parameterIDList() const
{
    juce::StringArray ids;

    for (auto* p : getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            ids.add (ranged->paramID);

    return ids;
}

juce::ValueTree QLXAudioProcessor::createFullState()
{
    const juce::ScopedLock wholeState (stateLock);
    auto state = valueTreeState.copyState();

    if (! state.isValid())
        return state;

    {
        const juce::ScopedLock sl (presetInfoLock);
        state.setProperty (presetNameKey, currentPresetName, nullptr);
        state.setProperty (presetIsUserKey, currentPresetIsUser, nullptr);
    }

    state.setProperty (presetModifiedKey, currentPresetModified.load(), nullptr);
    state.setProperty (windowWidthKey, static_cast<double> (uiSavedWindowWidth.load()), nullptr);
    state.setProperty (windowHeightKey, static_cast<double> (uiSavedWindowHeight.load()), nullptr);
    state.setProperty (windowSizeSetKey, uiSavedWindowSizeSet.load(), nullptr);

    return state;
}

void QLXAudioProcessor::restoreFullState (const juce::ValueTree& state, bool applyPresetInfo)
{
    if (! state.isValid())
        return;

    const juce::ScopedLock wholeState (stateLock);
    const juce::ScopedLock audioLock (getCallbackLock());

    // Everything is read before anything changes.
    const auto name = state.getProperty (presetNameKey, noPresetName).toString();
    const bool isUser = state.getProperty (presetIsUserKey, false);
    const bool modified = state.getProperty (presetModifiedKey, false);
    const double width = numberFromVar (state.getProperty (windowWidthKey), uiSavedWindowWidth.load());
    const double height = numberFromVar (state.getProperty (windowHeightKey), uiSavedWindowHeight.load());
    const bool sizeSet = state.getProperty (windowSizeSetKey, uiSavedWindowSizeSet.load());

    isRestoringState = true;

    // The store gets its own copy, so a snapshot held by an undo step never
    // sees what the store later writes into its tree. replaceState takes the
    // store's lock itself.
    valueTreeState.replaceState (withEveryParameterValue (state.createCopy(), getParameters()));

    isRestoringState = false;

    if (applyPresetInfo)
        setCurrentPresetInfo (name, isUser, modified);

    if (sizeSet && isUsableSize (width) && isUsableSize (height))
    {
        uiSavedWindowWidth = static_cast<float> (width);
        uiSavedWindowHeight = static_cast<float> (height);
        uiSavedWindowSizeSet = true;
    }
    else
    {
        uiSavedWindowSizeSet = false;
    }
}

void QLXAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const auto state = createFullState();

    if (! state.isValid())
        return;

    if (auto xml = state.createXml())
    {
        destData.reset();
        copyXmlToBinary (*xml, destData); // "VC2!", count, one-line XML, zero byte
    }
}

void QLXAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // The framework's reader (getXmlFromBinary) hands the bytes to the XML parser
    // as they are, and the parser reads past the end of text that is not
    // well-formed UTF-8 and loops on some text; so the same checks here, with
    // the text made well-formed and checked first.
    if (data == nullptr || sizeInBytes <= 8)
        return;

    const auto* bytes = static_cast<const char*> (data);
    uint32_t magic = 0, count = 0;
    std::memcpy (&magic, bytes, 4);
    std::memcpy (&count, bytes + 4, 4);

    if (juce::ByteOrder::swapIfBigEndian (magic) != 0x21324356u)
        return;

    const auto signedCount = static_cast<int32_t> (juce::ByteOrder::swapIfBigEndian (count));

    if (signedCount <= 0)
        return;

    const auto textSize = static_cast<size_t> (juce::jmin (signedCount, sizeInBytes - 8));
    const auto* zero = std::memchr (bytes + 8, 0, textSize);
    const auto textLength =
        zero != nullptr ? static_cast<size_t> (static_cast<const char*> (zero) - (bytes + 8)) : textSize;

    // Far more than any state of ours: ignored like text that does not parse.
    if (textLength > maxOutsideTextBytes)
        return;

    const auto tree = stateFromOutsideText (utf8TextFromBytes (bytes + 8, textLength), parameterIDList());

    if (! tree.isValid())
        return;

    restoreFullState (tree, true);
    abandonUndoTransaction();

    {
        const juce::ScopedLock sl (undoLock);
        undoManager.clearUndoHistory();
    }
}

void QLXAudioProcessor::setCurrentPresetInfo (const juce::String& name, bool isUser, bool modified)
{
    // Name and mark change as one for anyone taking a whole state.
    const juce::ScopedLock wholeState (stateLock);

    {
        const juce::ScopedLock sl (presetInfoLock);
        currentPresetName = name.isEmpty() ? noPresetName : name;
        currentPresetIsUser = isUser;
    }

    currentPresetModified = modified;
}

juce::String QLXAudioProcessor::getCurrentPresetName() const
{
    const juce::ScopedLock sl (presetInfoLock);
    return currentPresetName;
}

juce::String QLXAudioProcessor::getCurrentPresetDisplayName() const
{
    juce::String name;

    {
        const juce::ScopedLock sl (presetInfoLock);
        name = currentPresetName;
    }

    if (name.isEmpty())
        name = noPresetName;

    if (currentPresetModified.load())
        name << " *";

    return name;
}

bool QLXAudioProcessor::isCurrentPresetUser() const
{
    const juce::ScopedLock sl (presetInfoLock);
    return currentPresetIsUser;
}

// Runs on whichever thread sets a parameter (audio and automation threads
// included), so it touches atomics only. The store calls it only for real
// changes once the constructor has primed its parameters.
void QLXAudioProcessor::parameterChanged (const juce::String&, float)
{
    if (! isRestoringState.load())
        currentPresetModified = true;
}
