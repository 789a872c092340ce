// Files, images, sheet cells, frame animations and shaders.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gx/core.h"

namespace gx {

// A second place the content is read from beside plain folders (the app package's assets on Android,
// read in place). Names are relative to the asset root; a source serves every name below the root.
class AssetSource {
  public:
    virtual ~AssetSource() = default;
    virtual bool Exists(const std::string& relative) = 0;
    // Whole file; nullopt when absent or unreadable (the source logs why).
    virtual std::optional<std::string> Read(const std::string& relative, size_t maxBytes) = 0;
};

class Assets {
  public:
    static void SetRoot(const std::string& dir);
    static const std::string& Root();
    // Search order: each path + "/" + name, then the root. The first existing file wins; cached.
    static void SetSearchPaths(const std::vector<std::string>& paths);
    static const std::vector<std::string>& SearchPaths();
    static std::string Resolve(const std::string& name);  // full path, "" when not found
    // The same without a copy (per-frame look-ups): valid until the search paths or the root change.
    static const std::string& ResolveRef(const std::string& name);
    static std::string ResolveBeside(const std::string& name, const std::string& fullPathOfOther);
    // Whole file, byte-exact (the returned string's c_str() is NUL-terminated).
    static std::optional<std::string> Read(const std::string& nameOrFullPath);
    static bool Exists(const std::string& nameOrFullPath);
    // Writable folder of this application (XDG data dir + "/skybolt", or the override).
    static std::string WritableDir();
    static void SetWritableDir(const std::string& dir);
    // Content below the root comes from `source` instead of files (null: plain files again).
    static void SetSource(std::unique_ptr<AssetSource> source);
    // In-memory overlay for tests: a path relative to the root (or absolute) that reads as a file.
    static void PutVirtual(const std::string& path, std::string bytes);
    static void ClearVirtual();
    // Grows whenever what a name resolves to may have changed (search paths, source, overlay).
    static uint64_t Generation();
    static constexpr size_t kMaxFileBytes = 64u << 20;  // larger files are refused with a log line
};

class Image : public Counted {
  public:
    Extent PixelSize() const { return size_; }
    const std::string& Key() const { return key_; }  // full path
    // Backend data (a texture); headless runs leave it null.
    void* backendData = nullptr;
    void (*backendFree)(void*) = nullptr;
    Image(std::string key, Extent size) : key_(std::move(key)), size_(size) {}

  protected:
    ~Image() override;

  private:
    std::string key_;
    Extent size_;
};

class ImageStore {
  public:
    static Image* Load(const std::string& name);  // resolves through the search paths; null when missing
    static Image* Find(const std::string& name);
    static void Drop(const std::string& name);  // "layer_logo0.png" resolves first; live users keep theirs
    static void ReloadAll();                    // after the graphics context is rebuilt
    static void Purge();
    static size_t Count();
    // Reads width and height from a PNG header; false when the bytes are no PNG.
    static bool PngSize(const std::string& bytes, Extent& out);
};

struct Cell {
    Ptr<Image> image;
    Box rect;              // in the texture, pixels, top-left origin
    bool rotated = false;  // stored turned 90° clockwise
    Pt offset;
    Extent source;  // untrimmed size
    std::string name;
};

class CellBook {
  public:
    // Adds "X.plist" with its texture (the plist's textureFileName, else "X.png" beside it).
    static bool AddSheet(const std::string& sheet, const std::string& image = "");
    static bool HasSheet(const std::string& sheet);
    static const Cell* Find(const std::string& name);  // null when absent
    static void AddCell(const std::string& name, Cell c);
    static void RemoveSheet(const std::string& sheet);
    static void Purge();
};

class Flipbook : public Counted {
  public:
    static Flipbook* Create(std::vector<const Cell*> cells,
                            float delay);  // null cells are skipped and logged
    float Delay() const { return delay_; }
    size_t Count() const { return cells_.size(); }
    const Cell* At(size_t i) const { return cells_[i]; }
    // The book's own hold on cell i (null for a book built without Create).
    std::shared_ptr<const Cell> Shared(size_t i) const { return i < keep_.size() ? keep_[i] : nullptr; }
    // Per-frame mirroring (the animation pack's flipX / flipY).
    bool flipX = false, flipY = false;
    bool Init() { return true; }
    Flipbook(std::vector<const Cell*> cells, float delay) : cells_(std::move(cells)), delay_(delay) {}

  private:
    std::vector<const Cell*> cells_;
    std::vector<std::shared_ptr<const Cell>> keep_;  // the cells stay valid after their sheet is removed
    float delay_;
};

class FlipbookStore {
  public:
    static void Put(const std::string& name, Flipbook* book);  // replaces
    static Flipbook* Find(const std::string& name);
    static void Purge();
};

struct ShaderSpec {
    float rgbScale = 1.0f;
};

class ShaderBook {
  public:
    // "ShaderPositionTextureColor" 1.0 and "ShaderPositionTextureHighLight" 1.33 (alpha unchanged).
    static void LoadDefaults();
    static void Register(const std::string& name, ShaderSpec spec);
    static const ShaderSpec* Find(const std::string& name);
    static void Purge();
};

}  // namespace gx
