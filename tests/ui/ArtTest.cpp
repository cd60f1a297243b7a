/*
 * Checks the pictures compiled into the program as Qt resources, loading each by its number:
 * presence, size and lack of alpha against the catalogue, and that a button's three states can be
 * told apart.
 */
#include <QImage>

#include <gtest/gtest.h>

#include "KESTROUI/res/BitmapCatalogue.h"

namespace {

TEST(Art, EveryBitmapIsCompiledInAtItsSizeAsA24BitPicture) {
    for (const BitmapEntry& entry : BitmapCatalogue()) {
        const QImage picture(QStringLiteral(":/bitmaps/%1.png").arg(entry.id));
        // Ends the test at the first missing picture, naming its number.
        ASSERT_FALSE(picture.isNull()) << entry.id;
        EXPECT_EQ(picture.size(), QSize(entry.size.width, entry.size.height)) << entry.id;
        EXPECT_FALSE(picture.hasAlphaChannel()) << entry.id;
    }
}

TEST(Art, EachButtonsNormalPressedAndHoverPicturesDiffer) {
    const struct { int normal, pressed, hover; } buttons[] = {
        {172, 182, 173}, {171, 181, 170}, {165, 180, 169}, {185, 184, 186}, {199, 201, 200}, {174, 183, 175},
        {193, 195, 194}, {196, 198, 197}, {153, 154, 155}, {218, 239, 219}, {236, 238, 237}, {227, 229, 228},
        {221, 223, 222}, {224, 226, 225}, {230, 232, 231}, {233, 235, 234}, {252, 254, 253}, {248, 251, 250},
        {242, 244, 243}, {245, 247, 246}};
    // Two missing pictures load as null images, which compare equal, so such a pair fails too.
    auto load = [](int id) { return QImage(QStringLiteral(":/bitmaps/%1.png").arg(id)); };
    for (const auto& b : buttons) {
        EXPECT_NE(load(b.normal), load(b.pressed)) << b.normal;
        EXPECT_NE(load(b.normal), load(b.hover)) << b.normal;
        EXPECT_NE(load(b.pressed), load(b.hover)) << b.normal;
    }
}

TEST(Art, TheIconIsCompiledIn) {
    // A missing icon loads as a null image of size 0x0, so this also covers its presence.
    EXPECT_EQ(QImage(QStringLiteral(":/icons/128.png")).size(), QSize(256, 256));
}

}  // namespace
