/*
 * Implements the editor base. The constructor records the plugin format and host.
 * setLegacyLambdas() wires each popup's open and close callbacks to the veil and adds the
 * furniture as children. resized() clamps the size to the aspect ratio, then lays out the
 * product's controls, the header buttons and any open popups. A popup opens by becoming visible
 * and calling onWindowOpen, which shows the veil and re-centres popups; a click on the veil closes
 * each visible popup through its onWindowClose, which hides the veil.
 */
#include "kit/OndrixLegacyUpdatedEditor.h"

#include "standalone/OndrixStandaloneFilterWindow.h"

#include <limits>

namespace
{
// The standalone application's plugin holder, reached through its main
// window among the desktop's windows; none outside the application.
juce::OndrixStandalonePluginHolder* findPluginHolder()
{
    auto& desktop = juce::Desktop::getInstance();

    // The first matching window's holder is returned, and later windows are not examined.
    for (auto i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = dynamic_cast<juce::OndrixStandaloneFilterWindow*> (desktop.getComponent (i)))
            return window->getPluginHolder();

    return nullptr;
}

juce::Rectangle<int> primaryUserArea()
{
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        return display->userArea;

    // The empty rectangle tells sizeKeepingRatio to apply no screen limit.
    return {};
}
} // namespace

OndrixLegacyUpdatedEditor::OndrixLegacyUpdatedEditor (OndrixLegacyUpdatedProcessor& processor,
                                                      juce::AudioProcessorValueTreeState& state)
    : juce::AudioProcessorEditor (processor)
    , legacyProcessor (processor)
    , valueTreeState (state)
{
    // Runs here so isStandalone and isVST3 are already set when a derived constructor calls
    // setLegacyLambdas(), which reads both.
    checkWrappersAndType();
}

OndrixLegacyUpdatedEditor::~OndrixLegacyUpdatedEditor() = default;

void OndrixLegacyUpdatedEditor::savePresetToFile (juce::String) { }

void OndrixLegacyUpdatedEditor::checkWrappersAndType()
{
    isStandalone = legacyProcessor.wrapperType == juce::AudioProcessor::wrapperType_Standalone;

    // Static, so the host is detected once per process and shared by every editor instance.
    static const juce::PluginHostType hostType;
    isAbletonLive = hostType.isAbletonLive();

    isVST3 = legacyProcessor.wrapperType == juce::AudioProcessor::wrapperType_VST3;
}

void OndrixLegacyUpdatedEditor::setLegacyLambdas()
{
    backgroundVeil.callbackOnMouseDown = [this]
    { closeAllPopups(); };

    aboutButton.onClick = [this]
    {
        // Made visible before onWindowOpen, because showVeil() ends in placePopups(), which only
        // sizes popups that are already visible.
        aboutWindow.setVisible (true);
        aboutWindow.onWindowOpen();
        aboutWindow.onWindowOpenAdditional();
    };

    aboutWindow.onWindowOpen = [this]
    { showVeil(); };
    aboutWindow.onWindowClose = [this]
    { hideVeil(); };

    savePresetPanel.onWindowOpen = [this]
    { showVeil(); };
    savePresetPanel.onWindowClose = [this]
    { hideVeil(); };
    savePresetPanel.confirmSave = [this] (juce::String presetName)
    { savePresetToFile (presetName); };

    removePresetPanel.onWindowOpen = [this]
    { showVeil(); };
    removePresetPanel.onWindowClose = [this]
    { hideVeil(); };
    removePresetPanel.confirmRemove = [this]
    { removePresetFile(); };

    settingsButton.onClick = [this]
    { openSettings(); };
    settingsWindow.onWindowOpen = [this]
    { showVeil(); };
    settingsWindow.onWindowClose = [this]
    { hideVeil(); };

    addAndMakeVisible (aboutButton);

    if (isStandalone)
        addAndMakeVisible (settingsButton);

    // Children added later lie above earlier ones, so the veil goes in before the popups and
    // covers everything but them.
    addChildComponent (backgroundVeil);
    addChildComponent (aboutWindow);

    if (isVST3)
    {
        aboutWindow.showTrademark = true;
        // showTrademark also makes placePopups() give the about box one extra line of height.
        aboutWindow.addAndMakeVisible (aboutWindow.trademarkLabel);
    }

    addChildComponent (savePresetPanel);
    addChildComponent (removePresetPanel);

    if (isStandalone)
        addChildComponent (settingsWindow);
}

void OndrixLegacyUpdatedEditor::closeAllPopups()
{
    // Only visible popups are closed and notified, so hideVeil() runs once per popup that was
    // open.
    for (auto* popup : std::initializer_list<OndrixPopupWindow*> { &aboutWindow, &settingsWindow, &savePresetPanel, &removePresetPanel })
    {
        if (popup->isVisible())
        {
            popup->setVisible (false);
            popup->onWindowClose();
        }
    }

    onVeilClickedAdditional();
}

void OndrixLegacyUpdatedEditor::showVeil()
{
    backgroundVeil.setVisible (true);
    // The veil's bounds are set in placePopups(), so they follow the current editor size on every
    // opening.
    placePopups();
}

void OndrixLegacyUpdatedEditor::hideVeil()
{
    backgroundVeil.setVisible (false);
}

void OndrixLegacyUpdatedEditor::openSettings()
{
    if (! isStandalone)
        return;

    // Without the application's main window there is no device to set up.
    auto* holder = findPluginHolder();

    if (holder == nullptr)
        return;

    // The selector's channel ranges come from the holder's limits for this processor, and a new
    // selector replaces the previous one on each opening.
    const auto limits = holder->getChannelLimits (&legacyProcessor);
    settingsWindow.selector = std::make_unique<OndrixDeviceSelector> (holder->deviceManager, 0, limits.inputs, 0, limits.outputs,
                                                                      false, false, false, false);
    settingsWindow.addAndMakeVisible (*settingsWindow.selector);
    // Ties the mute toggle to the holder's shouldMuteInput value, so flipping the toggle changes
    // that setting directly.
    settingsWindow.muteButton.getToggleStateValue().referTo (holder->shouldMuteInput);

    settingsWindow.setVisible (true);
    settingsWindow.onWindowOpen();
    settingsWindow.onWindowOpenAdditional();
}

juce::Point<int> OndrixLegacyUpdatedEditor::sizeKeepingRatio (juce::Point<int> requested, float ratio,
                                                              juce::Rectangle<int> userArea, int hostHeight)
{
    auto candidateWidth = (float) requested.x;

    if (hostHeight > 0 && hostHeight < requested.y)
        candidateWidth = (float) hostHeight / ratio;

    auto maxWidth = std::numeric_limits<float>::max();

    if (! userArea.isEmpty())
    {
        maxWidth = 0.95f * (float) userArea.getWidth();
        const auto maxHeight = 0.95f * (float) userArea.getHeight();

        // Example: ratio 2.0, request 400x800, user area 1000x600: maxHeight 570 sets the width to
        // 285, which is under maxWidth 950, giving 285x570.
        if ((float) requested.y > maxHeight)
            candidateWidth = maxHeight / ratio;
    }

    const auto newWidth = juce::jmin (maxWidth, candidateWidth);
    // The height is derived from the clamped width, so the result keeps the ratio up to integer
    // truncation.
    return { (int) newWidth, (int) (ratio * newWidth) };
}

void OndrixLegacyUpdatedEditor::resized()
{
    if (getWidth() <= 0)
        return;

    const auto* parent = getParentComponent();
    const auto hostHeight = isAbletonLive && parent != nullptr ? parent->getHeight() : 0;
    const auto size = sizeKeepingRatio ({ getWidth(), getHeight() }, heightToWidth, primaryUserArea(), hostHeight);
    // setBounds calls resized() again whenever the size changes, so the layout below also runs for
    // the corrected size.
    setBounds (getX(), getY(), size.x, size.y);

    placeComponents();
    placeLegacyUpdateButtons();
    placePopups();
}

void OndrixLegacyUpdatedEditor::placePopups()
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();
    const auto centreX = 0.5f * width;
    const auto centreY = 0.5f * height;

    const auto placeCentred = [centreX, centreY] (auto& popup, float popupWidth, float popupHeight)
    {
        popup.setBoundsFloat (centreX - 0.5f * popupWidth, centreY - 0.5f * popupHeight, popupWidth, popupHeight);
    };

    if (isStandalone && settingsWindow.isVisible())
        placeCentred (settingsWindow,
                      isPortrait ? 0.9f * width : 1.2f * height,
                      (isPortrait ? 0.45f : 0.65f) * height);

    backgroundVeil.setBoundsFloat (0.0f, 0.0f, width, height);

    if (aboutWindow.isVisible())
    {
        // On a portrait editor 500 wide and 925 high, a is 323.75. The about box is then 388.5
        // wide and 323.75 high, or 366.25 high with the trademark line (0.085 × 500 = 42.5).
        const auto a = (isPortrait ? 0.35f : 0.45f) * height;
        const auto line = isPortrait ? 0.085f * width : 0.075f * height;
        placeCentred (aboutWindow, a * (isPortrait ? 1.2f : 1.6f), aboutWindow.showTrademark ? a + line : a);
    }

    // The preset panels follow the height; a portrait editor is narrower than
    // that, so they are kept inside it, close button included.
    if (savePresetPanel.isVisible())
        placeCentred (savePresetPanel, juce::jmin (width, 0.64f * height), 0.4f * height);

    if (removePresetPanel.isVisible())
        placeCentred (removePresetPanel, juce::jmin (width, 0.64f * height), 0.32f * height);
}
