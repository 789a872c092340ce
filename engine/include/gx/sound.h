// Audio: one looping background track and one-shot effects.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gx {

class Sound {
  public:
    virtual ~Sound() = default;
    static Sound& Get();  // a RecordingSound until a backend installs another
    static void Install(std::unique_ptr<Sound> s);
    virtual void PlayMusic(const std::string& file, bool loop) = 0;  // replaces; missing file → log, nothing
    virtual void StopMusic(bool releaseData = false) = 0;
    virtual void PauseMusic() = 0;
    virtual void ResumeMusic() = 0;
    virtual bool MusicPlaying() const = 0;  // false while paused or stopped
    virtual int PlayCue(const std::string& file, bool loop = false) = 0;
    virtual void PauseCues() = 0;
    virtual void ResumeCues() = 0;
    virtual void StopCues() = 0;
    virtual void Shutdown() = 0;  // later calls are no-ops
};

// Headless: keeps the state and a log of the newest calls ("PlayMusic Music_layer.ogg loop",
// "PlayCue x.ogg", …). The log is a ring of kKeptCalls entries, so a long run (many battles headless, a
// desktop without an audio device) keeps a fixed amount of memory and allocates nothing once warm.
class RecordingSound : public Sound {
  public:
    static constexpr size_t kKeptCalls = 512;

  public:
    void PlayMusic(const std::string& file, bool loop) override;
    void StopMusic(bool releaseData) override;
    void PauseMusic() override;
    void ResumeMusic() override;
    bool MusicPlaying() const override;
    int PlayCue(const std::string& file, bool loop) override;
    void PauseCues() override;
    void ResumeCues() override;
    void StopCues() override;
    void Shutdown() override;
    std::vector<std::string> Calls() const;  // the newest calls (at most kKeptCalls), oldest first
    void ClearCalls() { kept_ = 0; }
    uint64_t CallCount() const { return total_; }  // every call since construction
    const std::string& MusicName() const { return music_; }
    bool MusicPaused() const { return paused_; }
    bool IsShutdown() const { return shut_; }

  private:
    void Note(const char* what, const std::string& file = {}, const char* suffix = "");
    std::vector<std::string> ring_;  // grows to kKeptCalls, then each new call takes the oldest slot
    size_t head_ = 0, kept_ = 0;     // the next slot to write; how many of the newest slots count
    uint64_t total_ = 0;
    std::string music_;
    bool playing_ = false, paused_ = false, shut_ = false;
    int nextCue_ = 1;
};

}  // namespace gx
