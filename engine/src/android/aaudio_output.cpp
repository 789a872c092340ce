// AAudio output of the mixer. The library is built for API 21, so AAudio (API 26) is opened with
// dlopen and its functions looked up by name; nothing here links against libaaudio.
//
// The stream pulls blocks on AAudio's own thread through the data callback, which renders the mixer
// into the stream's buffer. When the device goes away (headphones unplugged, a Bluetooth switch) the
// error callback hands the reopening to a thread of its own, as AAudio requires; the mixer carries on
// on the new stream from where it was. That thread does not log (the log belongs to the game's thread):
// it leaves a note that the next call of the game's sound says.
#include <aaudio/AAudio.h>
#include <dlfcn.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>
#include <type_traits>

#include "gx/aaudio.h"
#include "gx/core.h"
#include "gx/mixer.h"

namespace gx::android {
namespace {

// The AAudio functions used, looked up once.
struct AAudioApi {
    aaudio_result_t (*createStreamBuilder)(AAudioStreamBuilder**) = nullptr;
    void (*setFormat)(AAudioStreamBuilder*, aaudio_format_t) = nullptr;
    void (*setChannelCount)(AAudioStreamBuilder*, int32_t) = nullptr;
    void (*setSampleRate)(AAudioStreamBuilder*, int32_t) = nullptr;
    void (*setPerformanceMode)(AAudioStreamBuilder*, aaudio_performance_mode_t) = nullptr;
    void (*setSharingMode)(AAudioStreamBuilder*, aaudio_sharing_mode_t) = nullptr;
    void (*setDataCallback)(AAudioStreamBuilder*, AAudioStream_dataCallback, void*) = nullptr;
    void (*setErrorCallback)(AAudioStreamBuilder*, AAudioStream_errorCallback, void*) = nullptr;
    aaudio_result_t (*openStream)(AAudioStreamBuilder*, AAudioStream**) = nullptr;
    aaudio_result_t (*deleteBuilder)(AAudioStreamBuilder*) = nullptr;
    int32_t (*getSampleRate)(AAudioStream*) = nullptr;
    aaudio_result_t (*requestStart)(AAudioStream*) = nullptr;
    aaudio_result_t (*requestStop)(AAudioStream*) = nullptr;
    aaudio_result_t (*requestPause)(AAudioStream*) = nullptr;
    aaudio_result_t (*close)(AAudioStream*) = nullptr;
    const char* (*resultText)(aaudio_result_t) = nullptr;

    bool Load() {
        void* lib = dlopen("libaaudio.so", RTLD_NOW | RTLD_LOCAL);
        if (!lib) return false;
        auto get = [lib](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
            return fn != nullptr;
        };
        return get(createStreamBuilder, "AAudio_createStreamBuilder") &&
               get(setFormat, "AAudioStreamBuilder_setFormat") &&
               get(setChannelCount, "AAudioStreamBuilder_setChannelCount") &&
               get(setSampleRate, "AAudioStreamBuilder_setSampleRate") &&
               get(setPerformanceMode, "AAudioStreamBuilder_setPerformanceMode") &&
               get(setSharingMode, "AAudioStreamBuilder_setSharingMode") &&
               get(setDataCallback, "AAudioStreamBuilder_setDataCallback") &&
               get(setErrorCallback, "AAudioStreamBuilder_setErrorCallback") &&
               get(openStream, "AAudioStreamBuilder_openStream") &&
               get(deleteBuilder, "AAudioStreamBuilder_delete") &&
               get(getSampleRate, "AAudioStream_getSampleRate") &&
               get(requestStart, "AAudioStream_requestStart") &&
               get(requestStop, "AAudioStream_requestStop") &&
               get(requestPause, "AAudioStream_requestPause") && get(close, "AAudioStream_close") &&
               get(resultText, "AAudio_convertResultToText");
    }
};

// The stream and what its callbacks touch. Shared with a reopening thread, so that thread never
// outlives what it works on.
class StreamState : public std::enable_shared_from_this<StreamState> {
  public:
    explicit StreamState(const AAudioApi& api) : api_(api) {}

    // Opens the stream (not started); `rate` 0 takes the device's own.
    bool Open(int32_t rate) {
        std::lock_guard<std::mutex> g(lock_);
        aaudio_result_t r = OpenLocked(rate);
        if (r != AAUDIO_OK) Log("sound: no AAudio stream (%s)", api_.resultText(r));
        return r == AAUDIO_OK;
    }
    // What the reopening thread has to say, said on the caller's thread (the log is the game's).
    void Poll() {
        int note = note_.exchange(kNothing);
        if (note == kReopenFailed)
            Log("sound: the audio device went away and no new stream opens; silence from here");
        if (note == kNewRate)
            Log("sound: the new audio device runs at %d Hz, not %d; the sound plays off-pitch", rate_.load(),
                firstRate_);
    }
    int32_t Rate() const { return rate_; }
    bool Start(Mixer* mixer) {
        std::lock_guard<std::mutex> g(lock_);
        mixer_.store(mixer);
        if (!stream_) return false;
        aaudio_result_t r = api_.requestStart(stream_);
        if (r != AAUDIO_OK) Log("sound: the AAudio stream does not start (%s)", api_.resultText(r));
        return r == AAUDIO_OK;
    }
    void Suspend() {
        std::lock_guard<std::mutex> g(lock_);
        held_ = true;
        if (stream_) api_.requestPause(stream_);
    }
    void Wake() {
        std::lock_guard<std::mutex> g(lock_);
        held_ = false;
        if (stream_) api_.requestStart(stream_);
    }
    void Stop() {
        std::lock_guard<std::mutex> g(lock_);
        stopped_ = true;
        CloseLocked();  // AAudioStream_close returns after the data callback has
        mixer_.store(nullptr);
    }

  private:
    aaudio_result_t OpenLocked(int32_t rate) {
        AAudioStreamBuilder* b = nullptr;
        aaudio_result_t r = api_.createStreamBuilder(&b);
        if (r != AAUDIO_OK || !b) return r != AAUDIO_OK ? r : AAUDIO_ERROR_INTERNAL;
        api_.setFormat(b, AAUDIO_FORMAT_PCM_FLOAT);
        api_.setChannelCount(b, 2);
        if (rate > 0) api_.setSampleRate(b, rate);
        api_.setPerformanceMode(b, AAUDIO_PERFORMANCE_MODE_LOW_LATENCY);
        api_.setSharingMode(b, AAUDIO_SHARING_MODE_SHARED);
        api_.setDataCallback(b, &StreamState::Data, this);
        api_.setErrorCallback(b, &StreamState::Error, this);
        r = api_.openStream(b, &stream_);
        api_.deleteBuilder(b);
        if (r != AAUDIO_OK || !stream_) {
            stream_ = nullptr;
            return r != AAUDIO_OK ? r : AAUDIO_ERROR_INTERNAL;
        }
        rate_ = api_.getSampleRate(stream_);
        if (firstRate_ == 0) firstRate_ = rate_;
        return AAUDIO_OK;
    }
    void CloseLocked() {
        if (!stream_) return;
        api_.requestStop(stream_);
        api_.close(stream_);
        stream_ = nullptr;
    }
    static aaudio_data_callback_result_t Data(AAudioStream*, void* self, void* audio, int32_t frames) {
        auto* st = static_cast<StreamState*>(self);
        if (Mixer* m = st->mixer_.load()) {
            m->Render(static_cast<float*>(audio), frames);
        } else {
            std::memset(audio, 0, static_cast<size_t>(frames) * 2 * sizeof(float));
        }
        return AAUDIO_CALLBACK_RESULT_CONTINUE;
    }
    // On AAudio's thread, where the stream may not be closed: a thread of its own reopens it.
    static void Error(AAudioStream*, void* self, aaudio_result_t error) {
        if (error != AAUDIO_ERROR_DISCONNECTED) return;
        std::shared_ptr<StreamState> st = static_cast<StreamState*>(self)->shared_from_this();
        std::thread([st] { st->Reopen(); }).detach();
    }
    void Reopen() {
        std::lock_guard<std::mutex> g(lock_);
        if (stopped_) return;
        CloseLocked();
        if (OpenLocked(firstRate_) != AAUDIO_OK) {
            note_ = kReopenFailed;  // silence until the next start of the game
            return;
        }
        // The mixer runs at the first device's rate; a device that cannot take it plays off-pitch.
        if (rate_ != firstRate_) note_ = kNewRate;
        if (!held_) api_.requestStart(stream_);
    }

    enum { kNothing, kReopenFailed, kNewRate };
    const AAudioApi& api_;
    std::mutex lock_;
    AAudioStream* stream_ = nullptr;
    std::atomic<Mixer*> mixer_{nullptr};
    std::atomic<int32_t> rate_{48000};
    int32_t firstRate_ = 0;  // the rate the mixer was made for
    std::atomic<int> note_{kNothing};
    bool stopped_ = false, held_ = false;
};

class AAudioOutput : public AudioOutput {
  public:
    explicit AAudioOutput(const AAudioApi& api) : st_(std::make_shared<StreamState>(api)) {}
    ~AAudioOutput() override { st_->Stop(); }
    bool Open() { return st_->Open(0); }
    int Rate() const override { return st_->Rate(); }
    void Poll() override { st_->Poll(); }
    void Suspend() override { st_->Suspend(); }
    void Wake() override { st_->Wake(); }
    bool Start(Mixer* mixer) override { return st_->Start(mixer); }
    void Stop() override { st_->Stop(); }

  private:
    std::shared_ptr<StreamState> st_;
};

}  // namespace

std::unique_ptr<Sound> OpenSound() {
    static AAudioApi api;
    static bool loaded = api.Load();
    if (!loaded) {
        Log("sound: AAudio is not available (Android 8.0 or later needed); the game plays on silently");
        return std::make_unique<RecordingSound>();
    }
    auto out = std::make_unique<AAudioOutput>(api);
    if (!out->Open()) {
        Log("sound: no audio output; the game plays on silently");
        return std::make_unique<RecordingSound>();
    }
    Log("sound: AAudio, %d Hz", out->Rate());
    auto sound = std::make_unique<MixerSound>(std::move(out));
    return sound;
}

}  // namespace gx::android
