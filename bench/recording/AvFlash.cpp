// av-flash FLASHES SECONDS SINK: the moments a picture and its sound are made together, for the
// sync benchmark. Covers the X screen (DISPLAY) with a window of its own, black; every SECONDS
// it plays a 1 kHz burst of 150 ms into the sound server's SINK (PULSE_SERVER) and turns the
// window white for half a second the moment the burst comes out of the sink's monitor (read in
// 1 ms pieces), which is where a recorder hears it.
#include <X11/Xlib.h>
#include <pulse/error.h>
#include <pulse/simple.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kRate = 48000;
using Clock = std::chrono::steady_clock;

std::vector<std::int16_t> Samples(double seconds, double hertz) {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * kRate) * 2);
    for (std::size_t i = 0; i < samples.size() / 2; ++i) {
        const auto value = static_cast<std::int16_t>(
            hertz > 0 ? 16000 * std::sin(2 * std::numbers::pi * hertz * static_cast<double>(i) / kRate) : 0);
        samples[2 * i] = samples[2 * i + 1] = value;
    }
    return samples;
}

// Sizes are in bytes, at 4 per stereo frame. Playback heeds tlength and recording fragsize, so one
// pieceBytes serves both directions; the fields set to -1 are left to the server. Returns null
// after printing the reason; otherwise the caller has to free the stream.
pa_simple* Open(pa_stream_direction_t direction, const std::string& device, std::uint32_t pieceBytes) {
    const pa_sample_spec spec{PA_SAMPLE_S16LE, kRate, 2};
    pa_buffer_attr buffer{};
    buffer.maxlength = static_cast<std::uint32_t>(-1);
    buffer.tlength = pieceBytes;
    buffer.prebuf = static_cast<std::uint32_t>(-1);
    buffer.minreq = static_cast<std::uint32_t>(-1);
    buffer.fragsize = pieceBytes;
    int error = 0;
    pa_simple* stream = pa_simple_new(nullptr, "av-flash", direction, device.c_str(), "flash", &spec, nullptr, &buffer,
                                      &error);
    if (!stream) std::fprintf(stderr, "av-flash: no sound server: %s\n", pa_strerror(error));
    return stream;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: av-flash FLASHES SECONDS SINK\n");
        return 2;
    }
    const int flashes = std::atoi(argv[1]);
    const auto every = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(std::atof(argv[2])));
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "av-flash: no display\n");
        return 1;
    }
    const int screen = DefaultScreen(display);
    const auto width = static_cast<unsigned>(DisplayWidth(display, screen));
    const auto height = static_cast<unsigned>(DisplayHeight(display, screen));
    XSetWindowAttributes attributes{};
    // Keeps the window manager from framing, moving or resizing the window, so it covers the
    // screen from 0,0.
    attributes.override_redirect = True;
    attributes.background_pixel = BlackPixel(display, screen);
    const Window window = XCreateWindow(display, RootWindow(display, screen), 0, 0, width, height, 0, CopyFromParent,
                                        InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised(display, window);
    const GC gc = XCreateGC(display, window, 0, nullptr);
    const auto paint = [&](unsigned long pixel) {
        XSetForeground(display, gc, pixel);
        XFillRectangle(display, window, gc, 0, 0, width, height);
        // Waits until the X server has handled the fill; otherwise the request could linger in
        // Xlib's buffer and the picture would trail the sound.
        XSync(display, False);
    };
    paint(BlackPixel(display, screen));

    constexpr std::uint32_t kPiece = kRate / 1000 * 4;  // 1 ms
    pa_simple* heard = Open(PA_STREAM_RECORD, std::string(argv[3]) + ".monitor", kPiece);
    // A target of 1920 bytes, or 10 ms, keeps little sound queued ahead of a burst.
    pa_simple* played = Open(PA_STREAM_PLAYBACK, argv[3], kPiece * 10);
    if (!heard || !played) return 1;
    std::atomic<bool> done{false};
    // Writes block while the server's buffer is full, which paces this loop. Silence goes out in 5
    // ms pieces, so the stream never pauses between bursts and the due time is checked often. Only
    // the main thread touches the display.
    std::thread player([&] {
        const auto silence = Samples(0.005, 0), burst = Samples(0.15, 1000);
        int error = 0;
        auto next = Clock::now() + every;
        for (int flash = 0; flash < flashes && !done;) {
            const bool now = Clock::now() >= next;
            const auto& samples = now ? burst : silence;
            if (pa_simple_write(played, samples.data(), samples.size() * 2, &error) != 0) break;
            if (!now) continue;
            ++flash;
            // Counted from the due time, not from now, so delays don't add up over the flashes.
            next += every;
        }
        pa_simple_drain(played, &error);
        done = true;
    });
    std::vector<std::int16_t> piece(kPiece / 2);
    int error = 0, flash = 0;
    auto quietSince = Clock::now();
    bool white = false;
    while (!done && pa_simple_read(heard, piece.data(), kPiece, &error) == 0) {
        bool loud = false;
        // A quarter of the burst's peak of 16000, passed by its third frame (16000 * sin 15° is
        // about 4141). One period is 48 frames, exactly one piece.
        for (const auto sample : piece) loud = loud || std::abs(sample) > 4000;
        const auto now = Clock::now();
        // quietSince is the time of the last loud piece, so a new flash needs over 500 ms without
        // sound. With bursts of 150 ms, starts closer than about 650 ms apart would not each give
        // a flash.
        if (loud && !white && now - quietSince > std::chrono::milliseconds(500)) {
            paint(WhitePixel(display, screen));
            white = true;
            std::printf("flash %d\n", ++flash);
            std::fflush(stdout);
        }
        // Has to follow the onset test, which would otherwise see a gap of zero.
        if (loud) quietSince = now;
        // 150 ms of burst plus 350 ms of quiet make up the half second of white.
        if (white && now - quietSince > std::chrono::milliseconds(350)) {
            paint(BlackPixel(display, screen));
            white = false;
        }
    }
    // The player writes to its stream until it ends, so the join comes before the streams are
    // freed.
    player.join();
    pa_simple_free(heard);
    pa_simple_free(played);
    XCloseDisplay(display);
    return 0;
}
