// Window sizing: the resize limits, the default size for the scale preset, and the saved size.

#include "PluginEditor.h"

// Multiplier handed to defaultWindowSize; 1.0 for a value outside the five presets.
double QLXAudioProcessorEditor::scaleOf (MenuBar::GuiScalePreset preset) noexcept
{
    switch (preset)
    {
        case MenuBar::GuiScalePreset::percent50: return 0.5;
        case MenuBar::GuiScalePreset::percent75: return 0.75;
        case MenuBar::GuiScalePreset::percent100: return 1.0;
        case MenuBar::GuiScalePreset::percent125: return 1.25;
        case MenuBar::GuiScalePreset::percent150: return 1.5;
    }

    return 1.0;
}

std::optional<juce::Rectangle<int>> QLXAudioProcessorEditor::findDisplayUserArea() const
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    // Picks the display holding most of the editor's screen bounds, then the primary display, then
    // the bounds of all displays together.
    const auto* display = displays.getDisplayForRect (getScreenBounds());

    if (display == nullptr)
        display = displays.getPrimaryDisplay();

    const auto area = display != nullptr ? display->userArea : displays.getTotalBounds (true);

    // An empty area counts as no display, so callers take the no-display limits and fallback size.
    if (area.isEmpty())
        return std::nullopt;

    return area;
}

detail::WindowSize QLXAudioProcessorEditor::getAppWindowBounds() const
{
    if (const auto area = findDisplayUserArea())
        return detail::defaultWindowSize (appData, *area, scaleOf (guiScalePreset));

    return detail::fallbackWindowSize;
}

void QLXAudioProcessorEditor::applySizeLimits (const detail::WindowLimits& limits)
{
    setResizable (true, true);
    setResizeLimits (limits.minWidth, limits.minHeight, limits.maxWidth, limits.maxHeight);

    // The constrainer may be absent; then only the size limits apply and the aspect ratio is not
    // fixed.
    if (auto* aspectConstrainer = getConstrainer())
        aspectConstrainer->setFixedAspectRatio (detail::windowAspect (appData));
}

void QLXAudioProcessorEditor::applyWindowSizing()
{
    // sizingInProgress stays true until this returns, so the resized() caused by setBounds below
    // does not store the size as a user resize.
    const juce::ScopedValueSetter<bool> sizing (sizingInProgress, true);

    const auto displayArea = findDisplayUserArea();
    const auto limits = displayArea ? detail::windowLimits (appData, displayArea->getWidth())
                                    : detail::windowLimitsWithoutDisplay (appData);
    // The saved size is always clamped to the current limits, so a size saved on a larger display
    // still fits this one.
    const auto saved = detail::limitSavedSize (limits, audioProcessor.uiSavedWindowWidth.load(),
                                               audioProcessor.uiSavedWindowHeight.load());
    const bool savedSizeSet = audioProcessor.uiSavedWindowSizeSet.load();

    applySizeLimits (limits);

    auto size = saved;

    if (! savedSizeSet)
    {
        // Without a display there is nothing to fit a default to, and nothing worth keeping.
        size = displayArea ? getAppWindowBounds() : detail::fallbackWindowSize;

        // Storing the default makes it the saved size from now on, until the user resizes or picks
        // another scale.
        if (displayArea)
            storeSavedSize (size);
    }

    // Keeps the window's position and changes only its size.
    setBounds (getX(), getY(), size.width, size.height);
}
