#pragma once

#include "PluginProcessor.h"
#include "ResolutionMode.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

// The control panel: eight knobs with editable value labels, the character and quantize
// selectors, the power button and the dither switch, laid out on a 4:3 design canvas.
// Every user gesture on it becomes one undo step of the processor; a timer brings it in
// line with changes from the host, presets and undo.
class QLXGUI : public juce::Component,
               public juce::Timer
{
public:
    //==============================================================================
    class RotaryKnobLookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        explicit RotaryKnobLookAndFeel (QLXGUI& ownerPanel) : owner (ownerPanel) {}
        ~RotaryKnobLookAndFeel() override = default;

        void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                               float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;

        QLXGUI& owner;
    };

    class SegmentLookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        explicit SegmentLookAndFeel (QLXGUI& ownerPanel) : owner (ownerPanel) {}
        ~SegmentLookAndFeel() override = default;

        void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                   bool highlighted, bool down) override;
        void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down) override;

        QLXGUI& owner;
    };

    class EditableValueLabel : public juce::Label
    {
    public:
        ~EditableValueLabel() override;

        std::function<void (const juce::String&)> onTextEdited;

        // Runs once the editor has closed by Return, Escape or a focus change, after the
        // label has compared the texts and applied an edit. (The framework's own hide
        // callback can run before that comparison.)
        std::function<void()> onEditorClosed;

    protected:
        juce::TextEditor* createEditorComponent() override;
        void textWasEdited() override;
        void textEditorReturnKeyPressed (juce::TextEditor& textEditor) override;
        void textEditorEscapeKeyPressed (juce::TextEditor& textEditor) override;

    private:
        void editorClosed();
    };

    // Tells the panel when a mouse press on a button begins and ends, so that the toggle
    // between the two lands in one undo step. A toggle that no mouse press made (Return,
    // which the framework delivers later as a message, or an accessibility client's press
    // or toggle) goes to onKeyToggle instead, which runs the toggle it is given inside one
    // undo step.
    class GestureButtonBase
    {
    public:
        std::function<void()> onGestureBegin;
        std::function<void()> onGestureEnd;
        std::function<void (const std::function<void()>& toggle)> onKeyToggle;

    protected:
        void runKeyToggle (const std::function<void()>& toggle);
        std::unique_ptr<juce::AccessibilityHandler> createToggleAccessibilityHandler (juce::Button& button);
    };

    class PowerButton : public juce::Button,
                        public GestureButtonBase
    {
    public:
        PowerButton();
        ~PowerButton() override;

        void mouseDown (const juce::MouseEvent& e) override;
        void mouseUp (const juce::MouseEvent& e) override;
        void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    protected:
        void handleCommandMessage (int commandId) override;

    private:
        std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    };

    class SwitchButton : public juce::Button,
                         public GestureButtonBase
    {
    public:
        explicit SwitchButton (QLXGUI& ownerPanel);
        ~SwitchButton() override;

        void mouseDown (const juce::MouseEvent& e) override;
        void mouseUp (const juce::MouseEvent& e) override;
        void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

        QLXGUI* owner = nullptr;

    protected:
        void handleCommandMessage (int commandId) override;

    private:
        std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    };

    //==============================================================================
    explicit QLXGUI (QLXAudioProcessor& processor);
    ~QLXGUI() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;

    void updateButtons();
    void updatePowerVisualState();

    void refreshValueForSlider (const juce::Slider& slider);
    juce::String formatValue (const juce::Slider& slider) const;
    void configureValueLabels();

    juce::Rectangle<float> getCanvasArea() const;
    float getCanvasScale() const;
    float scaledSize (float designSize) const;
    juce::Rectangle<float> mapDesignRect (float x, float y, float w, float h) const;

    void setResolutionMode (ResolutionMode mode);

    juce::Font font (float height, bool bold) const;

private:
    friend struct QLXGUITestAccess;

    static constexpr int numKnobs = 8;

    juce::Slider* getKnob (int index) noexcept;
    EditableValueLabel* getLabel (int index) noexcept;
    int getKnobIndex (const juce::Slider& slider) const noexcept;
    static float readRawValue (const juce::AudioProcessorValueTreeState& state, std::atomic<float>* raw,
                               const juce::String& parameterID);
    float readRawValue (std::atomic<float>* raw, const juce::String& parameterID) const;
    void applyTypedValue (juce::Slider& knob, EditableValueLabel& label, const juce::String& typed);
    void runAsOneUndoStep (const juce::String& stepName, const std::function<void()>& change);
    void beginGesture (juce::Component& control, const juce::String& stepName);
    void endGesture();
    void endGestureCutShort();
    static bool isPowered (const juce::AudioProcessorValueTreeState& state, std::atomic<float>* rawPower);
    bool isPowered() const;

    juce::Rectangle<int> placeDesignRect (float x, float y, float w, float h) const;

    // Painting: read afresh at every use, nothing kept between paints.
    void paintBackdrop (juce::Graphics& g) const;
    void paintHeader (juce::Graphics& g) const;
    void paintDisplay (juce::Graphics& g) const;
    void paintGrid (juce::Graphics& g, juce::Rectangle<float> well) const;
    void paintWaveform (juce::Graphics& g, juce::Rectangle<float> well) const;
    void paintCaptions (juce::Graphics& g) const;
    void drawPanelText (juce::Graphics& g, const juce::String& text, float designFontHeight,
                        juce::Rectangle<float> area, juce::Justification justification) const;

    //==============================================================================
    struct BackgroundArtwork;
    juce::SharedResourcePointer<BackgroundArtwork> artwork;
    juce::Image backgroundImage;
    QLXAudioProcessor& audioProcessor;

    std::array<juce::Colour, 17> palette {
        juce::Colour (0xff05070au), juce::Colour (0xff0b0e13u), juce::Colour (0xff1a1f27u), juce::Colour (0xff2a313bu),
        juce::Colour (0xff3a424du), juce::Colour (0xff12161du), juce::Colour (0x46c4d8eeu), juce::Colour (0xff8e8e8eu),
        juce::Colour (0xffc4beb5u), juce::Colour (0xff747e8bu), juce::Colour (0xffffa718u), juce::Colour (0xffffc54eu),
        juce::Colour (0xff2f6fb5u), juce::Colour (0xff6bc9ecu), juce::Colour (0xffd7dce2u), juce::Colour (0xff5c626cu),
        juce::Colour (0xff414852u)
    };

    RotaryKnobLookAndFeel knobLookAndFeel { *this };
    SegmentLookAndFeel segmentLookAndFeel { *this };

    juce::Slider bitsKnob, rateKnob, jitterKnob, aliasKnob, driveKnob, noiseKnob, mixKnob, outputKnob;
    EditableValueLabel bitsLabel, rateLabel, jitterLabel, aliasLabel, driveLabel, noiseLabel, mixLabel, outputLabel;

    std::array<juce::TextButton, 6> characterButtons;
    std::array<juce::TextButton, 3> quantizeButtons;

    PowerButton powerButton;
    SwitchButton ditherSwitch { *this };

    bool lastPowerOn = true;
    int lastCharacterIndex = -1;
    int lastQuantizeIndex = -1;
    double lastKnobValues[numKnobs] {};

    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;

    std::unique_ptr<SliderAttachment> bitsAttachment, rateAttachment, jitterAttachment, aliasAttachment,
        driveAttachment, noiseAttachment, mixAttachment, outputAttachment;
    std::unique_ptr<ButtonAttachment> powerAttachment, ditherAttachment;

    juce::Rectangle<float> displayArea;

    // The knob or button whose press opened an undo step that its release will commit (null
    // between presses); a press still open when the panel goes is ended then.
    juce::Component* pressedControl = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QLXGUI)
};
