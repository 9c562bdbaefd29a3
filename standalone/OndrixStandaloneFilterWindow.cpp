/*
 * Standalone main window. It owns the plug-in holder and a MainContentComponent that shows the
 * processor's editor beneath an optional input-muted strip. The constructor builds the holder
 * before the content, because the content reads the processor from it, and then restores the saved
 * position. Teardown, and a reset to defaults, detach the processor from the player and drop the
 * content, and with it the editor, before the processor or the holder goes. The content follows
 * the editor's size plus the strip and derives the window's resize limits from the editor's
 * constrainer.
 */
#include "standalone/OndrixStandaloneFilterWindow.h"

namespace juce
{

namespace
{
// Marks a missing saved position; a stored coordinate of exactly -100 is treated as missing too.
constexpr int unsetWindowPosition = -100;
// The cap for any resize maximum passed to the window, 1073741823.
constexpr int unlimitedSize = 0x3fffffff;
} // namespace

//==============================================================================
OndrixStandaloneFilterWindow::OndrixStandaloneFilterWindow (const String& title,
                                                            Colour backgroundColour,
                                                            PropertySet* settingsToUse,
                                                            bool takeOwnershipOfSettings,
                                                            const String& preferredDefaultDeviceName,
                                                            const AudioDeviceManager::AudioDeviceSetup* preferredSetupOptions,
                                                            const Array<PluginInOuts>& constrainToConfiguration,
                                                            bool autoOpenMidiDevices)
    : DocumentWindow (title, backgroundColour, DocumentWindow::minimiseButton | DocumentWindow::closeButton)
{
    setTitleBarButtonsRequired (DocumentWindow::minimiseButton | DocumentWindow::closeButton, false);

    Component::addAndMakeVisible (optionsButton);
    optionsButton.addListener (this);
    // Triggering on mouse down opens the menu on press.
    optionsButton.setTriggeredOnMouseDown (true);

    pluginHolder = std::make_unique<OndrixStandalonePluginHolder> (settingsToUse,
                                                                   takeOwnershipOfSettings,
                                                                   preferredDefaultDeviceName,
                                                                   preferredSetupOptions,
                                                                   constrainToConfiguration,
                                                                   autoOpenMidiDevices);

    // Resizing to fit makes the window's size follow the content, so getWidth and getHeight below
    // are already that fitted size.
    setContentOwned (new MainContentComponent (*this), true);

    const auto* settings = pluginHolder->getSettings();
    const auto x = settings != nullptr ? settings->getIntValue ("windowX", unsetWindowPosition) : unsetWindowPosition;
    const auto y = settings != nullptr ? settings->getIntValue ("windowY", unsetWindowPosition) : unsetWindowPosition;

    // Both coordinates must be stored; setBoundsConstrained then keeps the restored window on
    // screen.
    if (x != unsetWindowPosition && y != unsetWindowPosition)
        setBoundsConstrained ({ x, y, getWidth(), getHeight() });
    else
        centreWithSize (getWidth(), getHeight());

    // Resizability follows the editor once it exists; with no processor or editor the window keeps
    // its default.
    if (auto* processor = getAudioProcessor())
        if (auto* editor = processor->getActiveEditor())
            setResizable (editor->isResizable(), false);
}

OndrixStandaloneFilterWindow::~OndrixStandaloneFilterWindow()
{
    if (auto* settings = pluginHolder->getSettings())
    {
        // The position of the outer frame, title bar included: that is where
        // a window manager puts a new window asked to open at a position, so
        // the window opens where it was left instead of one title bar lower
        // at every launch. Without a window manager the frame is empty.
        BorderSize<int> frame;

        if (auto* peer = getPeer())
            if (const auto frameSize = peer->getFrameSizeIfPresent())
                frame = *frameSize;

        // The frame is subtracted: content at y = 130 under a 30-pixel top frame is stored as 100.
        settings->setValue ("windowX", getX() - frame.getLeft());
        settings->setValue ("windowY", getY() - frame.getTop());
    }

    // The player lets go of the processor before the editor is cleared and the holder is
    // destroyed.
    pluginHolder->setPlayerProcessor (nullptr);
    clearContentComponent();
    pluginHolder = nullptr;
}

void OndrixStandaloneFilterWindow::resized()
{
    DocumentWindow::resized();
    // The options button sits in the title bar, 8 pixels shorter than the bar.
    optionsButton.setBounds (8, 6, 60, getTitleBarHeight() - 8);
}

void OndrixStandaloneFilterWindow::closeButtonPressed()
{
    pluginHolder->savePluginState();
    JUCEApplicationBase::quit();
}

OndrixStandalonePluginHolder* OndrixStandaloneFilterWindow::getPluginHolder()
{
    return pluginHolder.get();
}

AudioProcessor* OndrixStandaloneFilterWindow::getAudioProcessor() const noexcept
{
    // The holder must exist; the processor itself may be null, which callers check.
    return pluginHolder->processor.get();
}

void OndrixStandaloneFilterWindow::buttonClicked (Button*)
{
    PopupMenu menu;
    menu.addItem (1, TRANS ("Audio Settings..."));
    menu.addSeparator();
    menu.addItem (2, TRANS ("Save current state..."));
    menu.addItem (3, TRANS ("Load a saved state..."));
    menu.addSeparator();
    menu.addItem (4, TRANS ("Reset to default state"));

    // The menu is asynchronous; forComponent passes a null window if the window is deleted before
    // a choice is made.
    menu.showMenuAsync (PopupMenu::Options(), ModalCallbackFunction::forComponent (menuCallback, this));
}

void OndrixStandaloneFilterWindow::menuCallback (int result, OndrixStandaloneFilterWindow* window)
{
    if (window == nullptr)
        return;

    // A result of 0, a dismissed menu, falls to the default and does nothing.
    switch (result)
    {
        case 1:
            window->pluginHolder->showAudioSettingsDialog();
            break;
        case 4:
            window->resetToDefaultState();
            break;
        default:
            break;
    }
}

void OndrixStandaloneFilterWindow::resetToDefaultState()
{
    // The same order as teardown: the processor is detached from the player and the editor deleted
    // before the plug-in goes.
    pluginHolder->setPlayerProcessor (nullptr);
    clearContentComponent();
    pluginHolder->deletePlugin();

    // The stored state is removed between deleting and creating the plug-in, so the settings no
    // longer hold the old one.
    if (auto* settings = pluginHolder->getSettings())
        settings->removeValue ("filterState");

    pluginHolder->createPlugin();
    setContentOwned (new MainContentComponent (*this), true);
    // The new processor is attached only after its content and editor exist.
    pluginHolder->setPlayerProcessor (pluginHolder->processor.get());
}

//==============================================================================
OndrixStandaloneFilterWindow::MainContentComponent::MainContentComponent (OndrixStandaloneFilterWindow& filterWindow)
    : owner (filterWindow)
{
    notification.setOpaque (false);
    notification.notificationLabel.setColour (Label::textColourId, Colour (0xffffffff));
    notification.addAndMakeVisible (notification.notificationLabel);

    auto* holder = owner.getPluginHolder();
    auto& processor = *holder->processor;

    // The processor's own editor if it has one, otherwise JUCE's generic one; a null result is
    // handled below.
    editor.reset (processor.hasEditor() ? processor.createEditorIfNeeded()
                                        : new GenericAudioProcessorEditor (processor));

    if (editor != nullptr)
    {
        editor->addComponentListener (this);
        // Called once by hand so that the content takes the editor's starting size.
        componentMovedOrResized (*editor, false, true);
        addAndMakeVisible (editor.get());
    }

    // Added hidden; inputMutedChanged decides its visibility.
    addChildComponent (notification);

    // The strip follows the holder's mute value only when a feedback loop is possible; otherwise
    // the value is never listened to.
    if (holder->processorHasPotentialFeedbackLoop)
    {
        holder->shouldMuteInput.addListener (this);
        shouldShowNotification = (bool) holder->shouldMuteInput.getValue();
    }

    inputMutedChanged (shouldShowNotification);
}

OndrixStandaloneFilterWindow::MainContentComponent::~MainContentComponent()
{
    owner.getPluginHolder()->shouldMuteInput.removeListener (this);

    if (editor != nullptr)
    {
        editor->removeComponentListener (this);
        // The processor is told before the editor is destroyed, so it drops its pointer to the
        // active editor.
        owner.getPluginHolder()->processor->editorBeingDeleted (editor.get());
        editor = nullptr;
    }
}

Rectangle<int> OndrixStandaloneFilterWindow::MainContentComponent::getEditorArea() const
{
    // The editor's bounds in this component's coordinates, its transform included; the editor must
    // be non-null.
    return getLocalArea (editor.get(), editor->getLocalBounds());
}

void OndrixStandaloneFilterWindow::MainContentComponent::inputMutedChanged (bool newInputMutedValue)
{
    shouldShowNotification = newInputMutedValue;
    notification.setVisible (newInputMutedValue);
    notification.inputMuted = newInputMutedValue;

    notification.notificationLabel.setText (newInputMutedValue ? "Input muted to avoid feedback" : "", dontSendNotification);
    notification.notificationLabel.setColour (Label::textColourId,
                                              LookAndFeel::getDefaultLookAndFeel().findColour (Label::textColourId));

    if (editor == nullptr)
        return;

    // The strip takes room only while input is muted.
    const auto notificationHeight = newInputMutedValue ? getNotificationHeight() : 0;
    const auto area = getEditorArea();

    if (auto* constrainer = editor->getConstrainer())
    {
        const auto border = owner.getContentComponentBorder();
        const auto extraWidth = border.getLeftAndRight();
        // Beyond the editor, the window needs the strip, the content border, a menu-bar height and
        // 4 pixels: with a 20-pixel strip, a 0 border and a 24-pixel menu bar, that is 48.
        const auto extraHeight = notificationHeight + border.getTopAndBottom() + getLookAndFeel().getDefaultMenuBarHeight() + 4;

        // An unconstrained editor reports JUCE's "unlimited" maximum; adding the
        // frame to it must not push the window's limits past that, or the
        // window's own bounds arithmetic overflows.
        const auto limitedMaximum = [] (int maximum, int extra)
        { return jmin (unlimitedSize, maximum + extra); };

        // Minimums are at least 10 pixels; each maximum is capped at unlimitedSize.
        owner.setResizeLimits (jmax (10, constrainer->getMinimumWidth() + extraWidth),
                               jmax (10, constrainer->getMinimumHeight() + extraHeight),
                               limitedMaximum (constrainer->getMaximumWidth(), extraWidth),
                               limitedMaximum (constrainer->getMaximumHeight(), extraHeight));
    }

    setSize (area.getWidth(), area.getHeight() + notificationHeight);
    // resized is called directly because setSize does not call it when the size is unchanged, and
    // the strip's state may still have changed.
    resized();
    notification.resized();
}

int OndrixStandaloneFilterWindow::MainContentComponent::getNotificationHeight() const
{
    // With no editor the strip is 30 pixels; otherwise it is 4% of the editor's height, so a
    // 500-pixel editor gives 20.
    if (editor == nullptr)
        return 30;

    // The application runs on Linux desktops only, where no phone or tablet
    // needs a taller strip.
    return (int) ((float) editor->getHeight() * 0.04f);
}

bool OndrixStandaloneFilterWindow::MainContentComponent::isForIphone()
{
    return SystemStats::getDeviceDescription().toLowerCase().contains ("iphone");
}

void OndrixStandaloneFilterWindow::MainContentComponent::resized()
{
    auto area = getLocalBounds();

    // The strip is capped to the available height so that it never extends past the component.
    if (shouldShowNotification)
    {
        const auto notificationHeight = jmin (getNotificationHeight(), area.getHeight());
        notification.setBounds (0, 0, getWidth(), notificationHeight);
        area.removeFromTop (notificationHeight);
    }

    if (editor != nullptr)
    {
        // The area's corner is mapped through the inverse of the editor's transform, so a scaled
        // editor still lands at the area's top-left.
        const auto newTopLeft = area.getTopLeft().toFloat().transformedBy (editor->getTransform().inverted());

        // While following the editor only its position changes; otherwise it is given the area,
        // limited by its constrainer.
        if (followingEditor)
            editor->setTopLeftPosition (newTopLeft.roundToInt());
        else
            editor->setBoundsConstrained (editor->getLocalArea (this, area.toFloat()).withPosition (newTopLeft).toNearestInt());
    }
}

void OndrixStandaloneFilterWindow::MainContentComponent::valueChanged (Value& value)
{
    // The holder's mute value changed; the strip and sizes follow it.
    inputMutedChanged ((bool) value.getValue());
}

void OndrixStandaloneFilterWindow::MainContentComponent::buttonClicked (Button*)
{
    owner.getPluginHolder()->showAudioSettingsDialog();
}

void OndrixStandaloneFilterWindow::MainContentComponent::componentMovedOrResized (Component&, bool, bool)
{
    if (editor == nullptr)
        return;

    // The editor chose its own size: fit around it without handing a new size
    // back to it, or each round would grow it by the strip's height.
    const ScopedValueSetter<bool> following (followingEditor, true);
    const auto area = getEditorArea();
    // Uses the strip's own muted flag, so the height matches what inputMutedChanged last set.
    setSize (area.getWidth(), area.getHeight() + (notification.inputMuted ? getNotificationHeight() : 0));
}

//==============================================================================
void OndrixStandaloneFilterWindow::MainContentComponent::NotificationArea::paint (Graphics& g)
{
    // The strip is painted only while muted and is not opaque, so otherwise nothing shows.
    if (inputMuted)
        g.fillAll (Colours::maroon);
}

void OndrixStandaloneFilterWindow::MainContentComponent::NotificationArea::resized()
{
    // 10% of the strip's height on every side: a 20-pixel strip gives a 2-pixel inset, a 16-pixel
    // label and an 11.2-point font.
    const auto inset = (int) ((float) getHeight() * 0.1f);
    auto labelArea = getLocalBounds().reduced (inset);

    notificationLabel.setBounds (labelArea);
    notificationLabel.setFont (Font ((float) labelArea.getHeight() * 0.7f));
}

} // namespace juce
