// Sprite sheets: the property-list reader behind the cell book (the texture exists, so every cell
// the sheet describes is examined).
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Setup();
    fuzz::Serve("fuzz.plist", data, size);
    gx::Assets::PutVirtual("fuzz.png", fuzz::TinyPng());
    gx::Assets::PutVirtual("Bullet_Node_1.png", fuzz::TinyPng());
    if (gx::CellBook::AddSheet("fuzz.plist")) (void)gx::CellBook::Find("Bullet_01.png");
    gx::CellBook::RemoveSheet("fuzz.plist");
    gx::CellBook::Purge();
    gx::ImageStore::Purge();
    return 0;
}
