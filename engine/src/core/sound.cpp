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

void Sound::PlayMusic(const std::string& file, bool loop) {
    if (!shut_) DoPlayMusic(file, loop);
}

void Sound::StopMusic(bool releaseData) {
    if (!shut_) DoStopMusic(releaseData);
}

void Sound::PauseMusic() {
    if (!shut_) DoPauseMusic();
}

void Sound::ResumeMusic() {
    if (!shut_) DoResumeMusic();
}

bool Sound::MusicPlaying() const {
    return !shut_ && DoMusicPlaying();
}

int Sound::PlayCue(const std::string& file, bool loop) {
    return shut_ ? 0 : DoPlayCue(file, loop);
}

void Sound::PauseCues() {
    if (!shut_) DoPauseCues();
}

void Sound::ResumeCues() {
    if (!shut_) DoResumeCues();
}

void Sound::StopCues() {
    if (!shut_) DoStopCues();
}

void Sound::Shutdown() {
    if (shut_) return;
    DoShutdown();
    shut_ = true;
}

// The recording implementation keeps the state a real mixer would have and logs every call. It does not
// look for the files: headless runs need no audio content.
namespace {
constexpr size_t kLineRoom = 64;  // "PlayCue <file> loop" for the game's file names
}  // namespace

void RecordingSound::Note(const char* what, const std::string& file, const char* suffix) {
    if (ring_.empty()) {
        // Every slot at the first call, each with room for a usual line: later calls make no string.
        ring_.resize(kKeptCalls);
        for (std::string& s : ring_) s.reserve(kLineRoom);
    }
    std::string& slot = ring_[head_];
    slot.assign(what);  // the slot's old capacity is reused
    if (!file.empty()) slot.append(" ").append(file);
    slot.append(suffix);
    head_ = (head_ + 1) % kKeptCalls;
    if (kept_ < kKeptCalls) ++kept_;
    ++total_;
}

std::vector<std::string> RecordingSound::Calls() const {
    std::vector<std::string> out;
    out.reserve(kept_);
    size_t n = ring_.size();
    for (size_t i = kept_; i > 0; --i) out.push_back(ring_[(head_ + n - i) % n]);
    return out;
}

void RecordingSound::DoPlayMusic(const std::string& file, bool loop) {
    Note("PlayMusic", file, loop ? " loop" : "");
    music_ = file;
    playing_ = true;
    paused_ = false;
}

void RecordingSound::DoStopMusic(bool releaseData) {
    Note(releaseData ? "StopMusic release" : "StopMusic");
    playing_ = false;
    paused_ = false;
}

void RecordingSound::DoPauseMusic() {
    Note("PauseMusic");
    if (playing_) paused_ = true;
}

void RecordingSound::DoResumeMusic() {
    Note("ResumeMusic");
    paused_ = false;
}

bool RecordingSound::DoMusicPlaying() const {
    return playing_ && !paused_;
}

int RecordingSound::DoPlayCue(const std::string& file, bool loop) {
    Note("PlayCue", file, loop ? " loop" : "");
    return nextCue_++;
}

void RecordingSound::DoPauseCues() {
    Note("PauseCues");
}

void RecordingSound::DoResumeCues() {
    Note("ResumeCues");
}

void RecordingSound::DoStopCues() {
    Note("StopCues");
}

void RecordingSound::DoShutdown() {
    Note("Shutdown");
    playing_ = paused_ = false;
    music_.clear();
}

}  // namespace gx
