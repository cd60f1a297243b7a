#include "SoundCapture.h"

#include <windows.h>
#include <audioclient.h>
#include <mmdeviceapi.h>
#include <mmreg.h>
#include <wrl/client.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

using Microsoft::WRL::ComPtr;

namespace platform_win32 {
namespace {

const CLSID kDeviceEnumerator = {0xbcde0395, 0xe52f, 0x467c, {0x8e, 0x3d, 0xc4, 0x57, 0x92, 0x91, 0x69, 0x2e}};
// What the device may hold before we read: far more than the poll ever leaves it.
constexpr REFERENCE_TIME kDeviceBuffer = 10'000'000;  // 1 s, in 100 ns
constexpr DWORD kPollMs = 10;
constexpr DWORD kRetryMs = 1000;
// How often the device named as default is compared with the one captured.
constexpr auto kDefaultCheck = std::chrono::milliseconds(500);

std::string Problem(const char* what, HRESULT result) {
    char text[96];
    std::snprintf(text, sizeof text, "%s (0x%08lx)", what, static_cast<unsigned long>(result));
    return text;
}

// The format a device delivers in; false for one it does not say plainly.
bool FormatOf(const WAVEFORMATEX& wave, SoundCapture::Format& format) {
    format.rate = static_cast<int>(wave.nSamplesPerSec);
    format.channels = wave.nChannels;
    format.bitsPerSample = wave.wBitsPerSample;
    WORD tag = wave.wFormatTag;
    format.channelMask = 0;
    if (tag == WAVE_FORMAT_EXTENSIBLE && wave.cbSize >= 22) {
        const auto& extensible = reinterpret_cast<const WAVEFORMATEXTENSIBLE&>(wave);
        format.channelMask = extensible.dwChannelMask;
        tag = static_cast<WORD>(extensible.SubFormat.Data1);
    }
    format.isFloat = tag == WAVE_FORMAT_IEEE_FLOAT;
    return (tag == WAVE_FORMAT_PCM || tag == WAVE_FORMAT_IEEE_FLOAT) && format.rate > 0 && format.channels > 0 &&
           wave.nBlockAlign == format.channels * format.bitsPerSample / 8;
}

std::wstring IdOf(IMMDevice* device) {
    LPWSTR id = nullptr;
    if (FAILED(device->GetId(&id)) || !id) return {};
    std::wstring text = id;
    CoTaskMemFree(id);
    return text;
}

std::wstring DefaultId(IMMDeviceEnumerator* devices, EDataFlow flow) {
    ComPtr<IMMDevice> device;
    if (FAILED(devices->GetDefaultAudioEndpoint(flow, eConsole, &device))) return {};
    return IdOf(device.Get());
}

// How long ago a moment of the performance counter was; a device that gives none (or an odd one)
// is taken to have captured the frames just now.
std::chrono::microseconds AgeOf(UINT64 captured, UINT32 frames, int rate) {
    LARGE_INTEGER now{}, frequency{};
    const auto length = std::chrono::microseconds(static_cast<std::int64_t>(frames) * 1'000'000 / std::max(rate, 1));
    if (!captured || !QueryPerformanceCounter(&now) || !QueryPerformanceFrequency(&frequency) || !frequency.QuadPart)
        return length;
    const auto nowTicks = static_cast<long double>(now.QuadPart) * 10'000'000 / frequency.QuadPart;
    const auto age = std::chrono::microseconds(static_cast<std::int64_t>((nowTicks - captured) / 10));
    return age < std::chrono::microseconds(0) || age > std::chrono::seconds(1) ? length : age;
}

// One opened device, delivering until it fails or another becomes the default.
class OpenDevice {
public:
    // Empty problem once capturing.
    std::string Open(IMMDeviceEnumerator* devices, SoundCapture::Source source, SoundCapture::Format& format) {
        m_flow = source == SoundCapture::Source::WhatIsHeard ? eRender : eCapture;
        ComPtr<IMMDevice> device;
        HRESULT result = devices->GetDefaultAudioEndpoint(m_flow, eConsole, &device);
        if (FAILED(result)) return Problem("no default device", result);
        m_id = IdOf(device.Get());
        result = device->Activate(__uuidof(IAudioClient), CLSCTX_ALL, nullptr, &m_client);
        if (FAILED(result)) return Problem("the device cannot be activated", result);
        WAVEFORMATEX* wave = nullptr;
        result = m_client->GetMixFormat(&wave);
        if (FAILED(result) || !wave) return Problem("the device has no format", result);
        const bool plain = FormatOf(*wave, format);
        const DWORD flags = m_flow == eRender ? AUDCLNT_STREAMFLAGS_LOOPBACK : 0;
        result = plain ? m_client->Initialize(AUDCLNT_SHAREMODE_SHARED, flags, kDeviceBuffer, 0, wave, nullptr)
                       : E_FAIL;
        CoTaskMemFree(wave);
        if (!plain) return "the device's format is not plain PCM";
        if (FAILED(result)) return Problem("the device cannot be opened", result);
        result = m_client->GetService(__uuidof(IAudioCaptureClient), &m_capture);
        if (FAILED(result)) return Problem("the device does not capture", result);
        result = m_client->Start();
        if (FAILED(result)) return Problem("the device does not start", result);
        m_frameBytes = static_cast<std::size_t>(format.channels * format.bitsPerSample / 8);
        m_rate = format.rate;
        return {};
    }

    // Hands over what the device holds; false once it has failed.
    bool Drain(const SoundCapture::Handlers& handlers) {
        for (;;) {
            UINT32 waiting = 0;
            if (FAILED(m_capture->GetNextPacketSize(&waiting))) return false;
            if (waiting == 0) return true;
            BYTE* data = nullptr;
            UINT32 frames = 0;
            DWORD flags = 0;
            UINT64 captured = 0;  // the first frame's moment, in 100 ns of the performance counter
            if (FAILED(m_capture->GetBuffer(&data, &frames, &flags, nullptr, &captured))) return false;
            if (flags & AUDCLNT_BUFFERFLAGS_SILENT) {
                m_silence.assign(frames * m_frameBytes, 0);
                data = m_silence.data();
            }
            if (frames > 0) handlers.delivered(data, frames, AgeOf(captured, frames, m_rate));
            if (FAILED(m_capture->ReleaseBuffer(frames))) return false;
        }
    }

    bool StillDefault(IMMDeviceEnumerator* devices) const { return DefaultId(devices, m_flow) == m_id; }

    ~OpenDevice() {
        if (m_client) m_client->Stop();
    }

private:
    EDataFlow m_flow = eRender;
    std::wstring m_id;
    ComPtr<IAudioClient> m_client;
    ComPtr<IAudioCaptureClient> m_capture;
    std::size_t m_frameBytes = 0;
    int m_rate = 0;
    std::vector<BYTE> m_silence;
};

}  // namespace

SoundCapture::SoundCapture(Source source, Handlers handlers)
    : m_source(source), m_handlers(std::move(handlers)), m_stopped(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    m_thread = std::thread([this] { Run(); });
}

SoundCapture::~SoundCapture() {
    SetEvent(m_stopped);
    if (m_thread.joinable()) m_thread.join();
    CloseHandle(m_stopped);
}

void SoundCapture::Run() {
    const bool com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    {
        ComPtr<IMMDeviceEnumerator> devices;
        const HRESULT made =
            CoCreateInstance(kDeviceEnumerator, nullptr, CLSCTX_ALL, __uuidof(IMMDeviceEnumerator), &devices);
        bool lost = false;
        do {
            OpenDevice device;
            Format format;
            const std::string problem = FAILED(made) ? Problem("no sound devices", made)
                                                     : device.Open(devices.Get(), m_source, format);
            if (!problem.empty()) {
                if (!lost) m_handlers.missing(problem);
                lost = true;
                continue;
            }
            lost = false;
            m_handlers.opened(format);
            auto checked = std::chrono::steady_clock::now();
            while (WaitForSingleObject(m_stopped, kPollMs) == WAIT_TIMEOUT) {
                if (!device.Drain(m_handlers)) break;
                const auto now = std::chrono::steady_clock::now();
                if (now - checked < kDefaultCheck) continue;
                checked = now;
                if (!device.StillDefault(devices.Get())) break;
            }
        } while (WaitForSingleObject(m_stopped, lost ? kRetryMs : 0) == WAIT_TIMEOUT);
    }
    if (com) CoUninitialize();
}

}  // namespace platform_win32
