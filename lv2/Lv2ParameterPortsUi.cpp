/*
 * Wraps JUCE's LV2 editor and links it to the parameter ports. Instantiation gives JUCE's editor
 * JUCE's own plug-in instance and then keeps one link object per editor in a static map, keyed by
 * the handle JUCE returns. Each port event first reaches the link and then JUCE's editor. The link
 * records what the host holds for each parameter port and turns patch:Set reports from the
 * plug-in's event output into port writes, skipping values the host already has. The map is
 * reached only under linksLock, in instantiation, cleanup and port events.
 */
#include "lv2/Lv2ParameterPortsUi.h"

#include "lv2/Lv2ParameterPorts.h"

#include <lv2/atom/util.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/patch/patch.h>

#include <cstring>
#include <limits>
#include <vector>

extern "C" const LV2UI_Descriptor* juceLv2UiDescriptor (uint32_t index);

namespace
{
const LV2UI_Descriptor& wrappedDescriptor()
{
    return *juceLv2UiDescriptor (0);
}

LV2_URID_Map* findMap (const LV2_Feature* const* features)
{
    for (auto* const* feature = features; feature != nullptr && *feature != nullptr; ++feature)
        if (std::strcmp ((*feature)->URI, LV2_URID__map) == 0)
            return static_cast<LV2_URID_Map*> ((*feature)->data);

    return nullptr;
}
} // namespace

std::recursive_mutex Lv2ParameterPortsUi::linksLock;

// A function-local static, built on first use.
std::map<LV2UI_Handle, Lv2ParameterPortsUi>& Lv2ParameterPortsUi::links()
{
    static std::map<LV2UI_Handle, Lv2ParameterPortsUi> all;
    return all;
}

Lv2ParameterPortsUi::Lv2ParameterPortsUi (LV2UI_Write_Function writeIn, LV2UI_Controller controllerIn, LV2_URID_Map& map)
    : write (writeIn)
    , controller (controllerIn)
    , eventTransfer (map.map (map.handle, LV2_ATOM__eventTransfer))
    , object (map.map (map.handle, LV2_ATOM__Object))
    , patchSet (map.map (map.handle, LV2_PATCH__Set))
    , patchProperty (map.map (map.handle, LV2_PATCH__property))
    , patchValue (map.map (map.handle, LV2_PATCH__value))
    , urid (map.map (map.handle, LV2_ATOM__URID))
    , atomFloat (map.map (map.handle, LV2_ATOM__Float))
{
    for (size_t i = 0; i < Lv2PortLayout::numParameters; ++i)
        properties[i] = map.map (map.handle, Lv2PortLayout::propertyUriFor (i).c_str());

    // NaN equals nothing, so the first report of each parameter is written to the host even if the
    // host has not yet sent that port's value.
    hostValues.fill (std::numeric_limits<float>::quiet_NaN());
}

void Lv2ParameterPortsUi::portEvent (uint32_t port, uint32_t size, uint32_t format, const void* buffer)
{
    // Format 0 is a plain float control value, so only float-sized buffers on parameter ports are
    // kept. Event output needs atom:eventTransfer and at least a full atom header.
    if (port >= Lv2PortLayout::firstParameter && port < Lv2PortLayout::firstParameter + Lv2PortLayout::numParameters && format == 0 && size == sizeof (float))
        hostValues[port - Lv2PortLayout::firstParameter] = *static_cast<const float*> (buffer);
    else if (port == Lv2PortLayout::eventOutput && format == eventTransfer && size >= sizeof (LV2_Atom))
        parameterReported (buffer);
}

// Only an atom:Object of type patch:Set whose property is a URID and whose value is a float counts
// as a report; anything else is ignored.
void Lv2ParameterPortsUi::parameterReported (const void* atom)
{
    const auto* message = static_cast<const LV2_Atom_Object*> (atom);

    if (message->atom.type != object || message->body.otype != patchSet)
        return;

    const LV2_Atom* property = nullptr;
    const LV2_Atom* value = nullptr;
    // The key list ends with 0; a key that is absent leaves its pointer null.
    lv2_atom_object_get (message, patchProperty, &property, patchValue, &value, 0);

    if (property == nullptr || value == nullptr || property->type != urid || value->type != atomFloat)
        return;

    const auto propertyUrid = reinterpret_cast<const LV2_Atom_URID*> (property)->body;
    auto newValue = reinterpret_cast<const LV2_Atom_Float*> (value)->body;

    for (size_t i = 0; i < Lv2PortLayout::numParameters; ++i)
    {
        if (properties[i] != propertyUrid || newValue == hostValues[i])
            continue;

        // Recorded before the write, so when the host echoes the same value back through portEvent
        // it matches and nothing is written again.
        hostValues[i] = newValue;
        // Port index is firstParameter plus the parameter's place: "ir-mix", place 1, goes to port
        // 9 + 1 = 10.
        write (controller, Lv2PortLayout::firstParameter + (uint32_t) i, sizeof (float), 0, &newValue);
    }
}

const LV2UI_Descriptor& Lv2ParameterPortsUi::descriptor()
{
    static const LV2UI_Descriptor descriptor {
        wrappedDescriptor().URI,
        [] (const LV2UI_Descriptor*, const char* pluginUri, const char* bundle, LV2UI_Write_Function write, LV2UI_Controller controller, LV2UI_Widget* widget, const LV2_Feature* const* features) -> LV2UI_Handle
        {
            // Without a map no link can be made, and JUCE's editor is not created either.
            auto* map = findMap (features);

            if (map == nullptr)
                return nullptr;

            // JUCE's editor reaches the processor through JUCE's plug-in
            // instance, which the host knows only inside ours.
            std::vector<LV2_Feature> copies;
            std::vector<const LV2_Feature*> passed;

            // The host's array is copied, so changing the instance-access entry leaves the host's
            // own features untouched.
            for (auto* const* feature = features; feature != nullptr && *feature != nullptr; ++feature)
                copies.push_back (**feature);

            for (auto& feature : copies)
            {
                // The host's instance-access data is our Lv2ParameterPorts, which JUCE's editor
                // cannot use; it is swapped for JUCE's instance inside.
                if (std::strcmp (feature.URI, LV2_INSTANCE_ACCESS_URI) == 0 && feature.data != nullptr)
                    feature.data = static_cast<Lv2ParameterPorts*> (feature.data)->wrappedInstance();

                passed.push_back (&feature);
            }

            // The array JUCE receives must end with a null pointer.
            passed.push_back (nullptr);

            // JUCE's handle goes back to the host unchanged, so later calls arrive with it; that
            // is why links are keyed by it.
            auto* handle = wrappedDescriptor().instantiate (&wrappedDescriptor(), pluginUri, bundle, write, controller, widget, passed.data());

            if (handle != nullptr)
            {
                const std::lock_guard<std::recursive_mutex> lock (linksLock);
                // If the handle is already in the map, emplace leaves the existing link in place.
                links().emplace (handle, Lv2ParameterPortsUi (write, controller, *map));
            }

            return handle;
        },
        [] (LV2UI_Handle handle)
        {
            {
                const std::lock_guard<std::recursive_mutex> lock (linksLock);
                // The link is erased before JUCE's cleanup, so no later port event finds a link
                // for a freed handle.
                links().erase (handle);
            }

            wrappedDescriptor().cleanup (handle);
        },
        [] (LV2UI_Handle handle, uint32_t port, uint32_t size, uint32_t format, const void* buffer)
        {
            {
                // The lock is released before JUCE's port_event runs.
                const std::lock_guard<std::recursive_mutex> lock (linksLock);
                const auto link = links().find (handle);

                if (link != links().end())
                    link->second.portEvent (port, size, format, buffer);
            }

            wrappedDescriptor().port_event (handle, port, size, format, buffer);
        },
        [] (const char* uri)
        { return wrappedDescriptor().extension_data (uri); }
    };

    return descriptor;
}

LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor (uint32_t index)
{
    return index == 0 ? &Lv2ParameterPortsUi::descriptor() : nullptr;
}
