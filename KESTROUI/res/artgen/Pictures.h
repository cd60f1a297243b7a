#pragma once
#include <QImage>
#include <QString>

#include <vector>

struct BackgroundArt {
    int id;
    QSize size;
    QString title;  // drawn centred in the header band; empty for none
};

const std::vector<BackgroundArt>& AllBackgrounds();
QImage RenderBackground(const BackgroundArt& art);
// Guide page 1 to 5, 474 x 308, the size the guide draws it at.
QImage RenderGuidePage(int page);
// The clip library's preview placeholder, 400 x 225.
QImage RenderPlaceholder();
// The application icon, 256 x 256 with transparency.
QImage RenderIcon();
// The Windows installer's welcome and finish pages' side picture, 164 x 314, opaque.
QImage RenderInstallerSide();
