#pragma once
#include <QImage>
#include <QWidget>

#include <filesystem>

#include "platform/dialogs/Geometry.h"

namespace ui {

// A list box used only as a drawing surface: white, framed, showing what was drawn last.
// Unlike on Windows, what is drawn is kept and repainted, so covering the window
// does not wipe the picture.
class PictureSurface : public QWidget {
    Q_OBJECT
public:
    explicit PictureSurface(QWidget* parent = nullptr);

    // Draws picture stretched from its full size into target (surface coordinates),
    // replacing what was drawn before.
    void DrawStretched(const QImage& picture, const QRect& target);
    // The same with the picture in a file; false, drawing nothing, when it cannot be read.
    bool DrawPictureFile(const std::filesystem::path& file, ui::Rect target);
    void Clear();
    const QImage& Drawn() const { return m_drawn; }
    // The list box's own colours, which a skinned dialog may match to its background.
    void SetColours(ui::Colour background, ui::Colour frame);

protected:
    void paintEvent(QPaintEvent* event) override;
    // A list box takes the mouse, so its area never drags the dialog.
    void mousePressEvent(QMouseEvent* event) override;

private:
    QImage m_drawn;
    QColor m_background = Qt::white;
    QColor m_frame{0x7a, 0x7a, 0x7a};
};

}  // namespace ui
