#include "standalone/OndrixStandaloneFilterApp.h"

namespace juce
{

OndrixStandaloneFilterApp::OndrixStandaloneFilterApp()
{
    PluginHostType::jucePlugInClientCurrentWrapperType = AudioProcessor::wrapperType_Standalone;
    appProperties.setStorageParameters (propertiesOptions());
}

PropertiesFile::Options OndrixStandaloneFilterApp::propertiesOptions()
{
    PropertiesFile::Options options;
    options.applicationName = "Mordyx";
    options.filenameSuffix = ".settings";
    options.osxLibrarySubFolder = "Application Support";
    options.folderName = {};
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = PropertiesFile::storeAsXML;
    options.processLock = nullptr;
    return options;
}

const String OndrixStandaloneFilterApp::getApplicationName() { return "Mordyx"; }
const String OndrixStandaloneFilterApp::getApplicationVersion() { return "1.0.0"; }
bool OndrixStandaloneFilterApp::moreThanOneInstanceAllowed() { return false; }

void OndrixStandaloneFilterApp::initialise (const String&)
{
    // First of all: the audio device's threads, started with the window,
    // inherit the signal mask this sets up.
    quitSignals = std::make_unique<QuitSignalWatcher> ([this]
                                                       { systemRequestedQuit(); });

    mainWindow.reset (createWindow());
    mainWindow->setUsingNativeTitleBar (true);
    mainWindow->setVisible (true);
}

void OndrixStandaloneFilterApp::shutdown()
{
    mainWindow = nullptr;
    appProperties.saveIfNeeded();
    quitSignals = nullptr;
}

void OndrixStandaloneFilterApp::anotherInstanceStarted (const String&) { }

void OndrixStandaloneFilterApp::systemRequestedQuit()
{
    if (mainWindow != nullptr)
        mainWindow->getPluginHolder()->savePluginState();

    if (ModalComponentManager::getInstance()->cancelAllModalComponents())
    {
        Timer::callAfterDelay (100, []
                               {
            if (auto* app = JUCEApplicationBase::getInstance())
                app->systemRequestedQuit(); });
        return;
    }

    quit();
}

OndrixStandaloneFilterWindow* OndrixStandaloneFilterApp::createWindow()
{
    return new OndrixStandaloneFilterWindow (getApplicationName(),
                                             LookAndFeel::getDefaultLookAndFeel().findColour (ResizableWindow::backgroundColourId),
                                             appProperties.getUserSettings(),
                                             false,
                                             {},
                                             nullptr,
                                             {},
                                             false);
}

} // namespace juce
