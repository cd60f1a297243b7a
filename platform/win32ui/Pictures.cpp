/*
 * Decodes pictures from files and program resources into 32-bit bitmaps, using the Windows Imaging
 * Component. Both sources lead to a decoder frame, which PictureAccess::FromFrame scales if asked,
 * converts and copies into a bitmap from Make. BitmapResourceSize and BitmapResource sit on top as
 * caches by resource id, one for sizes and one for decoded pictures. Failure at any stage is
 * reported as a null pointer or an empty optional.
 */
#include "Pictures.h"

#include <map>
#include <string_view>

#include "Win32.h"
#include <wincodec.h>

namespace ui {

namespace {

// An interface pointer released when it goes.
template <class T>
class Com {
public:
    Com() = default;
    ~Com() {
        if (m_pointer) m_pointer->Release();
    }
    // A copy would release the same reference a second time.
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;
    // For calls that hand back a new reference. A pointer already held would be overwritten
    // without being released, so call Reset first when reusing one.
    T** Out() { return &m_pointer; }
    void Reset() {
        if (m_pointer) m_pointer->Release();
        m_pointer = nullptr;
    }
    T* operator->() const { return m_pointer; }
    T* Get() const { return m_pointer; }
    explicit operator bool() const { return m_pointer != nullptr; }

private:
    T* m_pointer = nullptr;
};

// Null when the factory could not be created. The attempt is made once per thread, so that answer
// then stands for the rest of the thread.
IWICImagingFactory* Factory() {
    // One per thread: the factory lives in the thread's apartment.
    thread_local struct Holder {
        Holder() {
            const HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
            // A thread that already had COM in the same mode also counts as success and needs its
            // own CoUninitialize. If the thread uses another mode the call fails, and nothing may
            // be undone later.
            initialised = SUCCEEDED(init);
            CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                             reinterpret_cast<void**>(factory.Out()));
        }
        ~Holder() {
            // Members are destroyed only after this body, which would be after CoUninitialize, so
            // the factory has to be released by hand first.
            factory.Reset();
            if (initialised) CoUninitialize();
        }
        Com<IWICImagingFactory> factory;
        bool initialised = false;
    } holder;
    return holder.factory.Get();
}

}  // namespace

class PictureAccess {
public:
    // Both sides must be positive. The pixel memory belongs to the bitmap and goes with it, so the
    // bits pointer is valid only as long as the Picture.
    static std::unique_ptr<Picture> Make(Size size) {
        if (size.width <= 0 || size.height <= 0) return nullptr;
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = size.width;
        info.bmiHeader.biHeight = -size.height;  // top-down rows
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        const HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (!bitmap) return nullptr;
        return std::unique_ptr<Picture>(new Picture(bitmap, static_cast<std::uint32_t*>(bits), size));
    }

    // The scaler and converter only describe the work; the pixels are produced when CopyPixels
    // pulls them through the chain. Everything in the chain must therefore live until then.
    static std::unique_ptr<Picture> FromFrame(IWICImagingFactory* factory, IWICBitmapFrameDecode* frame,
                                              std::optional<Size> scaledTo) {
        IWICBitmapSource* source = frame;
        Com<IWICBitmapScaler> scaler;
        if (scaledTo) {
            if (FAILED(factory->CreateBitmapScaler(scaler.Out())) ||
                FAILED(scaler->Initialize(frame, static_cast<UINT>(scaledTo->width),
                                          static_cast<UINT>(scaledTo->height), WICBitmapInterpolationModeFant)))
                return nullptr;
            source = scaler.Get();
        }
        Com<IWICFormatConverter> converter;
        if (FAILED(factory->CreateFormatConverter(converter.Out())) ||
            FAILED(converter->Initialize(source, GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone, nullptr, 0.0,
                                         WICBitmapPaletteTypeCustom)))
            return nullptr;
        UINT width = 0, height = 0;
        if (FAILED(converter->GetSize(&width, &height))) return nullptr;
        auto picture = Make({static_cast<int>(width), static_cast<int>(height)});
        if (!picture) return nullptr;
        // Four bytes a pixel keep each row on a DWORD boundary without padding, so this matches
        // the bitmap's own rows. A 16 by 16 picture has a stride of 64 and takes 1024 bytes.
        const UINT stride = width * 4;
        if (FAILED(converter->CopyPixels(nullptr, stride, stride * height, reinterpret_cast<BYTE*>(picture->m_bits))))
            return nullptr;
        return picture;
    }
};

// The bitmap must not be selected into a device context at this point, or GDI will not delete it.
Picture::~Picture() { DeleteObject(m_bitmap); }

// Only the first frame is used. The Picture has its own copy of the pixels, so the decoder can go
// on return.
std::unique_ptr<Picture> Picture::FromFile(const std::filesystem::path& file, std::optional<Size> scaledTo) {
    IWICImagingFactory* factory = Factory();
    if (!factory) return nullptr;
    Com<IWICBitmapDecoder> decoder;
    Com<IWICBitmapFrameDecode> frame;
    if (FAILED(factory->CreateDecoderFromFilename(file.c_str(), nullptr, GENERIC_READ, WICDecodeMetadataCacheOnDemand,
                                                  decoder.Out())) ||
        FAILED(decoder->GetFrame(0, frame.Out())))
        return nullptr;
    return PictureAccess::FromFrame(factory, frame.Get(), scaledTo);
}

namespace {

// The bytes of a picture compiled into the program; empty when there is none.
std::string_view ResourceBytes(int resource) {
    const HMODULE module = GetModuleHandleW(nullptr);
    const HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(resource), MAKEINTRESOURCEW(10) /* RT_RCDATA */);
    const HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const void* data = loaded ? LockResource(loaded) : nullptr;
    return data ? std::string_view(static_cast<const char*>(data), SizeofResource(module, found)) : std::string_view();
}

// A PNG's size from its header chunk, which comes first.
std::optional<Size> PngSize(std::string_view bytes) {
    constexpr std::string_view signature("\x89PNG\r\n\x1a\n", 8);
    // The 24 bytes are the signature (8), the chunk length (4), the chunk name (4), the width (4)
    // and the height (4), which puts the two sizes at 16 and 20.
    if (bytes.size() < 24 || bytes.substr(0, 8) != signature || bytes.substr(12, 4) != "IHDR") return std::nullopt;
    const auto big32 = [&](std::size_t at) {
        // PNG numbers are big-endian: 00 00 01 2C gives 300. The casts keep bytes from 0x80 up
        // from being sign-extended.
        return static_cast<int>(static_cast<unsigned char>(bytes[at]) << 24 | static_cast<unsigned char>(bytes[at + 1]) << 16 |
                                static_cast<unsigned char>(bytes[at + 2]) << 8 | static_cast<unsigned char>(bytes[at + 3]));
    };
    return Size{big32(16), big32(20)};
}

// The first frame of a picture compiled into the program, not yet decoded.
class ResourceFrame {
public:
    // Any failure leaves frame null, which is what callers test. The stream reads the resource in
    // place instead of copying it, which works because those bytes stay mapped.
    explicit ResourceFrame(int resource) {
        const std::string_view bytes = ResourceBytes(resource);
        factory = Factory();
        if (bytes.empty() || !factory ||
            FAILED(factory->CreateStream(m_stream.Out())) ||
            FAILED(m_stream->InitializeFromMemory(reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data())),
                                                  static_cast<DWORD>(bytes.size()))) ||
            FAILED(factory->CreateDecoderFromStream(m_stream.Get(), nullptr, WICDecodeMetadataCacheOnDemand,
                                                    m_decoder.Out())))
            return;
        m_decoder->GetFrame(0, frame.Out());
    }

    IWICImagingFactory* factory = nullptr;
    Com<IWICBitmapFrameDecode> frame;

private:
    Com<IWICStream> m_stream;
    Com<IWICBitmapDecoder> m_decoder;
};

}  // namespace

std::unique_ptr<Picture> Picture::FromResource(int resource) {
    ResourceFrame resourceFrame(resource);
    if (!resourceFrame.frame) return nullptr;
    return PictureAccess::FromFrame(resourceFrame.factory, resourceFrame.frame.Get(), std::nullopt);
}

std::unique_ptr<Picture> Picture::Blank(Size size) { return PictureAccess::Make(size); }

std::optional<Size> BitmapResourceSize(int id) {
    // Read from the picture's header (a PNG's directly, any other through its decoder): a size
    // is asked for every picture a control may show, most of which are never drawn.
    static std::map<int, std::optional<Size>> sizes;
    if (id == 0) return std::nullopt;
    // Failures are remembered too, so a missing picture is looked up only once. Id 0 stands for no
    // picture and is not stored.
    auto it = sizes.find(id);
    if (it != sizes.end()) return it->second;
    std::optional<Size> size = PngSize(ResourceBytes(id));
    // Reached for other formats and for a missing resource; the latter has no bytes, so no frame
    // comes back and the size stays empty.
    if (!size) {
        ResourceFrame resourceFrame(id);
        UINT width = 0, height = 0;
        if (resourceFrame.frame && SUCCEEDED(resourceFrame.frame->GetSize(&width, &height)))
            size = Size{static_cast<int>(width), static_cast<int>(height)};
    }
    return sizes.emplace(id, size).first->second;
}

// The cache owns the picture, so callers must not delete it. The pointer stays valid as more
// pictures are added, and a picture that failed to load is kept as null and not tried again.
const Picture* BitmapResource(int id) {
    static std::map<int, std::unique_ptr<Picture>> loaded;
    if (id == 0) return nullptr;
    auto it = loaded.find(id);
    if (it == loaded.end()) it = loaded.emplace(id, Picture::FromResource(id)).first;
    return it->second.get();
}

}  // namespace ui
