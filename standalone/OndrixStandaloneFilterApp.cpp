#include "standalone/OndrixStandaloneFilterApp.h"

#include "engine/GuardedXml.h"

#include <iostream>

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
const String OndrixStandaloneFilterApp::getApplicationVersion() { return MORDYX_VERSION; }
bool OndrixStandaloneFilterApp::moreThanOneInstanceAllowed() { return false; }

void OndrixStandaloneFilterApp::initialise (const String&)
{
    // First of all: the audio device's threads, started with the window,
    // inherit the signal mask this sets up.
    quitSignals = std::make_unique<QuitSignalWatcher> ([this]
                                                       { systemRequestedQuit(); });

    setAsideUnreadableSettings (propertiesOptions().getDefaultFile());

    mainWindow.reset (createWindow());

    // The window was fitted around its content inside JUCE's own frame. The
    // native frame lies outside the window, so without a new fit the content
    // would take over the old frame's room and the editor would grow at
    // every launch.
    const auto contentSize = mainWindow->getContentComponent()->getBounds();
    mainWindow->setUsingNativeTitleBar (true);
    mainWindow->setContentComponentSize (contentSize.getWidth(), contentSize.getHeight());
    mainWindow->setVisible (true);
}

void OndrixStandaloneFilterApp::setAsideUnreadableSettings (const File& file)
{
    if (! file.existsAsFile())
        return;

    String error;
    const auto xml = GuardedXml::parseFile (file, error);

    if (xml != nullptr && xml->hasTagName ("PROPERTIES"))
        return;

    if (xml != nullptr)
        error = file.getFullPathName() + " holds no Mordyx settings";

    // Moved before anything reads it, so the start goes on with defaults and
    // the next orderly quit writes a fresh file; the old one stays for the
    // user to look into.
    const auto kept = file.getSiblingFile (file.getFileName() + ".unreadable").getNonexistentSibling();

    if (file.moveFileTo (kept))
        std::cerr << "Mordyx: " << error << "; starting with default settings, the file is kept as " << kept.getFullPathName() << std::endl;
    else
        std::cerr << "Mordyx: " << error << " and cannot be moved aside; starting with default settings" << std::endl;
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
