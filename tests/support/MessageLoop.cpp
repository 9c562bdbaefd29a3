/*
 * Blocks while the message manager dispatches queued messages.
 */
#include "support/MessageLoop.h"

#include <juce_events/juce_events.h>

void runMessageLoopFor (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}
