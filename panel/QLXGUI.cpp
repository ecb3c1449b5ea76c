#include "QLXGUI.h"
#include "PanelPaintGeometry.h"

#include <BinaryData.h>

namespace
{
struct KnobSetup
{
    const char* name;
    const char* parameterID;
    double minimum, maximum, interval, doubleClickValue;
};

// Knob order: Bits, Rate, Jitter, Alias, Drive, Noise, Mix, Output.
// clang-format off
const KnobSetup knobSetups[] = {
    { "Bits", "bits", 1.0, 24.0, 1.0, 12.0 },
    { "Rate", "rate", 250.0, 96000.0, 1.0, 12000.0 },
    { "Jitter", "jitter", 0.0, 100.0, 0.01, 0.0 },
    { "Alias", "alias", 0.0, 100.0, 0.01, 55.0 },
    { "Drive", "drive", 0.0, 24.0, 0.01, 0.0 },
    { "Noise", "noise", -96.0, -24.0, 0.01, -96.0 },
    { "Mix", "mix", 0.0, 100.0, 0.01, 100.0 },
    { "Output", "output", -24.0, 12.0, 0.01, 0.0 },
};
// clang-format on

const char* const quantizeCaptions[] = { "ROUND", "TRUNC", "SHIFT" };

// Full travel of a knob in pixels of drag (the framework's default of 250 feels sluggish).
constexpr int knobDragSensitivity = 190;
} // namespace

//==============================================================================
// The background, decoded once for the panels open at the same time and gone with the last of
// them. Not kept in the framework's image cache: the cache's clean-up timer still runs when a host
// unloads the plug-in soon after closing the editor, and the framework's shutdown then stops it
// from a thread that is no longer its message thread.
struct QLXGUI::BackgroundArtwork
{
    const juce::Image image =
        juce::ImageFileFormat::loadFrom (BinaryData::background_png, BinaryData::background_pngSize);
};

QLXGUI::QLXGUI (QLXAudioProcessor& processor) : audioProcessor (processor)
{
    setWantsKeyboardFocus (true);

    backgroundImage = artwork->image;

    for (int i = 0; i < numKnobs; ++i)
    {
        auto& knob = *getKnob (i);
        const auto& setup = knobSetups[i];

        knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        knob.setRange (setup.minimum, setup.maximum, setup.interval);
        knob.setMouseDragSensitivity (knobDragSensitivity);
        knob.setName (setup.name);
    }

    rateKnob.setSkewFactorFromMidPoint (8000.0);

    for (int i = 0; i < numKnobs; ++i)
        getKnob (i)->setDoubleClickReturnValue (true, knobSetups[i].doubleClickValue);

    for (int i = 0; i < numKnobs; ++i)
    {
        auto& knob = *getKnob (i);
        const bool drawsOnDisplay = (i <= 2); // Bits, Rate and Jitter shape the waveform display

        knob.setLookAndFeel (&knobLookAndFeel);
        knob.onDragStart = [this, &knob] { beginGesture (knob, "Edit " + knob.getName()); };
        knob.onDragEnd = [this] { endGesture(); };
        knob.onValueChange = [this, &knob, drawsOnDisplay]
        {
            refreshValueForSlider (knob);

            if (drawsOnDisplay)
                repaint (displayArea.toNearestInt());
        };
        addAndMakeVisible (knob);
    }

    configureValueLabels();

    for (int i = 0; i < (int) characterButtons.size(); ++i)
    {
        auto& button = characterButtons[(size_t) i];
        button.setButtonText (qlx::detail::displayCharacterName (i));
        button.setClickingTogglesState (false);
        button.setLookAndFeel (&segmentLookAndFeel);
        addAndMakeVisible (button);
        button.onClick = [this, i]
        {
            runAsOneUndoStep ("Change Character",
                              [this, i] { audioProcessor.setParamValueFromUI ("character", (float) i); });
            updateButtons();
            repaint();
        };
    }

    for (int i = 0; i < (int) quantizeButtons.size(); ++i)
    {
        auto& button = quantizeButtons[(size_t) i];
        button.setButtonText (quantizeCaptions[i]);
        button.setClickingTogglesState (false);
        button.setLookAndFeel (&segmentLookAndFeel);
        addAndMakeVisible (button);
        button.onClick = [this, i]
        {
            runAsOneUndoStep ("Change Quantize",
                              [this, i] { audioProcessor.setParamValueFromUI ("quantize", (float) i); });
            updateButtons();
            repaint();
        };
    }

    powerButton.setClickingTogglesState (true);
    powerButton.setTooltip ("Power / bypass QLX");
    powerButton.onGestureBegin = [this] { beginGesture (powerButton, "Toggle Power"); };
    powerButton.onGestureEnd = [this] { endGesture(); };
    powerButton.onKeyToggle = [this] (const std::function<void()>& toggle)
    { runAsOneUndoStep ("Toggle Power", toggle); };
    addAndMakeVisible (powerButton);

    ditherSwitch.setClickingTogglesState (true);
    ditherSwitch.setTooltip ("Enable TPDF dither before quantization");
    ditherSwitch.onGestureBegin = [this] { beginGesture (ditherSwitch, "Toggle Dither"); };
    ditherSwitch.onGestureEnd = [this] { endGesture(); };
    ditherSwitch.onKeyToggle = [this] (const std::function<void()>& toggle)
    { runAsOneUndoStep ("Toggle Dither", toggle); };
    addAndMakeVisible (ditherSwitch);

    // An attachment pushes the parameter into its control at once, which can already run a
    // knob's value callback: the labels must exist by now.
    auto& state = audioProcessor.valueTreeState;
    std::unique_ptr<SliderAttachment>* sliderAttachments[] = { &bitsAttachment,  &rateAttachment,  &jitterAttachment,
                                                               &aliasAttachment, &driveAttachment, &noiseAttachment,
                                                               &mixAttachment,   &outputAttachment };

    for (int i = 0; i < numKnobs; ++i)
        *sliderAttachments[i] = std::make_unique<SliderAttachment> (state, knobSetups[i].parameterID, *getKnob (i));

    powerAttachment = std::make_unique<ButtonAttachment> (state, "power", powerButton);
    ditherAttachment = std::make_unique<ButtonAttachment> (state, "dither", ditherSwitch);

    for (int i = 0; i < numKnobs; ++i)
        refreshValueForSlider (*getKnob (i));

    updateButtons();

    for (int i = 0; i < numKnobs; ++i)
        lastKnobValues[i] = getKnob (i)->getValue();

    lastPowerOn = isPowered();
    updatePowerVisualState();

    startTimer (41); // 24 Hz until the editor picks a refresh mode
}

QLXGUI::~QLXGUI()
{
    stopTimer();

    if (pressedControl != nullptr)
        endGestureCutShort();

    for (int i = 0; i < numKnobs; ++i)
    {
        auto& knob = *getKnob (i);
        knob.onDragStart = nullptr;
        knob.onDragEnd = nullptr;
        knob.onValueChange = nullptr;
        knob.setLookAndFeel (nullptr);
    }

    for (auto& button : characterButtons)
        button.setLookAndFeel (nullptr);

    for (auto& button : quantizeButtons)
        button.setLookAndFeel (nullptr);

    powerButton.onGestureBegin = nullptr;
    powerButton.onGestureEnd = nullptr;
    powerButton.onKeyToggle = nullptr;
    ditherSwitch.onGestureBegin = nullptr;
    ditherSwitch.onGestureEnd = nullptr;
    ditherSwitch.onKeyToggle = nullptr;

    ditherAttachment.reset();
    powerAttachment.reset();
    outputAttachment.reset();
    mixAttachment.reset();
    noiseAttachment.reset();
    driveAttachment.reset();
    aliasAttachment.reset();
    jitterAttachment.reset();
    rateAttachment.reset();
    bitsAttachment.reset();
}

// A change made inside one call: begin, change, commit. The processor records a step only
// when the change reached the state. (A knob drag and a button press span several calls
// and keep their own begin and commit callbacks.)
void QLXGUI::runAsOneUndoStep (const juce::String& stepName, const std::function<void()>& change)
{
    audioProcessor.beginUndoTransaction (stepName);
    change();
    audioProcessor.commitUndoTransactionIfNeeded();
}

// A knob drag or button press: begun at the press, committed at the release.
void QLXGUI::beginGesture (juce::Component& control, const juce::String& stepName)
{
    pressedControl = &control;
    audioProcessor.beginUndoTransaction (stepName);
}

void QLXGUI::endGesture()
{
    pressedControl = nullptr;
    audioProcessor.commitUndoTransactionIfNeeded();
}

// No release will come for a press that the panel's destruction cuts short (the editor closed
// under the mouse): its step ends here, so the next edit opens a step of its own. A knob's
// attachment also told the host that a drag began; the knob would report the end only on the
// release, so the host hears it here.
void QLXGUI::endGestureCutShort()
{
    if (auto* knob = dynamic_cast<juce::Slider*> (pressedControl))
        if (const int i = getKnobIndex (*knob); i >= 0)
            if (auto* parameter = audioProcessor.valueTreeState.getParameter (knobSetups[i].parameterID))
                parameter->endChangeGesture();

    endGesture();
}

//==============================================================================
juce::Font QLXGUI::font (float height, bool /*bold*/) const
{
    // Every text of the panel is bold, whatever the caller asks for.
    return juce::Font (height, juce::Font::bold);
}

void QLXGUI::setResolutionMode (ResolutionMode mode)
{
    int rateHz = 24;

    switch (mode)
    {
        case ResolutionMode::low: rateHz = 12; break;
        case ResolutionMode::medium: rateHz = 20; break;
        case ResolutionMode::high: rateHz = 30; break;
        case ResolutionMode::standard: rateHz = 24; break;
    }

    startTimerHz (rateHz);
    repaint();
}

//==============================================================================
juce::Slider* QLXGUI::getKnob (int index) noexcept
{
    juce::Slider* knobs[] = { &bitsKnob,  &rateKnob,  &jitterKnob, &aliasKnob,
                              &driveKnob, &noiseKnob, &mixKnob,    &outputKnob };
    return juce::isPositiveAndBelow (index, numKnobs) ? knobs[index] : nullptr;
}

QLXGUI::EditableValueLabel* QLXGUI::getLabel (int index) noexcept
{
    EditableValueLabel* labels[] = { &bitsLabel,  &rateLabel,  &jitterLabel, &aliasLabel,
                                     &driveLabel, &noiseLabel, &mixLabel,    &outputLabel };
    return juce::isPositiveAndBelow (index, numKnobs) ? labels[index] : nullptr;
}

int QLXGUI::getKnobIndex (const juce::Slider& slider) const noexcept
{
    const juce::Slider* knobs[] = { &bitsKnob,  &rateKnob,  &jitterKnob, &aliasKnob,
                                    &driveKnob, &noiseKnob, &mixKnob,    &outputKnob };

    for (int i = 0; i < numKnobs; ++i)
        if (knobs[i] == &slider)
            return i;

    return -1;
}

//==============================================================================
namespace
{
// "On" or "Off", as the framework's own buttons read.
class ToggleStateValue : public juce::AccessibilityTextValueInterface
{
public:
    explicit ToggleStateValue (juce::Button& b) : button (b) {}

    bool isReadOnly() const override { return true; }
    juce::String getCurrentValueAsString() const override { return button.getToggleState() ? "On" : "Off"; }
    void setValueAsString (const juce::String&) override {}

private:
    juce::Button& button;
};

// The framework's accessible button, except for its toggle action: the framework sets the
// state directly, which would change the parameter outside any undo step. Here the toggle
// runs through the button's own path for toggles that are not mouse presses. (A press
// clicks through a message, which reaches that path already.)
class ToggleAccessibilityHandler : public juce::AccessibilityHandler
{
public:
    using RunToggle = std::function<void (const std::function<void()>&)>;

    ToggleAccessibilityHandler (juce::Button& b, RunToggle runToggle)
        : juce::AccessibilityHandler (b, juce::AccessibilityRole::button, actionsFor (b, std::move (runToggle)),
                                      interfacesFor (b)),
          button (b)
    {}

    juce::AccessibleState getCurrentState() const override
    {
        auto state = juce::AccessibilityHandler::getCurrentState();

        if (! button.isToggleable())
            return state;

        state = state.withCheckable();
        return button.getToggleState() ? state.withChecked() : state;
    }

    juce::String getTitle() const override
    {
        const auto title = juce::AccessibilityHandler::getTitle();
        return title.isEmpty() ? button.getButtonText() : title;
    }

    juce::String getHelp() const override { return button.getTooltip(); }

private:
    static juce::AccessibilityActions actionsFor (juce::Button& b, RunToggle runToggle)
    {
        auto actions =
            juce::AccessibilityActions().addAction (juce::AccessibilityActionType::press, [&b] { b.triggerClick(); });

        if (b.isToggleable())
            actions = actions.addAction (
                juce::AccessibilityActionType::toggle, [&b, runToggle]
                { runToggle ([&b] { b.setToggleState (! b.getToggleState(), juce::sendNotification); }); });

        return actions;
    }

    static Interfaces interfacesFor (juce::Button& b)
    {
        if (b.isToggleable())
            return { std::make_unique<ToggleStateValue> (b) };

        return {};
    }

    juce::Button& button;
};
} // namespace

void QLXGUI::GestureButtonBase::runKeyToggle (const std::function<void()>& toggle)
{
    if (onKeyToggle)
        onKeyToggle (toggle);
    else
        toggle();
}

std::unique_ptr<juce::AccessibilityHandler>
QLXGUI::GestureButtonBase::createToggleAccessibilityHandler (juce::Button& button)
{
    return std::make_unique<ToggleAccessibilityHandler> (button, [this] (const std::function<void()>& toggle)
                                                         { runKeyToggle (toggle); });
}

QLXGUI::PowerButton::PowerButton() : juce::Button ("Power") {}

QLXGUI::PowerButton::~PowerButton()
{
    onKeyToggle = nullptr;
    onGestureEnd = nullptr;
    onGestureBegin = nullptr;
}

void QLXGUI::PowerButton::mouseDown (const juce::MouseEvent& e)
{
    if (onGestureBegin)
        onGestureBegin();

    juce::Button::mouseDown (e);
}

void QLXGUI::PowerButton::mouseUp (const juce::MouseEvent& e)
{
    // The release toggles the button (and its parameter) before the gesture ends.
    juce::Button::mouseUp (e);

    if (onGestureEnd)
        onGestureEnd();
}

// The framework delivers the click of Return (or of an accessibility press) as a message,
// after the key; mouse clicks never arrive this way.
void QLXGUI::PowerButton::handleCommandMessage (int commandId)
{
    runKeyToggle ([this, commandId] { juce::Button::handleCommandMessage (commandId); });
}

std::unique_ptr<juce::AccessibilityHandler> QLXGUI::PowerButton::createAccessibilityHandler()
{
    return createToggleAccessibilityHandler (*this);
}

QLXGUI::SwitchButton::SwitchButton (QLXGUI& ownerPanel) : juce::Button ("Dither"), owner (&ownerPanel) {}

QLXGUI::SwitchButton::~SwitchButton()
{
    onKeyToggle = nullptr;
    onGestureEnd = nullptr;
    onGestureBegin = nullptr;
}

void QLXGUI::SwitchButton::mouseDown (const juce::MouseEvent& e)
{
    if (onGestureBegin)
        onGestureBegin();

    juce::Button::mouseDown (e);
}

void QLXGUI::SwitchButton::mouseUp (const juce::MouseEvent& e)
{
    juce::Button::mouseUp (e);

    if (onGestureEnd)
        onGestureEnd();
}

void QLXGUI::SwitchButton::handleCommandMessage (int commandId)
{
    runKeyToggle ([this, commandId] { juce::Button::handleCommandMessage (commandId); });
}

std::unique_ptr<juce::AccessibilityHandler> QLXGUI::SwitchButton::createAccessibilityHandler()
{
    return createToggleAccessibilityHandler (*this);
}
