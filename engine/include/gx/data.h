// Data readers: event-driven XML, tile maps, the key-value settings store.
#pragma once

#include <functional>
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
// The file carries a checksum, and the copy it replaced is kept beside it as "<file>.bak": a damaged
// file loads the last good copy, and when both are damaged every entry that still reads is kept.
// A file that cannot be read (as opposed to one that reads but is damaged) is left alone: the store
// runs from defaults without saving, and says so once through TakeNotice.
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
    // Use a file, loaded now. A damaged file is moved aside ("<file>.broken-N", never deleted) and the
    // last good copy or what can be salvaged is loaded and written back; a file that cannot be read
    // (after a few tries) is not touched and nothing is saved until the next UseFile.
    void UseFile(const std::string& path);
    void UseMemory();  // no file (tests)
    const std::string& FilePath() const { return path_; }
    const std::map<std::string, std::string>& All() const { return values_; }
    // Serialisation used by the file (hex values and a checksum); exposed for tests and tools. Decode
    // refuses a file whose checksum does not match; files without one (older builds) are accepted.
    static std::string Encode(const std::map<std::string, std::string>& values);
    static bool Decode(const std::string& bytes, std::map<std::string, std::string>& out);
    // The tolerant reader: every entry of a damaged file that still reads as a key and a hex value.
    static std::map<std::string, std::string> Salvage(const std::string& bytes);
    size_t Writes() const { return writes_; }  // changes since the last UseFile / UseMemory
    // Groups the changes made until the matching EndBatch into one write of the file (nested batches
    // write once, at the outermost end). Use PrefsBatch rather than calling these by hand.
    void BeginBatch() { ++batchDepth_; }
    void EndBatch();

    // False while the file could not be read: changes stay in memory and the file is left as it is.
    bool Saving() const { return !readFailed_; }
    // True while the last write failed (the next change, or RetrySave, writes everything again).
    bool Unsaved() const { return unsaved_; }
    bool RetrySave();  // writes now when the last write failed; true when the file is up to date
    // What the player should be told about their save, handed out once per event (None: nothing new).
    // Recovered: the last good copy was loaded; Salvaged: part of a damaged save was kept; Lost: nothing of
    // it could be read; Unreadable: the file could not be read and nothing is saved this session.
    enum class Notice { None, Recovered, Salvaged, Lost, Unreadable, Unwritable, SavingAgain };
    Notice TakeNotice();
    // Testing aid: the next `count` reads of the settings file (or of its last good copy) fail with
    // `err`, as EMFILE or EIO would; a negative count makes every read fail until the next call.
    static void InjectReadErrors(int count, int err);
    // Testing aid: `fn` runs at every moment the store reaches its file (a change outside a batch, the
    // end of a batch with changes), also for a store kept in memory; null: none. Writes that `fn`
    // itself makes do not call it again.
    void SetWriteObserver(std::function<void()> fn) { writeObserver_ = std::move(fn); }

  private:
    void Persist();
    void Write();
    void Load();
    std::map<std::string, std::string> values_;
    std::string path_;
    std::string onDisk_;  // the bytes of the file when diskGood_
    Notice notice_ = Notice::None;
    size_t writes_ = 0;
    bool unsaved_ = false;      // the last write failed: the next change rewrites the whole file
    bool toldUnsaved_ = false;  // the player was told that progress is not being saved
    bool readFailed_ = false;
    bool diskGood_ = false;  // the file on disk is known to parse: it may become the last good copy
    int batchDepth_ = 0;
    bool batchDirty_ = false;  // a change is waiting for the end of the batch
    void Written();
    std::function<void()> writeObserver_;
    bool observing_ = false;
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
