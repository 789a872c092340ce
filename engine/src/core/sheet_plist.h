// Reader of sprite-sheet property lists (the format of docs/formats.md), kept apart from the cell
// registry so that it can be tested on bytes alone.
#pragma once

#include <string>
#include <vector>

#include "gx/core.h"

namespace gx::sheet {

struct SheetCell {
    std::string name;
    Box rect;  // in the texture, top-left origin; for a rotated cell the upright size
    bool rotated = false;
    Pt offset;
    Extent source;
};

struct SheetData {
    std::string texture;  // metadata/textureFileName, "" when absent
    std::vector<SheetCell> cells;
};

// False with a reason when the bytes are no usable sheet. Single bad cells are skipped and
// reported in `skipped` (one line each).
bool ParsePlist(const std::string& bytes, SheetData& out, std::string& why,
                std::vector<std::string>& skipped);

}  // namespace gx::sheet
