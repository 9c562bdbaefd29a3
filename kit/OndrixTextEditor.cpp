/*
 * Builds the kit's text field, passing its base an empty string and 0.
 */
#include "kit/OndrixTextEditor.h"

OndrixTextEditor::OndrixTextEditor()
    : FloatPrecisionTextEditor (juce::String(), 0)
{
}
