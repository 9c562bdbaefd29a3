#include "standalone/OndrixStandaloneFilterApp.h"

JUCE_CREATE_APPLICATION_DEFINE (juce::OndrixStandaloneFilterApp)
