/*
 * Declares the standalone application's main window and its content component. The window owns a
 * plugin holder through pluginHolder and carries an Options button whose clicks come to
 * buttonClicked. menuCallback is static so that a menu result can be routed back together with the
 * window it belongs to. The content component keeps a reference to its window, owns the
 * processor's editor and lays out a notification area above it. It listens privately to a Value, a
 * button and component moves or resizes, so only it can register itself.
 */
#pragma once

#include "standalone/OndrixStandalonePluginHolder.h"

namespace juce
{

// The application's main window: it owns the plugin holder and shows the
// processor's editor, with the input-muted strip above it while the input is
// muted against feedback.
class OndrixStandaloneFilterWindow : public DocumentWindow,
                                     public Button::Listener
{
public:
    using PluginInOuts = OndrixStandalonePluginHolder::PluginInOuts;

    // The parameters after title and backgroundColour have the same types and order as the plugin
    // holder's constructor, settings ownership included.
    OndrixStandaloneFilterWindow (const String& title,
                                  Colour backgroundColour,
                                  PropertySet* settingsToUse,
                                  bool takeOwnershipOfSettings,
                                  const String& preferredDefaultDeviceName,
                                  const AudioDeviceManager::AudioDeviceSetup* preferredSetupOptions,
                                  const Array<PluginInOuts>& constrainToConfiguration,
                                  bool autoOpenMidiDevices);

    ~OndrixStandaloneFilterWindow() override;

    void resized() override;
    void closeButtonPressed() override;

    virtual OndrixStandalonePluginHolder* getPluginHolder();

    void buttonClicked (Button* button) override;

    AudioProcessor* getAudioProcessor() const noexcept;

    // Replaces the processor with a fresh one at its defaults and forgets the
    // stored state; the audio device stays open.
    void resetToDefaultState();

    static void menuCallback (int result, OndrixStandaloneFilterWindow* window);

    class MainContentComponent;

private:
    TextButton optionsButton { "Options" };
    // Destroyed with the window, taking the processor and audio device that the holder keeps with
    // it.
    std::unique_ptr<OndrixStandalonePluginHolder> pluginHolder;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OndrixStandaloneFilterWindow)
};

class OndrixStandaloneFilterWindow::MainContentComponent : public Component,
                                                           private Value::Listener,
                                                           private Button::Listener,
                                                           private ComponentListener
{
public:
    explicit MainContentComponent (OndrixStandaloneFilterWindow& filterWindow);
    ~MainContentComponent() override;

    void resized() override;

    void inputMutedChanged (bool newInputMutedValue);
    int getNotificationHeight() const;
    static bool isForIphone();

    // What the user sees, for callers that check it.
    AudioProcessorEditor* getEditor() const noexcept { return editor.get(); }
    bool isShowingNotification() const noexcept { return shouldShowNotification; }
    const Component& getNotification() const noexcept { return notification; }
    const Label& getNotificationLabel() const noexcept { return notification.notificationLabel; }

private:
    class NotificationArea : public Component
    {
    public:
        NotificationArea() = default;

        void paint (Graphics& g) override;
        void resized() override;

        // Starts true, the same default the holder gives its mute flag.
        bool inputMuted = true;
        Label notificationLabel { "notification", "Input muted to avoid feedback loop" };

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NotificationArea)
    };

    void valueChanged (Value& value) override;
    void buttonClicked (Button* button) override;
    void componentMovedOrResized (Component& component, bool wasMoved, bool wasResized) override;

    Rectangle<int> getEditorArea() const;

    // A plain reference, so the content component must not outlive the window it was built for.
    OndrixStandaloneFilterWindow& owner;
    NotificationArea notification;
    // Owned by the content component. getEditor hands out the raw pointer without passing
    // ownership, and that pointer is null while no editor is held.
    std::unique_ptr<AudioProcessorEditor> editor;
    bool shouldShowNotification = false;
    bool followingEditor = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainContentComponent)
};

} // namespace juce
