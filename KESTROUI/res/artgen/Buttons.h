#pragma once
#include <QImage>
#include <QString>

#include <vector>

#include "Glyphs.h"

enum class Face { TitleIcon, Round, Wide, Small, Side, Back };
enum class ButtonState { Normal, Pressed, Hover };

// One button's three pictures: resource numbers, size and what is drawn on it.
struct ButtonArt {
    int normal;
    int pressed;
    int hover;
    Face face;
    Glyph glyph;
    QString text;  // for the text faces
    bool danger;   // a destructive or closing button: red on hover
};

const std::vector<ButtonArt>& AllButtons();
QSize SizeOf(Face face);
// A 24-bit picture of the button in the given state.
QImage RenderButton(const ButtonArt& art, ButtonState state);
