#pragma once
#include <QSize>

#include <vector>

// Every bitmap resource of the program with its size in pixels, as the dialogs expect them.
struct BitmapEntry {
    int id;
    QSize size;
};

const std::vector<BitmapEntry>& BitmapCatalogue();
