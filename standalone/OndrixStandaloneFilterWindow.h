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

    AudioProcessorEditor* getEditor() const noexcept { return editor.get(); }
    bool isShowingNotification() const noexcept { return shouldShowNotification; }
    Rectangle<int> getNotificationBounds() const { return notification.getBounds(); }
    String getNotificationText() const { return notification.getText(); }

private:
    class NotificationArea : public Component
    {
    public:
        NotificationArea();

        void paint (Graphics& g) override;
        void resized() override;

        String getText() const { return notificationLabel.getText(); }
        Font getLabelFont() const { return notificationLabel.getFont(); }
        Rectangle<int> getLabelBounds() const { return notificationLabel.getBounds(); }

        bool inputMuted = true;
        Label notificationLabel { "notification", "Input muted to avoid feedback loop" };

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NotificationArea)
    };

    void valueChanged (Value& value) override;
    void buttonClicked (Button* button) override;
    void componentMovedOrResized (Component& component, bool wasMoved, bool wasResized) override;

    Rectangle<int> getEditorArea() const;

    OndrixStandaloneFilterWindow& owner;
    NotificationArea notification;
    std::unique_ptr<AudioProcessorEditor> editor;
    bool shouldShowNotification = false;

public:
    // The strip itself, for callers that check what the user sees.
    const Component& getNotificationComponent() const noexcept { return notification; }
    Font getNotificationFont() const { return notification.getLabelFont(); }
    Rectangle<int> getNotificationLabelBounds() const { return notification.getLabelBounds(); }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainContentComponent)
};

} // namespace juce
