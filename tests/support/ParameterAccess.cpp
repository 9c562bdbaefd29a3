/*
 * Writes go through the parameter's range into the normalised form and are announced to listeners;
 * reads take the stored atomic value in real units.
 */
#include "support/ParameterAccess.h"

#include "engine/MordaxAudioProcessor.h"

void setParameter (MordaxAudioProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.parameters.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

float valueOf (MordaxAudioProcessor& processor, const char* id)
{
    return processor.parameters.getRawParameterValue (id)->load();
}
