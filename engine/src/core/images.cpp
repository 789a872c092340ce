// Images (sizes from PNG headers), the cell registry, frame animations and shaders.
#include <map>
#include <unordered_map>

#include "cellbook_internal.h"
#include "gx/assets.h"
#include "internal.h"

namespace gx {

// ---- Image, ImageStore

Image::~Image() {
    if (backendData && backendFree) backendFree(backendData);
}

namespace {

// Keyed by resolved path, so two names that lead to the same file share one image.
std::map<std::string, Ptr<Image>>& Images() {
    static std::map<std::string, Ptr<Image>> m;
    return m;
}

uint32_t BigEndian(const unsigned char* p) {
    // Each byte is widened before the shift: a plain unsigned char promotes to int, where a top
    // byte of 0x80 or more shifted by 24 would not fit. The bytes 00 00 01 40 give 256 + 64 = 320.
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

}  // namespace

bool ImageStore::PngSize(const std::string& bytes, Extent& out) {
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // 24 bytes reach just past the last field read here: 8 of signature, 4 of chunk length, 4 of
    // chunk type, then the width at 16 and the height at 20.
    if (bytes.size() < 24) return false;
    auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    for (int i = 0; i < 8; ++i)
        if (p[i] != sig[i]) return false;
    if (p[12] != 'I' || p[13] != 'H' || p[14] != 'D' || p[15] != 'R') return false;
    uint32_t w = BigEndian(p + 16), h = BigEndian(p + 20);
    if (w == 0 || h == 0 || w > 0x7fffffffu || h > 0x7fffffffu) return false;
    out = {static_cast<float>(w), static_cast<float>(h)};
    return true;
}

// The result is borrowed: the store holds the reference until Drop or Purge, so a caller that
// needs the image longer must take its own. Failures are not remembered, so a bad file is tried
// and logged again on the next call.
Image* ImageStore::Load(const std::string& name) {
    const std::string& full = Assets::ResolveRef(name);
    if (full.empty()) {
        Log("Image not found: %s", name.c_str());
        return nullptr;
    }
    auto& m = Images();
    auto it = m.find(full);
    if (it != m.end()) return it->second.get();
    auto bytes = Assets::Read(full);
    Extent size;
    if (!bytes || !PngSize(*bytes, size)) {
        Log("Image %s is not a readable PNG", full.c_str());
        return nullptr;
    }
    Image* img = new Image(full, size);
    m[full] = img;   // the store keeps it
    img->Release();  // (the store's Ptr holds the only reference)
    return img;
}

Image* ImageStore::Find(const std::string& name) {
    auto& m = Images();
    // The name is tried as a key first, so a full path finds its image without being resolved.
    auto it = m.find(name);
    if (it != m.end()) return it->second.get();
    const std::string& full = Assets::ResolveRef(name);
    if (full.empty()) return nullptr;
    it = m.find(full);
    return it == m.end() ? nullptr : it->second.get();
}

void ImageStore::Drop(const std::string& name) {
    auto& m = Images();
    // The attempts go from exact to loose. The first two remove one image at most, while the last
    // can remove several: "icon.png" drops both a/icon.png and b/icon.png.
    if (m.erase(name)) return;
    std::string full = Assets::Resolve(name);
    if (!full.empty() && m.erase(full)) return;
    // A bare name that no longer resolves: drop the loaded images with that file name.
    if (name.find('/') == std::string::npos) {
        for (auto it = m.begin(); it != m.end();) {
            if (detail::BaseName(it->first) == name)
                it = m.erase(it);
            else
                ++it;
        }
    }
}

void ImageStore::ReloadAll() {
    // Backend textures die with the old graphics context; the backend makes new ones when it next draws.
    for (auto& kv : Images()) {
        Image* img = kv.second.get();
        if (img->backendData && img->backendFree) img->backendFree(img->backendData);
        // Cleared so that neither the destructor nor another reload frees the same data twice. The
        // Image itself stays, and so do pointers to it.
        img->backendData = nullptr;
    }
}

void ImageStore::Purge() {
    // Moved out first: releasing an image must not touch the map being cleared.
    auto old = std::move(Images());
    // A moved-from map is valid but not guaranteed to be empty, hence the explicit clear. The
    // images are released when old goes out of scope.
    Images().clear();
}

size_t ImageStore::Count() {
    return Images().size();
}

// ---- CellBook

namespace {

struct CellEntry {
    std::shared_ptr<Cell> cell;
    std::string sheet;  // "" for cells added one by one
};

struct CellRegistry {
    std::unordered_map<std::string, CellEntry> cells;
    // A list holds what the sheet brought in, not what it still owns: a name taken over by another
    // sheet or by AddCell stays listed. Whoever erases by this list must compare CellEntry::sheet
    // first.
    std::unordered_map<std::string, std::vector<std::string>> sheets;  // sheet key → its frame names
};

CellRegistry& Reg() {
    static CellRegistry r;
    return r;
}

// Makes a new Cell instead of writing into the old one, so whoever shares the old cell keeps its
// frame unchanged. A bare pointer from CellBook::Find lasts only as long as some owner does.
void Put(const std::string& name, Cell c, const std::string& sheet) {
    c.name = name;
    Reg().cells[name] = CellEntry{std::make_shared<Cell>(std::move(c)), sheet};
}

}  // namespace

namespace cellbook {

std::string SheetKey(const std::string& sheet) {
    std::string full = Assets::Resolve(sheet);
    // A sheet that does not resolve is keyed by its name as given.
    return full.empty() ? sheet : full;
}

void RegisterSheet(const std::string& sheetKey, std::vector<Cell> cells) {
    CellRegistry& r = Reg();
    auto old = r.sheets.find(sheetKey);
    if (old != r.sheets.end()) {
        // The former cells go first, so frames absent from the new set do not linger. If sheet B
        // has taken "x" over from sheet A, the entry carries B's key and registering A again does
        // not erase it here.
        for (const std::string& n : old->second) {
            auto it = r.cells.find(n);
            if (it != r.cells.end() && it->second.sheet == sheetKey) r.cells.erase(it);
        }
        r.sheets.erase(old);
    }
    std::vector<std::string> names;
    names.reserve(cells.size());
    for (Cell& c : cells) {
        // Copied, because the cell is moved away before the loop step ends.
        std::string n = c.name;
        names.push_back(n);
        Put(n, std::move(c), sheetKey);
    }
    r.sheets[sheetKey] = std::move(names);
}

std::shared_ptr<const Cell> Share(const Cell* c) {
    if (!c) return nullptr;
    auto it = Reg().cells.find(c->name);
    // The address must match too: a caller's own cell, or one since replaced under the same name,
    // would otherwise be tied to the lifetime of a different cell.
    if (it == Reg().cells.end() || it->second.cell.get() != c) return nullptr;
    return it->second.cell;
}

}  // namespace cellbook

bool CellBook::HasSheet(const std::string& sheet) {
    CellRegistry& r = Reg();
    // Both spellings count, since a sheet registered while its file did not resolve sits under the
    // raw name.
    return r.sheets.count(cellbook::SheetKey(sheet)) > 0 || r.sheets.count(sheet) > 0;
}

const Cell* CellBook::Find(const std::string& name) {
    auto& cells = Reg().cells;
    auto it = cells.find(name);
    return it == cells.end() ? nullptr : it->second.cell.get();
}

void CellBook::AddCell(const std::string& name, Cell c) {
    Put(name, std::move(c), "");
}

void CellBook::RemoveSheet(const std::string& sheet) {
    CellRegistry& r = Reg();
    auto it = r.sheets.find(cellbook::SheetKey(sheet));
    if (it == r.sheets.end()) it = r.sheets.find(sheet);
    if (it == r.sheets.end()) return;
    // Copied so that the key does not refer into the very node that the final erase destroys.
    std::string key = it->first;
    for (const std::string& n : it->second) {
        auto c = r.cells.find(n);
        // A name a later sheet took over stays.
        if (c != r.cells.end() && c->second.sheet == key) r.cells.erase(c);
    }
    r.sheets.erase(key);
}

void CellBook::Purge() {
    auto old = std::move(Reg());
    Reg().cells.clear();
    Reg().sheets.clear();
}

// ---- Flipbook, FlipbookStore

Flipbook* Flipbook::Create(std::vector<const Cell*> cells, float delay) {
    // Parallel lists: the book plays through the bare pointers, and the owners keep those cells
    // alive after their sheet is removed or replaced.
    std::vector<const Cell*> kept;
    std::vector<std::shared_ptr<const Cell>> owners;
    for (size_t i = 0; i < cells.size(); ++i) {
        const Cell* c = cells[i];
        if (!c) {
            Log("Flipbook: frame %zu is missing; skipped", i);
            continue;
        }
        auto owner = cellbook::Share(c);
        if (!owner) owner = std::make_shared<Cell>(*c);  // a cell we do not own: keep a copy
        // Read before the move below leaves owner null; the cell's address does not change.
        kept.push_back(owner.get());
        owners.push_back(std::move(owner));
    }
    auto* book = new Flipbook(std::move(kept), delay);
    book->keep_ = std::move(owners);
    book->Defer();
    return book;
}

namespace {

std::map<std::string, Ptr<Flipbook>>& Books() {
    static std::map<std::string, Ptr<Flipbook>> m;
    return m;
}

}  // namespace

void FlipbookStore::Put(const std::string& name, Flipbook* book) {
    // Storing null under a name removes the entry.
    if (!book) {
        Books().erase(name);
        return;
    }
    Books()[name] = book;
}

Flipbook* FlipbookStore::Find(const std::string& name) {
    auto it = Books().find(name);
    return it == Books().end() ? nullptr : it->second.get();
}

void FlipbookStore::Purge() {
    auto old = std::move(Books());
    Books().clear();
}

// ---- ShaderBook

namespace {

struct Shaders {
    std::map<std::string, ShaderSpec> programs;
    bool loaded = false;
};

Shaders& Sh() {
    static Shaders s;
    return s;
}

}  // namespace

void ShaderBook::LoadDefaults() {
    Sh().loaded = true;
    Sh().programs["ShaderPositionTextureColor"] = ShaderSpec{1.0f};
    Sh().programs["ShaderPositionTextureHighLight"] = ShaderSpec{1.33f};
}

void ShaderBook::Register(const std::string& name, ShaderSpec params) {
    Sh().programs[name] = params;
}

const ShaderSpec* ShaderBook::Find(const std::string& name) {
    // The defaults are put in by the first look-up, and again by the first one after a Purge,
    // which resets the flag.
    if (!Sh().loaded) LoadDefaults();
    auto it = Sh().programs.find(name);
    // Points into a map node, so it survives later Register calls but not Purge.
    return it == Sh().programs.end() ? nullptr : &it->second;
}

void ShaderBook::Purge() {
    Sh().programs.clear();
    Sh().loaded = false;
}

}  // namespace gx
