#pragma once

#include <jack/jack.h>

#include <atomic>
#include <string>

// A JACK client that plays a sine into other ports and measures what comes
// back from others, as a guitarist's interface and ears would.
class JackLoopbackClient
{
public:
    explicit JackLoopbackClient (const std::string& serverName);
    ~JackLoopbackClient();

    bool isOpen() const { return client != nullptr; }
    bool portExists (const std::string& portName) const;
    bool connectFeedTo (const std::string& inputPort);
    bool connectReturnFrom (const std::string& outputPort);

    // Asks the server for another block size, as jack_bufsize does.
    bool setServerBufferSize (int frames);
    int serverBufferSize() const;

    // Mean square of everything returned since the last reset.
    double returnedPower() const;
    void resetMeasurement();

    JackLoopbackClient (const JackLoopbackClient&) = delete;
    JackLoopbackClient& operator= (const JackLoopbackClient&) = delete;

private:
    static int process (jack_nframes_t frames, void* self);

    jack_client_t* client = nullptr;
    jack_port_t* feed = nullptr;
    jack_port_t* returned = nullptr;
    double phase = 0.0;
    double phaseIncrement = 0.0;
    std::atomic<double> energy { 0.0 };
    std::atomic<long> samples { 0 };
};
