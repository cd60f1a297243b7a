#pragma once
#include <filesystem>
#include <memory>
#include <optional>

#include "platform/dialogs/Geometry.h"

// <windows.h>'s bitmap handle, named without including it.
struct HBITMAP__;

namespace ui {

// A picture as a 32-bit bitmap with premultiplied alpha, ready to be drawn; decoded by the
// Windows Imaging Component (PNG, JPEG, BMP and the rest it knows).
class Picture {
public:
    ~Picture();
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    // Nothing when the file cannot be read or decoded. scaledTo: decoded at that size.
    static std::unique_ptr<Picture> FromFile(const std::filesystem::path& file,
                                             std::optional<Size> scaledTo = std::nullopt);
    // A picture compiled into the program (a data resource of that number).
    static std::unique_ptr<Picture> FromResource(int resource);
    // An empty picture of that size, every pixel transparent.
    static std::unique_ptr<Picture> Blank(Size size);

    HBITMAP__* Bitmap() const { return m_bitmap; }
    Size Extent() const { return m_size; }

private:
    Picture(HBITMAP__* bitmap, std::uint32_t* bits, Size size) : m_bitmap(bitmap), m_bits(bits), m_size(size) {}
    friend class PictureAccess;

    HBITMAP__* m_bitmap;
    std::uint32_t* m_bits;
    Size m_size;
};

// Bitmap resource id, decoded at its first use and kept; nullptr when there is none. GUI
// thread only.
const Picture* BitmapResource(int id);
// Its size, read without decoding it; nothing when there is none. GUI thread only.
std::optional<Size> BitmapResourceSize(int id);

}  // namespace ui
