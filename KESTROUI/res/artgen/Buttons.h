#pragma once
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>

#include <vector>

#include "Glyphs.h"

enum class Face { TitleIcon, Round, Wide, Small, Side, Back };
enum class ButtonState { Normal, Pressed, Hover };

// Where a button sits: its picture then carries the background it covers there, stretched as
// the dialog stretches it, so the picture blends in. Without one it sits on the surface colour.
struct Placement {
    int background = 0;
    QSize dialogUnits;  // the dialog's client size
    QPoint units;       // the control's top-left corner
};

// One button's three pictures: resource numbers, size and what is drawn on it.
struct ButtonArt {
    int normal;
    int pressed;
    int hover;
    Face face;
    Glyph glyph;
    QString text;  // for the text faces
    bool danger;   // a destructive or closing button: red on hover
    Placement placement = {};
    // The hover picture is also shown while the button is disabled, so it looks unavailable:
    // a grey plate instead of a brighter one.
    bool hoverShowsUnavailable = false;
};

const std::vector<ButtonArt>& AllButtons();
QSize SizeOf(Face face);
// A 24-bit picture of the button in the given state.
QImage RenderButton(const ButtonArt& art, ButtonState state);
