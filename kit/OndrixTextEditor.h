#pragma once

#include "kit/FloatPrecisionTextEditor.h"

// The kit's text field; its owner sets colours, font and behaviour, as each
// popup wants its own.
class OndrixTextEditor : public FloatPrecisionTextEditor
{
public:
    OndrixTextEditor();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OndrixTextEditor)
};
