/*
 * Opens a JACK client on a named server without starting one of its own, then plays a 220 Hz sine
 * at amplitude 0.1 out of its "feed" port and sums the squares of what arrives at its "return"
 * port. The real-time process callback does both jobs and adds each block's energy and frame count
 * to two atomics; returnedPower divides them and resetMeasurement zeroes them from the test's
 * thread. When opening fails, client stays null, and only isOpen, portExists and the destructor
 * allow for that.
 */
#include "JackLoopbackClient.h"

#include <cmath>

JackLoopbackClient::JackLoopbackClient (const std::string& serverName)
{
    jack_status_t status {};
    client = jack_client_open ("mordyx-loopback",
                               static_cast<jack_options_t> (JackNoStartServer | JackServerName),
                               &status,
                               serverName.c_str());

    if (client == nullptr)
        return;

    feed = jack_port_register (client, "feed", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    returned = jack_port_register (client, "return", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    // Phase step per sample: at 48000 Hz it is 2π·220/48000, about 0.0288 rad, so one cycle takes
    // about 218 samples.
    phaseIncrement = 2.0 * M_PI * 220.0 / jack_get_sample_rate (client);

    // JACK takes the process callback only before activation, so these two calls must stay in this
    // order.
    jack_set_process_callback (client, &JackLoopbackClient::process, this);
    jack_activate (client);
}

JackLoopbackClient::~JackLoopbackClient()
{
    if (client != nullptr)
    {
        jack_deactivate (client);
        jack_client_close (client);
    }
}

bool JackLoopbackClient::portExists (const std::string& portName) const
{
    return client != nullptr && jack_port_by_name (client, portName.c_str()) != nullptr;
}

bool JackLoopbackClient::connectFeedTo (const std::string& inputPort)
{
    return jack_connect (client, jack_port_name (feed), inputPort.c_str()) == 0;
}

bool JackLoopbackClient::connectReturnFrom (const std::string& outputPort)
{
    return jack_connect (client, outputPort.c_str(), jack_port_name (returned)) == 0;
}

bool JackLoopbackClient::setServerBufferSize (int frames)
{
    return jack_set_buffer_size (client, (jack_nframes_t) frames) == 0;
}

int JackLoopbackClient::serverBufferSize() const
{
    return (int) jack_get_buffer_size (client);
}

double JackLoopbackClient::returnedPower() const
{
    const auto count = samples.load();
    // Before any block has come in, this gives 0 rather than dividing by zero; energy 2.0 over
    // 4000 samples gives 5e-4.
    return count > 0 ? energy.load() / (double) count : 0.0;
}

void JackLoopbackClient::resetMeasurement()
{
    energy = 0.0;
    samples = 0;
}

int JackLoopbackClient::process (jack_nframes_t frames, void* self)
{
    auto& owner = *static_cast<JackLoopbackClient*> (self);
    auto* out = static_cast<float*> (jack_port_get_buffer (owner.feed, frames));
    const auto* in = static_cast<const float*> (jack_port_get_buffer (owner.returned, frames));

    auto blockEnergy = 0.0;

    for (jack_nframes_t i = 0; i < frames; ++i)
    {
        // A sine of amplitude 0.1 has a mean square of 0.005, so a path that returns the feed
        // unchanged measures about 5e-3.
        out[i] = 0.1f * (float) std::sin (owner.phase);
        // Wrapping keeps the phase within one turn, so sin keeps its precision however long the
        // client runs.
        owner.phase = std::fmod (owner.phase + owner.phaseIncrement, 2.0 * M_PI);
        blockEnergy += (double) in[i] * (double) in[i];
    }

    // The block is summed locally first, so each callback updates the atomic once rather than once
    // per sample.
    owner.energy = owner.energy.load() + blockEnergy;
    owner.samples += (long) frames;
    return 0;
}
