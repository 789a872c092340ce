/*
 * Plays the engine's mixer through an SDL audio device. OpenSound opens the device, which SDL
 * leaves paused, and hands it to a MixerSound; Start then supplies the mixer and lets the callback
 * run. From then on SDL's audio thread calls Pull for each block, so mixer_ is shared between
 * threads. A dev_ of 0 means closed, and the control methods check it first.
 */
#include "sdl/sound.h"

#include <SDL.h>

#include <cstring>

#include "gx/core.h"
#include "gx/mixer.h"

namespace gx::sdl {
namespace {

constexpr int kRate = 44100;
constexpr int kBlockFrames = 512;  // 11.6 ms at 44.1 kHz: an effect starts within a frame of the game

class SdlOutput : public AudioOutput {
  public:
    ~SdlOutput() override { Stop(); }
    bool Open() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        SDL_AudioSpec want{}, have{};
        want.freq = kRate;
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = kBlockFrames;
        want.callback = &SdlOutput::Pull;
        want.userdata = this;
        // The device's own rate is taken as it is (the mixer converts); SDL converts the format.
        dev_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        if (dev_ == 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        // The rate actually granted, which may differ from kRate; Rate reports it to the mixer's
        // side.
        rate_ = have.freq;
        Log("sound: %s audio, %d Hz, blocks of %d frames", SDL_GetCurrentAudioDriver(), have.freq,
            have.samples);
        return true;
    }
    int Rate() const override { return rate_; }
    bool Start(Mixer* mixer) override {
        if (dev_ == 0) return false;
        // The lock keeps the callback from running while the pointer changes; the device is
        // unpaused only afterwards.
        SDL_LockAudioDevice(dev_);
        mixer_ = mixer;
        SDL_UnlockAudioDevice(dev_);
        SDL_PauseAudioDevice(dev_, 0);
        return true;
    }
    void Suspend() override {
        if (dev_ != 0) SDL_PauseAudioDevice(dev_, 1);
    }
    void Wake() override {
        if (dev_ != 0) SDL_PauseAudioDevice(dev_, 0);
    }
    // Does nothing when already closed, so the destructor may follow an explicit Stop and the
    // subsystem is quit once per successful Open.
    void Stop() override {
        if (dev_ == 0) return;
        SDL_CloseAudioDevice(dev_);  // waits for the callback to return
        dev_ = 0;
        mixer_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

  private:
    static void Pull(void* self, Uint8* stream, int len) {
        auto* o = static_cast<SdlOutput*>(self);
        // Two float channels make 8 bytes a frame, so a block of 4096 bytes is 512 frames.
        int frames = len / static_cast<int>(2 * sizeof(float));
        if (o->mixer_) {
            o->mixer_->Render(reinterpret_cast<float*>(stream), frames);
        } else {
            std::memset(stream, 0, static_cast<size_t>(len));
        }
    }
    SDL_AudioDeviceID dev_ = 0;
    int rate_ = kRate;
    Mixer* mixer_ = nullptr;
};

}  // namespace

std::unique_ptr<Sound> OpenSound(bool& opened) {
    opened = false;
    auto out = std::make_unique<SdlOutput>();
    if (!out->Open()) {
        Log("sound: no audio device (%s); the game plays on silently", SDL_GetError());
        return std::make_unique<RecordingSound>();
    }
    opened = true;
    return std::make_unique<MixerSound>(std::move(out));
}

}  // namespace gx::sdl
