/*
 * Plays one music track and up to 16 effects at once through SDL_mixer, or hands back a
 * RecordingSound when no audio device opens. Music streams from bytes held in memory, while
 * effects are decoded once and kept by resolved path. Shutdown frees both before it closes the
 * device, and afterwards the mixer sound ignores calls.
 */
#include "sdl/sound.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <map>
#include <string>

#include "gx/assets.h"
#include "gx/core.h"

namespace gx::sdl {
namespace {

class MixerSound : public Sound {
  public:
    ~MixerSound() override { Shutdown(); }

    void PlayMusic(const std::string& file, bool loop) override {
        if (shut_) return;
        std::string path = Assets::Resolve(file);
        auto bytes = path.empty() ? std::nullopt : Assets::Read(path);
        if (!bytes) {
            Log("sound: music %s not found", file.c_str());
            return;
        }
        // The old track streams from musicBytes_, so it must be freed before the bytes are
        // replaced. A file that was not found has already returned above, which leaves the old
        // track playing.
        FreeMusic();
        musicBytes_ = std::move(*bytes);
        SDL_RWops* rw = SDL_RWFromConstMem(musicBytes_.data(), static_cast<int>(musicBytes_.size()));
        music_ = rw ? Mix_LoadMUS_RW(rw, 1) : nullptr;
        if (!music_) {
            Log("sound: cannot decode music %s (%s)", file.c_str(), Mix_GetError());
            musicBytes_.clear();
            return;
        }
        // Here 1 means one play through; Mix_PlayChannel in PlayCue counts extra repeats, so there
        // 0 is one play.
        if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0)
            Log("sound: cannot play %s (%s)", file.c_str(), Mix_GetError());
    }

    void StopMusic(bool releaseData) override {
        if (shut_) return;
        Mix_HaltMusic();
        if (releaseData) FreeMusic();
    }
    void PauseMusic() override {
        if (!shut_) Mix_PauseMusic();
    }
    void ResumeMusic() override {
        if (!shut_) Mix_ResumeMusic();
    }
    // Mix_PlayingMusic stays true during a pause, hence the second test.
    bool MusicPlaying() const override { return !shut_ && Mix_PlayingMusic() && !Mix_PausedMusic(); }

    int PlayCue(const std::string& file, bool loop) override {
        if (shut_) return 0;
        std::string path = Assets::Resolve(file);
        if (path.empty()) {
            Log("sound: effect %s not found", file.c_str());
            return 0;
        }
        // Adds a null entry on first use; a failed decode erases it again, so the next call makes
        // a new try.
        Mix_Chunk*& chunk = chunks_[path];
        if (!chunk) {
            auto bytes = Assets::Read(path);
            SDL_RWops* rw =
                bytes ? SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())) : nullptr;
            chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;  // decodes the whole effect; the bytes may go
            if (!chunk) {
                Log("sound: cannot decode effect %s (%s)", file.c_str(), Mix_GetError());
                chunks_.erase(path);
                return 0;
            }
        }
        int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        // Channels start at 0, so they are shifted by one: channel 0 gives 1, and 0 means nothing
        // was played, as when all 16 channels are busy.
        return channel < 0 ? 0 : channel + 1;
    }
    void PauseCues() override {
        if (!shut_) Mix_Pause(-1);
    }
    void ResumeCues() override {
        if (!shut_) Mix_Resume(-1);
    }
    void StopCues() override {
        if (!shut_) Mix_HaltChannel(-1);
    }

    void Shutdown() override {
        if (shut_) return;
        shut_ = true;
        Mix_HaltChannel(-1);
        FreeMusic();
        for (auto& [path, chunk] : chunks_) Mix_FreeChunk(chunk);
        chunks_.clear();
        CloseSoundDevice();
    }

  private:
    void FreeMusic() {
        if (music_) {
            Mix_HaltMusic();
            Mix_FreeMusic(music_);
            music_ = nullptr;
        }
        musicBytes_.clear();
    }
    Mix_Music* music_ = nullptr;
    std::string musicBytes_;  // Mix_Music streams from these
    std::map<std::string, Mix_Chunk*> chunks_;
    bool shut_ = false;
};

bool g_deviceOpen = false;

}  // namespace

std::unique_ptr<Sound> OpenSound(bool& opened) {
    opened = false;
    // A buffer of 1024 sample frames at 44100 Hz holds about 23 ms of sound.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log("sound: no audio device (%s); the game plays on silently", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return std::make_unique<RecordingSound>();
    }
    Mix_Init(MIX_INIT_OGG);
    Mix_AllocateChannels(16);
    g_deviceOpen = true;
    opened = true;
    return std::make_unique<MixerSound>();
}

void CloseSoundDevice() {
    // A second close does nothing, so SDL's audio count drops once for each successful open.
    if (!g_deviceOpen) return;
    g_deviceOpen = false;
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace gx::sdl
