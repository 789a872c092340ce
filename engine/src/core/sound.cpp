// The audio facility: the installed implementation and the headless recording one.
#include "gx/sound.h"

#include "gx/core.h"

namespace gx {

namespace {

std::unique_ptr<Sound>& Installed() {
    static std::unique_ptr<Sound> s;
    return s;
}

}  // namespace

Sound& Sound::Get() {
    auto& s = Installed();
    if (!s) s = std::make_unique<RecordingSound>();
    return *s;
}

void Sound::Install(std::unique_ptr<Sound> s) {
    Installed() = std::move(s);
}

// The recording implementation keeps the state a real mixer would have and logs every call. It does not
// look for the files: headless runs need no audio content.
void RecordingSound::PlayMusic(const std::string& file, bool loop) {
    if (shut_) return;
    calls_.push_back("PlayMusic " + file + (loop ? " loop" : ""));
    music_ = file;
    playing_ = true;
    paused_ = false;
}

void RecordingSound::StopMusic(bool releaseData) {
    if (shut_) return;
    calls_.push_back(releaseData ? "StopMusic release" : "StopMusic");
    playing_ = false;
    paused_ = false;
}

void RecordingSound::PauseMusic() {
    if (shut_) return;
    calls_.push_back("PauseMusic");
    if (playing_) paused_ = true;
}

void RecordingSound::ResumeMusic() {
    if (shut_) return;
    calls_.push_back("ResumeMusic");
    paused_ = false;
}

bool RecordingSound::MusicPlaying() const {
    return !shut_ && playing_ && !paused_;
}

int RecordingSound::PlayCue(const std::string& file, bool loop) {
    if (shut_) return 0;
    calls_.push_back("PlayCue " + file + (loop ? " loop" : ""));
    return nextCue_++;
}

void RecordingSound::PauseCues() {
    if (!shut_) calls_.push_back("PauseCues");
}

void RecordingSound::ResumeCues() {
    if (!shut_) calls_.push_back("ResumeCues");
}

void RecordingSound::StopCues() {
    if (!shut_) calls_.push_back("StopCues");
}

void RecordingSound::Shutdown() {
    if (shut_) return;
    calls_.push_back("Shutdown");
    playing_ = paused_ = false;
    music_.clear();
    shut_ = true;
}

}  // namespace gx
