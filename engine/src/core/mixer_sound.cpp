// gx::Sound on the mixer: file look-up, effects decoded once and kept, music streamed from its bytes,
// and a memory of the files that failed (one log line each, then silence).
#include "gx/assets.h"
#include "gx/core.h"
#include "gx/mixer.h"

namespace gx {
namespace {

constexpr size_t kMaxRefused = 256;  // names remembered as unplayable (the game has a few dozen files)

}  // namespace

MixerSound::MixerSound(std::unique_ptr<AudioOutput> out, int rate) : out_(std::move(out)) {
    mixer_ = std::make_unique<Mixer>(out_ ? out_->Rate() : rate);
    if (out_) started_ = out_->Start(mixer_.get());
}

MixerSound::~MixerSound() {
    Shutdown();
}

void MixerSound::Refuse(const std::string& file) {
    if (refused_.size() < kMaxRefused) refused_.insert(file);
}

void MixerSound::ReportDamage() {
    if (out_) out_->Poll();
    if (!mixer_->TakeMusicDamage()) return;
    Log("sound: music %s is damaged inside its sound data; it stops there and stays silent",
        musicName_.c_str());
    Refuse(musicName_);
    musicBytes_.reset();
}

// The output sleeps while the effects are paused and no music plays: what the game's background does
// (the music paused, then every effect). Anything that can be heard again wakes it first.
void MixerSound::Hold(bool on) {
    if (on == held_ || !out_ || !started_) return;
    held_ = on;
    if (on) {
        out_->Suspend();
    } else {
        out_->Wake();
    }
}

void MixerSound::DoPlayMusic(const std::string& file, bool loop) {
    ReportDamage();
    if (Refused(file)) return;
    std::shared_ptr<const std::string> bytes;
    if (file == musicName_ && musicBytes_) {
        bytes = musicBytes_;
    } else {
        std::string path = Assets::Resolve(file);
        auto read = path.empty() ? std::nullopt : Assets::Read(path);
        if (!read) {
            Log("sound: music %s not found", file.c_str());
            Refuse(file);
            return;
        }
        bytes = std::make_shared<const std::string>(std::move(*read));
    }
    std::unique_ptr<PcmStream> stream = OpenSoundStream(bytes, file);
    if (!stream) {  // the decoder said why
        Refuse(file);
        return;
    }
    musicName_ = file;
    musicBytes_ = std::move(bytes);
    Hold(false);
    mixer_->PlayMusic(std::move(stream), loop);
}

void MixerSound::DoStopMusic(bool releaseData) {
    ReportDamage();
    mixer_->StopMusic();
    if (releaseData) {
        musicBytes_.reset();
        musicName_.clear();
    }
}

void MixerSound::DoPauseMusic() {
    mixer_->PauseMusic();
    if (cuesPaused_) Hold(true);
}

void MixerSound::DoResumeMusic() {
    Hold(false);
    mixer_->ResumeMusic();
}

bool MixerSound::DoMusicPlaying() const {
    return mixer_->MusicPlaying();
}

int MixerSound::DoPlayCue(const std::string& file, bool loop) {
    ReportDamage();
    if (Refused(file)) return 0;
    auto it = effects_.find(file);
    if (it == effects_.end()) {
        std::string path = Assets::Resolve(file);
        auto read = path.empty() ? std::nullopt : Assets::Read(path);
        if (!read) {
            Log("sound: effect %s not found", file.c_str());
            Refuse(file);
            return 0;
        }
        std::optional<Pcm> pcm = DecodeSound(*read, file);
        if (!pcm) {  // the decoder said why
            Refuse(file);
            return 0;
        }
        it = effects_.emplace(file, std::make_shared<const Pcm>(std::move(*pcm))).first;
    }
    Hold(false);
    return mixer_->PlayEffect(it->second, loop);
}

void MixerSound::DoPauseCues() {
    mixer_->PauseEffects();
    cuesPaused_ = true;
    if (!mixer_->MusicPlaying()) Hold(true);
}

void MixerSound::DoResumeCues() {
    cuesPaused_ = false;
    Hold(false);
    mixer_->ResumeEffects();
}

void MixerSound::DoStopCues() {
    mixer_->StopEffects();
}

void MixerSound::DoShutdown() {
    if (out_) out_->Stop();  // no more blocks are pulled
    out_.reset();
    mixer_->StopMusic();
    mixer_->StopEffects();
    effects_.clear();
    musicBytes_.reset();
    musicName_.clear();
}

}  // namespace gx
