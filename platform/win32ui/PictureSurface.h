#pragma once
#include <filesystem>
#include <memory>

#include "Pictures.h"
#include "Window.h"

namespace ui {

// A list box used only as a drawing surface: framed, showing what was drawn last. What is drawn
// is kept and repainted, so covering the window does not wipe the picture.
class PictureSurface : public Window {
public:
    explicit PictureSurface(Window* parent = nullptr);

    // Draws the picture in a file stretched into target (surface coordinates), replacing what was
    // drawn before; false, drawing nothing, when it cannot be read.
    bool DrawPictureFile(const std::filesystem::path& file, ui::Rect target);
    void Clear();
    // What was drawn last, the size of the surface; nullptr when nothing is.
    const Picture* Drawn() const { return m_drawn.get(); }
    // The list box's own colours, which a skinned dialog may match to its background.
    void SetColours(ui::Colour background, ui::Colour frame);

protected:
    bool OnMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam, std::intptr_t& result) override;

private:
    std::unique_ptr<Picture> m_drawn;
    ui::Colour m_background{0xff, 0xff, 0xff};
    ui::Colour m_frame{0x7a, 0x7a, 0x7a};
};

}  // namespace ui
