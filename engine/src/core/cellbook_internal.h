// The cell registry behind CellBook. The sheet parser (CellBook::AddSheet) reads a sheet file, loads
// its texture and hands the cells over through RegisterSheet; everything else lives in cellbook.cpp.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gx/assets.h"

namespace gx::cellbook {

// The key a sheet is known by: its resolved full path, or the name itself when it does not resolve.
std::string SheetKey(const std::string& sheet);

// Registers the cells of one sheet (each cell's `name` is its frame name). A frame name that is already
// known is replaced; a sheet registered again replaces its earlier cells. Live users of replaced cells
// keep their copy.
void RegisterSheet(const std::string& sheetKey, std::vector<Cell> cells);

// The shared owner of a registered cell, so that a picture keeps its cell alive after the sheet is
// removed; null when `c` is not (or no longer) in the registry.
std::shared_ptr<const Cell> Share(const Cell* c);

}  // namespace gx::cellbook
