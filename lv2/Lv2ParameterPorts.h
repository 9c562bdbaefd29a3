#pragma once

#include "lv2/Lv2PortLayout.h"

#include <lv2/atom/forge.h>
#include <lv2/core/lv2.h>
#include <lv2/urid/urid.h>

#include <array>
#include <vector>

// The LV2 plug-in as hosts load it: JUCE's LV2 plug-in with the parameters
// added as control ports (see Lv2PortLayout). JUCE's wrapper takes parameter
// values only as patch messages, so a port value that the host changes is
// passed on to it as one, ahead of the host's own events.
//
// A port counts as changed when it differs from what it held at the previous
// run, or, before the first, from its published default: a host that sets
// its ports (opening a session, a preset, a control moved) is followed, while
// a stored state restored into the plug-in stands as long as the host leaves
// the ports as they were.
class Lv2ParameterPorts
{
public:
    static const LV2_Descriptor& descriptor();

    // The instance of JUCE's wrapper inside; JUCE's editor reaches the
    // processor through it.
    LV2_Handle wrappedInstance() const { return wrapped; }

private:
    Lv2ParameterPorts (LV2_Handle wrappedIn, LV2_URID_Map& map);

    void connect (uint32_t port, void* data);
    void run (uint32_t samples);
    void writeParameterChanges();
    void copyHostEvents();

    LV2_Handle wrapped;
    LV2_Atom_Forge forge;
    const LV2_URID patchSet, patchProperty, patchValue;
    std::array<LV2_URID, Lv2PortLayout::numParameters> properties;
    std::array<const float*, Lv2PortLayout::numParameters> ports {};
    std::array<float, Lv2PortLayout::numParameters> lastPortValues;
    const LV2_Atom_Sequence* hostEvents = nullptr;
    std::vector<uint8_t> events;
};
