/*
 * Wraps JUCE's LV2 plug-in so that each parameter is also a control port. The instance owns JUCE's
 * instance and hands it its own event buffer in place of the host's event input. Each run rebuilds
 * that buffer as one atom sequence: first a patch:Set message for every parameter port whose value
 * changed, then a copy of the host's events; only then does JUCE's run see it. All other ports,
 * activation, state and the bundle-description entry point pass through to JUCE's descriptor.
 */
#include "lv2/Lv2ParameterPorts.h"

#include "lv2/Lv2Description.h"

#include <lv2/patch/patch.h>
#include <lv2/state/state.h>

#include <cmath>
#include <cstring>

// JUCE's own descriptors, renamed where JUCE's wrapper is compiled so that
// hosts find these ones.
extern "C" const LV2_Descriptor* juceLv2Descriptor (uint32_t index);

namespace
{
// The extension URI under which both JUCE's descriptor and this one hand out a TurtleRecall.
const char* const turtleRecallUri = "https://lv2-extensions.juce.com/turtle_recall";

// The entry point JUCE's build step calls to write the bundle's description.
struct TurtleRecall
{
    int (*doRecall) (const char*);
};

// Descriptor 0 of JUCE's table, dereferenced without a check, so JUCE's wrapper must provide it.
const LV2_Descriptor& wrappedDescriptor()
{
    return *juceLv2Descriptor (0);
}

// Callers dereference the result, so the wrapped plug-in must support the extension asked for.
template <typename Data>
const Data* wrappedExtension (const char* uri)
{
    return static_cast<const Data*> (wrappedDescriptor().extension_data (uri));
}

// Walks the null-terminated feature array and returns the first map feature; a null array or no
// map gives nullptr.
LV2_URID_Map* findMap (const LV2_Feature* const* features)
{
    for (auto* const* feature = features; feature != nullptr && *feature != nullptr; ++feature)
        if (std::strcmp ((*feature)->URI, LV2_URID__map) == 0)
            return static_cast<LV2_URID_Map*> ((*feature)->data);

    return nullptr;
}

// A host's event buffer holds what it sends in one cycle; the patch messages
// for every parameter come on top.
constexpr size_t eventCapacity = 1 << 17;
} // namespace

// The URIDs are mapped once here so that run never calls the host's map. The last values start at
// the published defaults, so a port the host leaves at its default sends nothing on the first run.
Lv2ParameterPorts::Lv2ParameterPorts (LV2_Handle wrappedIn, LV2_URID_Map& map)
    : wrapped (wrappedIn)
    , patchSet (map.map (map.handle, LV2_PATCH__Set))
    , patchProperty (map.map (map.handle, LV2_PATCH__property))
    , patchValue (map.map (map.handle, LV2_PATCH__value))
    , events (eventCapacity)
{
    lv2_atom_forge_init (&forge, &map);

    for (size_t i = 0; i < Lv2PortLayout::numParameters; ++i)
    {
        properties[i] = map.map (map.handle, Lv2PortLayout::propertyUriFor (i).c_str());
        lastPortValues[i] = Lv2PortLayout::parameters[i].byDefault;
    }

    // JUCE's event input stays on this buffer for the instance's lifetime; connect keeps the
    // host's event port for itself and never passes it on.
    wrappedDescriptor().connect_port (wrapped, Lv2PortLayout::eventInput, events.data());
}

// Port routing: the event input is kept, parameter ports fill ports[], and every other index, the
// event output included, goes to JUCE.
void Lv2ParameterPorts::connect (uint32_t port, void* data)
{
    if (port == Lv2PortLayout::eventInput)
        hostEvents = static_cast<const LV2_Atom_Sequence*> (data);
    else if (port >= Lv2PortLayout::firstParameter && port < Lv2PortLayout::firstParameter + Lv2PortLayout::numParameters)
        ports[port - Lv2PortLayout::firstParameter] = static_cast<const float*> (data);
    else
        wrappedDescriptor().connect_port (wrapped, port, data);
}

void Lv2ParameterPorts::run (uint32_t samples)
{
    // Resetting the buffer each cycle starts the sequence at offset 0, overwriting the previous
    // cycle's events.
    lv2_atom_forge_set_buffer (&forge, events.data(), events.size());
    LV2_Atom_Forge_Frame sequence;
    lv2_atom_forge_sequence_head (&forge, &sequence, 0);

    // Parameter changes go first at frame 0 so that the sequence stays in time order ahead of host
    // events, which have times of 0 or more.
    writeParameterChanges();
    copyHostEvents();

    // Popping closes the sequence and fixes its total size; JUCE must not read it before this.
    lv2_atom_forge_pop (&forge, &sequence);
    wrappedDescriptor().run (wrapped, samples);
}

void Lv2ParameterPorts::writeParameterChanges()
{
    for (size_t i = 0; i < Lv2PortLayout::numParameters; ++i)
    {
        // A parameter port the host never connected is ignored and sends nothing.
        if (ports[i] == nullptr)
            continue;

        const auto value = *ports[i];

        // NaN is skipped explicitly: it never equals the last value, so it would otherwise be
        // stored and sent on every run.
        if (value == lastPortValues[i] || std::isnan (value))
            continue;

        lastPortValues[i] = value;

        // One patch:Set object at frame 0, with the parameter's property URID and its float value.
        LV2_Atom_Forge_Frame object;
        lv2_atom_forge_frame_time (&forge, 0);
        lv2_atom_forge_object (&forge, &object, 0, patchSet);
        lv2_atom_forge_key (&forge, patchProperty);
        lv2_atom_forge_urid (&forge, properties[i]);
        lv2_atom_forge_key (&forge, patchValue);
        lv2_atom_forge_float (&forge, value);
        lv2_atom_forge_pop (&forge, &object);
    }
}

// Copies the host's events unchanged with their own frame times, after the parameter messages
// already in the buffer.
void Lv2ParameterPorts::copyHostEvents()
{
    if (hostEvents == nullptr)
        return;

    LV2_ATOM_SEQUENCE_FOREACH (hostEvents, event)
    {
        // The atom's header plus body: a 3-byte MIDI body gives 8 + 3 = 11, padded to 16, so the
        // check needs 16 + 16 = 32 free bytes.
        const auto size = (uint32_t) sizeof (LV2_Atom) + event->body.size;

        // An event that does not fit is left out rather than cut short.
        if (forge.offset + sizeof (LV2_Atom_Event) + lv2_atom_pad_size (size) > forge.size)
            break;

        lv2_atom_forge_frame_time (&forge, event->time.frames);
        lv2_atom_forge_write (&forge, &event->body, size);
    }
}

const LV2_Descriptor& Lv2ParameterPorts::descriptor()
{
    // Captureless lambdas convert to the C function pointers LV2 expects; the descriptor is built
    // once on first call.
    static const LV2_Descriptor descriptor {
        JucePlugin_LV2URI,
        [] (const LV2_Descriptor*, double rate, const char* bundle, const LV2_Feature* const* features) -> LV2_Handle
        {
            auto* map = findMap (features);
            auto* wrapped = wrappedDescriptor().instantiate (&wrappedDescriptor(), rate, bundle, features);

            // Without a URID map the instance cannot be built, so a JUCE instance already made is
            // cleaned up rather than leaked.
            if (map == nullptr || wrapped == nullptr)
            {
                if (wrapped != nullptr)
                    wrappedDescriptor().cleanup (wrapped);

                return nullptr;
            }

            // Owned by the host's handle and deleted only in the cleanup lambda.
            return new Lv2ParameterPorts (wrapped, *map);
        },
        [] (LV2_Handle instance, uint32_t port, void* data)
        { static_cast<Lv2ParameterPorts*> (instance)->connect (port, data); },
        [] (LV2_Handle instance)
        { wrappedDescriptor().activate (static_cast<Lv2ParameterPorts*> (instance)->wrapped); },
        [] (LV2_Handle instance, uint32_t samples)
        { static_cast<Lv2ParameterPorts*> (instance)->run (samples); },
        [] (LV2_Handle instance)
        { wrappedDescriptor().deactivate (static_cast<Lv2ParameterPorts*> (instance)->wrapped); },
        [] (LV2_Handle instance)
        {
            auto* self = static_cast<Lv2ParameterPorts*> (instance);
            // JUCE's instance is cleaned up before the wrapper holding its handle is deleted.
            wrappedDescriptor().cleanup (self->wrapped);
            delete self;
        },
        [] (const char* uri) -> const void*
        {
            // State is saved and restored by JUCE's own state interface on JUCE's instance; the
            // interface is looked up on every call.
            static const LV2_State_Interface state {
                [] (LV2_Handle instance, LV2_State_Store_Function store, LV2_State_Handle handle, uint32_t flags, const LV2_Feature* const* features)
                {
                    return wrappedExtension<LV2_State_Interface> (LV2_STATE__interface)->save (static_cast<Lv2ParameterPorts*> (instance)->wrapped, store, handle, flags, features);
                },
                [] (LV2_Handle instance, LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle, uint32_t flags, const LV2_Feature* const* features)
                {
                    return wrappedExtension<LV2_State_Interface> (LV2_STATE__interface)->restore (static_cast<Lv2ParameterPorts*> (instance)->wrapped, retrieve, handle, flags, features);
                }
            };

            static const TurtleRecall recall {
                [] (const char* library) -> int
                {
                    const auto written = wrappedExtension<TurtleRecall> (turtleRecallUri)->doRecall (library);
                    // A nonzero result from JUCE is returned as it is; only a result of 0 leads to
                    // Lv2Description::complete on the same library.
                    return written != 0 ? written : Lv2Description::complete (library);
                }
            };

            if (std::strcmp (uri, LV2_STATE__interface) == 0)
                return &state;

            if (std::strcmp (uri, turtleRecallUri) == 0)
                return &recall;

            // Any other extension URI gets nullptr, so no other extension of JUCE's descriptor is
            // offered.
            return nullptr;
        }
    };

    return descriptor;
}

LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor (uint32_t index)
{
    // Only index 0 is this plug-in; every other index ends the host's scan.
    return index == 0 ? &Lv2ParameterPorts::descriptor() : nullptr;
}
