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
    // Every call after Shutdown is a no-op (nothing plays, MusicPlaying is false, PlayCue gives 0); the
    // implementations see only the calls before it.
    void PlayMusic(const std::string& file, bool loop);  // replaces; missing file → log, nothing
    void StopMusic(bool releaseData = false);
    void PauseMusic();
    void ResumeMusic();
    bool MusicPlaying() const;  // false while paused or stopped
    int PlayCue(const std::string& file, bool loop = false);
    void PauseCues();
    void ResumeCues();
    void StopCues();
    void Shutdown();
    bool IsShutdown() const { return shut_; }

  protected:
    virtual void DoPlayMusic(const std::string& file, bool loop) = 0;
    virtual void DoStopMusic(bool releaseData) = 0;
    virtual void DoPauseMusic() = 0;
    virtual void DoResumeMusic() = 0;
    virtual bool DoMusicPlaying() const = 0;
    virtual int DoPlayCue(const std::string& file, bool loop) = 0;
    virtual void DoPauseCues() = 0;
    virtual void DoResumeCues() = 0;
    virtual void DoStopCues() = 0;
    virtual void DoShutdown() = 0;

  private:
    bool shut_ = false;
};

// Headless: keeps the state and a log of the newest calls ("PlayMusic Music_layer.ogg loop",
// "PlayCue x.ogg", …). The log is a ring of kKeptCalls entries, so a long run (many battles headless, a
// desktop without an audio device) keeps a fixed amount of memory and allocates nothing once warm.
class RecordingSound : public Sound {
  public:
    static constexpr size_t kKeptCalls = 512;

  public:
    std::vector<std::string> Calls() const;  // the newest calls (at most kKeptCalls), oldest first
    void ClearCalls() { kept_ = 0; }
    uint64_t CallCount() const { return total_; }  // every call since construction
    const std::string& MusicName() const { return music_; }
    bool MusicPaused() const { return paused_; }

  private:
    void DoPlayMusic(const std::string& file, bool loop) override;
    void DoStopMusic(bool releaseData) override;
    void DoPauseMusic() override;
    void DoResumeMusic() override;
    bool DoMusicPlaying() const override;
    int DoPlayCue(const std::string& file, bool loop) override;
    void DoPauseCues() override;
    void DoResumeCues() override;
    void DoStopCues() override;
    void DoShutdown() override;
    void Note(const char* what, const std::string& file = {}, const char* suffix = "");
    std::vector<std::string> ring_;  // grows to kKeptCalls, then each new call takes the oldest slot
    size_t head_ = 0, kept_ = 0;     // the next slot to write; how many of the newest slots count
    uint64_t total_ = 0;
    std::string music_;
    bool playing_ = false, paused_ = false;
    int nextCue_ = 1;
};

}  // namespace gx
