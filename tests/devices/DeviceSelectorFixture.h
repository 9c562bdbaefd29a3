#pragma once

#include "FakeDevicesFixture.h"

#include "devices/OndrixDeviceSelector.h"
#include "kit/OndrixStandaloneLookAndFeel.h"

#include <cmath>

namespace juce
{
// JUCE's own message pump, as its plug-in wrappers use it.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

// Delivers every message already posted, such as an alert window's deletion
// after it was dismissed, without running a modal loop.
inline void dispatchPostedMessages()
{
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
}

// The selector on fake devices, hosted the way the settings popup hosts it: kit look and feel, the six layout parameters
// set, then placed with float bounds.
class DeviceSelectorFixture : public FakeDevicesFixture
{
protected:
    struct Options
    {
        int minIn = 0, maxIn = 2, minOut = 0, maxOut = 2;
        bool midiInputs = false, midiOutput = false, stereoPairs = false;
    };

    // Sizes that are not whole pixels, so truncation and float placement are
    // both exercised.
    static constexpr float width = 601.5f;
    static constexpr float height = 712.25f;

    ~DeviceSelectorFixture() override
    {
        if (selector != nullptr)
            selector->setLookAndFeel (nullptr);
    }

    OndrixDeviceSelector& makeSelector() { return makeSelector (Options()); }

    OndrixDeviceSelector& makeSelector (Options options)
    {
        if (selector != nullptr)
            selector->setLookAndFeel (nullptr);

        selector.reset();
        selector = std::make_unique<OndrixDeviceSelector> (deviceManager, options.minIn, options.maxIn,
                                                           options.minOut, options.maxOut, options.midiInputs,
                                                           options.midiOutput, options.stereoPairs, false);
        selector->setLookAndFeel (&lookAndFeel);
        selector->rowHeight = rowHeight;
        selector->labelHeight = labelHeight;
        selector->labelWidth = labelWidth;
        selector->rowGap = rowGap;
        selector->controlX = controlX;
        selector->labelX = labelX;
        selector->setBoundsFloat (0.0f, 0.0f, width, height);
        return *selector;
    }

    template <typename ChildType>
    static ChildType* findChild (juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
            if (auto* c = dynamic_cast<ChildType*> (child))
                return c;

        return nullptr;
    }

    static juce::Label* findLabel (juce::Component& parent, const juce::String& text)
    {
        for (auto* child : parent.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                if (label->getText() == text)
                    return label;

        return nullptr;
    }

    AudioDeviceSettingsPanel* panel() const { return findChild<AudioDeviceSettingsPanel> (*selector); }

    // The integer bounds setBoundsFloat gives a float rectangle.
    static juce::Rectangle<int> enclosing (float x, float y, float w, float h)
    {
        const auto left = (int) std::floor (x);
        const auto top = (int) std::floor (y);
        return { left, top, (int) std::ceil (x + w) - left, (int) std::ceil (y + h) - top };
    }

    static juce::Rectangle<int> truncated (float x, float y, float w, float h)
    {
        return { (int) x, (int) y, (int) w, (int) h };
    }

    // As the settings popup would set them, for a popup of this size.
    const float rowHeight = 27.35f;
    const float labelHeight = 16.2f;
    const float labelWidth = 120.3f;
    const float rowGap = 17.8f;
    const float controlX = 150.375f;
    const float labelX = 24.06f;

    OndrixStandaloneLookAndFeel lookAndFeel;
    std::unique_ptr<OndrixDeviceSelector> selector;
};
