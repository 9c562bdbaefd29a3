#pragma once

#include "standalone/OndrixStandaloneFilterWindow.h"
#include "standalone/QuitSignalWatcher.h"

namespace juce
{

// The standalone application: one instance at a time, one main window, and the
// properties file that keeps the processor, device and window state.
class OndrixStandaloneFilterApp : public JUCEApplication
{
public:
    OndrixStandaloneFilterApp();

    const String getApplicationName() override;
    const String getApplicationVersion() override;
    bool moreThanOneInstanceAllowed() override;

    void initialise (const String& commandLine) override;
    void shutdown() override;
    void anotherInstanceStarted (const String& commandLine) override;
    void systemRequestedQuit() override;

    virtual OndrixStandaloneFilterWindow* createWindow();

    static PropertiesFile::Options propertiesOptions();

protected:
    ApplicationProperties appProperties;
    std::unique_ptr<OndrixStandaloneFilterWindow> mainWindow;

private:
    // A settings file that cannot be read is moved aside, so that it is
    // neither fed to the properties reader nor lost at the next save.
    static void setAsideUnreadableSettings (const File& file);

    std::unique_ptr<QuitSignalWatcher> quitSignals;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OndrixStandaloneFilterApp)
};

} // namespace juce
