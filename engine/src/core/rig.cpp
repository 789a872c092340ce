// The headless test rig: a clean director, recorded audio, an in-memory store, captured log lines.
#include "gx/rig.h"

#include <cmath>
#include <cstdio>

#include "gx/puppet.h"

namespace gx {

namespace {

// Drops every loaded resource so that each rig starts like a fresh process.
void ResetStores() {
    PuppetStore::Purge();
    FlipbookStore::Purge();
    CellBook::Purge();
    ImageStore::Purge();
    ShaderBook::Purge();
    // The purge takes the built-in shaders too, so they have to be loaded again afterwards.
    ShaderBook::LoadDefaults();
}

}  // namespace

TestRig::TestRig(RigOptions opts) {
    // The runner goes first, so old stages get their exit hooks and deferred releases are drained
    // before the stores are emptied.
    Runner::ResetForTests();
    ResetStores();
    if (!opts.assetRoot.empty()) Assets::SetRoot(opts.assetRoot);
    Assets::SetSearchPaths(opts.searchPaths);
    Sound::Install(std::make_unique<RecordingSound>());
    Prefs::Get().UseMemory();
    // The sink captures this rig, so the destructor has to replace it before logs_ goes away.
    // Installed last, it does not record lines logged by the resets above.
    if (opts.captureLog) SetLogSink([this](const std::string& line) { logs_.push_back(line); });
}

TestRig::~TestRig() {
    // Runs while the sink is still in place, so lines logged by stages on their way out can still
    // reach logs_.
    Runner::ResetForTests();
    SetLogSink({});
    ResetStores();
    Assets::ClearVirtual();
}

void TestRig::Launch(AppHooks& app) {
    // Registered before the launch call, so the app is already known to the runner there. Only its
    // address is passed, so the app must outlive its use through the rig.
    Runner::Get().SetHooks(&app);
    app.OnLaunched();
}

void TestRig::Step(int frames) {
    Runner& r = Runner::Get();
    for (int i = 0; i < frames; ++i) {
        // Like the hosts: no frames while finished or while the loop is stopped (in the background).
        if (r.Finished() || !r.Looping()) return;
        r.Frame(1.0 / 60);
    }
}

void TestRig::StepSeconds(double s) {
    // Rounds to the nearest frame: 0.01 s is 0.6 frames and steps one, 0.005 s is 0.3 and steps
    // none.
    Step(static_cast<int>(std::lround(s * 60)));
}

void TestRig::Down(Pt p, int id) {
    last_ = p;
    // The phases are those of TouchRouter::Feed: 0 down, 1 move, 2 up, 3 abort. The touch is only
    // queued; handlers see it during the next Step.
    Runner::Get().QueueTouch(0, id, p);
}

void TestRig::Move(Pt p, int id) {
    last_ = p;
    Runner::Get().QueueTouch(1, id, p);
}

void TestRig::Up(Pt p, int id) {
    last_ = p;
    Runner::Get().QueueTouch(2, id, p);
}

void TestRig::Abort(int id) {
    // An abort brings no point of its own, so it uses the latest one given for any id.
    Runner::Get().QueueTouch(3, id, last_);
}

void TestRig::Tap(Pt p, int id) {
    // Both halves wait in the queue and arrive in this order within one frame.
    Down(p, id);
    Up(p, id);
}

void TestRig::Back() {
    Runner::Get().QueueKey(Key::Back);
}

void TestRig::Menu() {
    Runner::Get().QueueKey(Key::Menu);
}

void TestRig::Type(const std::string& utf8) {
    Runner::Get().QueueText(utf8);
}

void TestRig::Background() {
    Runner& r = Runner::Get();
    // The hook runs while the loop is still on. After StopLoop, Step does nothing, and input
    // queued meanwhile waits for Foreground.
    if (r.Hooks()) r.Hooks()->OnBackground();
    r.Pause();
    r.StopLoop();
}

void TestRig::Foreground() {
    Runner& r = Runner::Get();
    if (r.Hooks()) r.Hooks()->OnForeground();
    r.Resume();
    r.StartLoop();
}

bool TestRig::Logged(const std::string& needle) const {
    // Matches any part of a line. Without captureLog the rig installs no sink to fill logs_.
    for (const auto& l : logs_)
        if (l.find(needle) != std::string::npos) return true;
    return false;
}

RecordingSound& TestRig::Audio() {
    if (auto* rec = dynamic_cast<RecordingSound*>(&Sound::Get())) return *rec;
    // If something else was installed since, a fresh recorder takes its place, with nothing
    // recorded yet.
    Sound::Install(std::make_unique<RecordingSound>());
    return static_cast<RecordingSound&>(Sound::Get());
}

namespace {

const char* KindName(const Visual* v) {
    switch (v->Kind()) {
        case DrawKind::Picture:
            return "picture";
        case DrawKind::Caption:
            return "caption";
        case DrawKind::Glyphs:
            return "glyphs";
        case DrawKind::Fill:
            return "fill";
        case DrawKind::Sparks:
            return "sparks";
        case DrawKind::Puppet:
            return "puppet";
        case DrawKind::Control:
            return "control";
        case DrawKind::None:
            break;
    }
    return dynamic_cast<const Stage*>(v) ? "stage" : "node";
}

void DumpInto(const Visual* v, int depth, std::string& out) {
    char line[256];
    // The empty string padded to depth * 2 makes the indent, so a grandchild of the stage starts
    // after four spaces.
    std::snprintf(line, sizeof line, "%*s%s \"%s\" tag=%d z=%d pos=(%g,%g)%s\n", depth * 2, "", KindName(v),
                  v->Name().c_str(), v->Tag(), v->Z(), static_cast<double>(v->Pos().x),
                  static_cast<double>(v->Pos().y), v->Shown() ? "" : " hidden");
    out += line;
    for (const Visual* k : v->Kids()) DumpInto(k, depth + 1, out);
}

}  // namespace

std::string TestRig::Dump() const {
    std::string out;
    if (Stage* s = Current()) DumpInto(s, 0, out);
    return out;
}

}  // namespace gx
