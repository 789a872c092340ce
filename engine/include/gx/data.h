// Data readers: event-driven XML, tile maps, the key-value settings store.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gx/core.h"

namespace gx {

struct XmlSink {
    virtual ~XmlSink() = default;
    virtual void OnOpen(const std::string& name,
                        const std::vector<std::pair<std::string, std::string>>& attrs) = 0;
    virtual void OnClose(const std::string& name) = 0;
    virtual void OnText(const char* chars, int len) = 0;  // one call per run of character data, untrimmed
};

class XmlStream {
  public:
    // Parses everything first, then replays; a malformed document gives false and no calls at all.
    static bool ParseFile(const std::string& fullPath, XmlSink& sink, const char* encoding = "UTF-8");
    static bool ParseText(std::string_view text, XmlSink& sink);
};

using PropMap = std::map<std::string, std::string>;

struct TmxGroup {
    std::string name;
    std::vector<PropMap> objects;  // file order; attributes and custom properties together
};

class TmxMap {
  public:
    // y counts upward from the map's bottom edge: height × tileheight − editor y − object height.
    static std::unique_ptr<TmxMap> Load(const std::string& file);  // null on failure (logged)
    static std::unique_ptr<TmxMap> Parse(const std::string& bytes);
    const TmxGroup* Group(const std::string& name) const;
    int Width() const { return w_; }
    int Height() const { return h_; }
    Extent Tile() const { return tile_; }

  private:
    int w_ = 0, h_ = 0;
    Extent tile_;
    std::vector<TmxGroup> groups_;
};

// Named values kept as text. Every set is durable by the end of the call (temporary file, sync, rename).
// Integers are written with "%d" and read with atoi; booleans are "1"/"0" (read as atoi != 0).
class Prefs {
  public:
    static Prefs& Get();
    int GetInt(const std::string& k, int def = 0) const;
    bool GetBool(const std::string& k, bool def = false) const;
    std::string GetText(const std::string& k, const std::string& def = "") const;  // byte-exact
    bool Has(const std::string& k) const;
    void SetInt(const std::string& k, int v);
    void SetBool(const std::string& k, bool v);
    void SetText(const std::string& k, std::string v);
    void Remove(const std::string& k);
    // Use a file (loaded now; a broken file is moved aside and the store starts empty).
    void UseFile(const std::string& path);
    void UseMemory();  // no file (tests)
    const std::string& FilePath() const { return path_; }
    const std::map<std::string, std::string>& All() const { return values_; }
    // Serialisation used by the file (hex values); exposed for tests and tools.
    static std::string Encode(const std::map<std::string, std::string>& values);
    static bool Decode(const std::string& bytes, std::map<std::string, std::string>& out);
    size_t Writes() const { return writes_; }  // changes since the last UseFile / UseMemory
    // Groups the changes made until the matching EndBatch into one write of the file (nested batches
    // write once, at the outermost end). Use PrefsBatch rather than calling these by hand.
    void BeginBatch() { ++batchDepth_; }
    void EndBatch();

  private:
    void Persist();
    std::map<std::string, std::string> values_;
    std::string path_;
    size_t writes_ = 0;
    bool unsaved_ = false;  // the last write failed: the next change rewrites the whole file
    int batchDepth_ = 0;
    bool batchDirty_ = false;  // a change is waiting for the end of the batch
};

// Scoped Prefs batch: everything changed while it lives reaches the file in one write.
class PrefsBatch {
  public:
    PrefsBatch() { Prefs::Get().BeginBatch(); }
    ~PrefsBatch() { Prefs::Get().EndBatch(); }
    PrefsBatch(const PrefsBatch&) = delete;
    PrefsBatch& operator=(const PrefsBatch&) = delete;
};

}  // namespace gx
