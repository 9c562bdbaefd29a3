#pragma once

#include "lv2/Lv2PortLayout.h"

#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <array>
#include <map>
#include <mutex>

// The LV2 editor as hosts load it: JUCE's LV2 editor, given JUCE's own
// plug-in instance, and a host's link to the parameter ports. A knob moved on
// the panel reaches the plug-in directly; the plug-in then reports the new
// value on its event output, and that report is passed on to the host as a
// write to the parameter's port, the way an LV2 editor changes a control.
// Values the host already holds are not written back, so a host that sets
// its own ports (a preset, a session being opened) sees no change of the
// user's making.
class Lv2ParameterPortsUi
{
public:
    static const LV2UI_Descriptor& descriptor();

private:
    Lv2ParameterPortsUi (LV2UI_Write_Function writeIn, LV2UI_Controller controllerIn, LV2_URID_Map& map);

    void portEvent (uint32_t port, uint32_t size, uint32_t format, const void* buffer);
    void parameterReported (const void* atom);

    LV2UI_Write_Function write;
    LV2UI_Controller controller;
    const LV2_URID eventTransfer, object, patchSet, patchProperty, patchValue, urid, atomFloat;
    std::array<LV2_URID, Lv2PortLayout::numParameters> properties;
    std::array<float, Lv2PortLayout::numParameters> hostValues;

    // By the handle of JUCE's editor, which is what the host holds.
    static std::map<LV2UI_Handle, Lv2ParameterPortsUi>& links();
    static std::recursive_mutex linksLock;
};
