#pragma once
#include <vector>

#include "platform/dialogs/Geometry.h"

// Every bitmap resource of the program with its size in pixels, as the dialogs expect them.
struct BitmapEntry {
    int id;
    ui::Size size;
};

const std::vector<BitmapEntry>& BitmapCatalogue();
