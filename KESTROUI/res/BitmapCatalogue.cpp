/*
 * Builds one table that pairs bitmap ids with pixel sizes, grouped by shared size. Make fills it
 * on the first call to BitmapCatalogue, and later calls return the same vector.
 */
#include "BitmapCatalogue.h"

namespace {

void Add(std::vector<BitmapEntry>& all, std::initializer_list<int> ids, ui::Size size) {
    for (int id : ids) all.push_back({id, size});
}

std::vector<BitmapEntry> Make() {
    std::vector<BitmapEntry> all;
    Add(all, {153, 154, 155, 165, 169, 170, 171, 172, 173, 180, 181, 182, 184, 185, 186, 199, 200, 201, 233, 234,
              235, 252, 253, 254}, {25, 25});
    // The sizes here repeat SizeOf and AllBackgrounds in artgen, so change both together.
    Add(all, {174, 175, 183, 193, 194, 195, 196, 197, 198}, {52, 54});
    Add(all, {218, 219, 221, 222, 223, 227, 228, 229, 230, 231, 232, 239, 248, 250, 251}, {240, 44});
    Add(all, {224, 225, 226}, {43, 20});
    Add(all, {236, 237, 238}, {26, 23});
    Add(all, {242, 243, 244, 245, 246, 247}, {40, 60});
    Add(all, {168, 189, 191, 192}, {370, 273});
    Add(all, {190, 249}, {587, 380});
    return all;
}

}  // namespace

const std::vector<BitmapEntry>& BitmapCatalogue() {
    static const std::vector<BitmapEntry> all = Make();
    return all;
}
