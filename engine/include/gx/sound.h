// Audio: one looping background track and one-shot effects.
#pragma once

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

// Headless: keeps the state and a log of calls ("PlayMusic Music_layer.ogg loop", "PlayCue x.ogg", …).
class RecordingSound : public Sound {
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
    const std::vector<std::string>& Calls() const { return calls_; }
    void ClearCalls() { calls_.clear(); }
    const std::string& MusicName() const { return music_; }
    bool MusicPaused() const { return paused_; }
    bool IsShutdown() const { return shut_; }

  private:
    std::vector<std::string> calls_;
    std::string music_;
    bool playing_ = false, paused_ = false, shut_ = false;
    int nextCue_ = 1;
};

}  // namespace gx
