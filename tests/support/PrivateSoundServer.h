#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "PipedChild.h"

// A PulseAudio server of the test's own (Debian's pulseaudio, run by sound-server.sh) on the
// socket the test launcher names in PULSE_SERVER, in the test's root, so every program the test
// starts reaches it and never the machine's; without one, nobody listens there, as on a machine
// without a sound server. It has a null sink "speakers" (the default output, whose monitor is
// what the player hears) and a null sink "micwire" whose monitor is remapped as the source "mic"
// (the default input); beside them a headset, a null sink "headset" whose monitor is remapped
// as the source "headsetmic". Windows programs under wine reach it through wine's PulseAudio driver;
// the server itself is a Linux program, started there through the peer broker.
class PrivateSoundServer {
public:
    PrivateSoundServer();
    PrivateSoundServer(const PrivateSoundServer&) = delete;
    PrivateSoundServer& operator=(const PrivateSoundServer&) = delete;

    bool Running() const { return m_server != nullptr; }
    // Plays a tone of that frequency into the sink ("speakers", "micwire", "headset") for the
    // seconds given, in the background; returns once the server plays it.
    void PlayTone(const std::string& sink, int hertz, int seconds);
    // Makes a sink the default output ("sink") or a source the default input ("source"), as
    // plugging in a headset does; returns once the server has.
    void MakeDefault(const std::string& kind, const std::string& name);
    // Ends the server at once, as a crash would.
    void Kill();

private:
    std::string m_folder;  // as the Linux side names it
    std::unique_ptr<PipedChild> m_server;
    std::vector<std::unique_ptr<PipedChild>> m_tones;
};

// The level of the band around a frequency in one stretch of a file's sound, in dB (RMS, by
// ffmpeg's bandpass and astats); -200 when there is no such sound.
double BandLevel(const std::filesystem::path& file, int hertz, double from, double seconds);
