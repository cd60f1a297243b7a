#pragma once
#include <sys/types.h>

#include <filesystem>
#include <string>

// A PulseAudio server of the test's own (Debian's pulseaudio), on a socket in a folder of its
// own and named in PULSE_SERVER while it lives, so this process and every program it starts
// reach it and never the machine's: a null sink "speakers" (the default output, whose monitor is
// what the player hears) and a null sink "micwire" whose monitor is remapped as the source "mic"
// (the default input). Clients never start a server of their own (autospawn off).
class PrivateSoundServer {
public:
    explicit PrivateSoundServer(const std::filesystem::path& folder);
    ~PrivateSoundServer();
    PrivateSoundServer(const PrivateSoundServer&) = delete;
    PrivateSoundServer& operator=(const PrivateSoundServer&) = delete;

    bool Running() const { return m_server > 0; }
    // Plays a tone of that frequency into the sink ("speakers" or "micwire") for the seconds
    // given, in the background.
    void PlayTone(const std::string& sink, int hertz, int seconds);
    // Ends the server at once, as a crash would.
    void Kill();

private:
    std::filesystem::path m_folder;
    pid_t m_server = -1;
};

// PULSE_SERVER names a socket nobody listens on: a machine without a sound server.
void NoSoundServer(const std::filesystem::path& folder);

// The level of the band around a frequency in one stretch of a file's sound, in dB (RMS, by
// ffmpeg's bandpass and astats); -200 when there is no such sound.
double BandLevel(const std::filesystem::path& file, int hertz, double from, double seconds);
