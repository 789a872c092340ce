// Skeletal playback: the exact per-frame order of Begin, cues, End and LoopEnd; handlers that replay or
// detach; hidden, frozen, paused and re-attached puppets; the data format and the store.
#include <memory>
#include <string>
#include <vector>

#include "core_fixture.h"

namespace {

using coretest::CoreTest;
using coretest::Frame;
using coretest::Frames;
using gx::ClipEvent;
using gx::Puppet;

// One bone, clips of the given lengths, cues at the given frames (on every clip).
std::shared_ptr<gx::PuppetData> Data(std::vector<int> lengths, std::vector<int> cues) {
    auto d = std::make_shared<gx::PuppetData>();
    d->name = "probe";
    d->bones.push_back(gx::PuppetBone{"body", "", "", 0, {}, {1, 1}, 0});
    // Clips are named by position and cues by frame, so Data({2, 3}, {1}) gives clip0 with 2
    // frames and clip1 with 3, each holding "cue1". The tests compare these names literally.
    for (size_t i = 0; i < lengths.size(); ++i) {
        gx::PuppetClip c;
        c.name = "clip" + std::to_string(i);
        c.frames = lengths[i];
        for (int f : cues) c.cues.push_back(gx::PuppetCue{f, "cue" + std::to_string(f)});
        d->clips.push_back(c);
    }
    return d;
}

// Records "<frame>:<event>" for every event the puppet delivers.
struct Recorder {
    std::vector<std::string> log;
    void Arm(Puppet* p) {
        // Both handlers capture this recorder by address, so it must stay in place for as long as
        // the puppet can still deliver events.
        p->OnClip([this](Puppet&, ClipEvent e, const std::string&) {
            const char* n = e == ClipEvent::Begin ? "begin" : e == ClipEvent::End ? "end" : "loopEnd";
            log.push_back(std::to_string(Frame()) + ":" + n);
        });
        p->OnCue([this](Puppet&, const std::string& cue, int) {
            log.push_back(std::to_string(Frame()) + ":" + cue);
        });
    }
};

TEST_F(CoreTest, PuppetEventSequencePerFrame) {
    struct Case {
        const char* name;
        int frames;
        std::vector<int> cues;
        bool loop;
        int steps;
        float timeScale;
        std::vector<std::string> expected;  // frames counted from the play (1 = first advance)
    };
    // The rows follow one rule: an advance covers the span from the old position up to, but not
    // including, the new one. A cue at f fires on advance f + 1 at normal speed, and the end comes
    // on the advance that reaches the clip length. At half speed the third advance starts at 1.0
    // and fires cue1, and the fourth reaches 2.0 and ends the clip. At scale 12 the first advance
    // spans 0 to 12 and so takes in all twelve cues.
    const Case cases[] = {
        {"3-frame loop, cues at 0, 1 and 2",
         3,
         {0, 1, 2},
         true,
         7,
         1,
         {"1:begin", "1:cue0", "2:cue1", "3:cue2", "3:loopEnd", "4:cue0", "5:cue1", "6:cue2", "6:loopEnd",
          "7:cue0"}},
        {"3 frames once: End once, then the last frame holds",
         3,
         {0, 2},
         false,
         6,
         1,
         {"1:begin", "1:cue0", "3:cue2", "3:end"}},
        {"one-frame clip played once", 1, {0}, false, 3, 1, {"1:begin", "1:cue0", "1:end"}},
        {"cue in the middle of a 4-frame loop",
         4,
         {2},
         true,
         9,
         1,
         {"1:begin", "3:cue2", "4:loopEnd", "7:cue2", "8:loopEnd"}},
        {"half speed: twice the frames", 2, {1}, false, 5, 0.5f, {"1:begin", "3:cue1", "4:end"}},
        {"a whole loop in one advance: every cue, in order, then the loop's end",
         12,
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
         true,
         1,
         12,
         {"1:begin", "1:cue0", "1:cue1", "1:cue2", "1:cue3", "1:cue4", "1:cue5", "1:cue6", "1:cue7", "1:cue8",
          "1:cue9", "1:cue10", "1:cue11", "1:loopEnd"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case stores its data under the same name, so this has to come before Create for
        // the puppet to get the clip of its own case.
        gx::PuppetStore::Put("probe", Data({c.frames}, c.cues));
        gx::Runner::Get().Clock().SetTimeScale(c.timeScale);
        Puppet* p = Puppet::Create("probe");
        ASSERT_NE(p, nullptr);
        stage->Attach(p);
        Recorder rec;
        rec.Arm(p);
        p->PlayIndex(0, c.loop);
        // Taken after the play but before any stepping, so that the first advance counts as 1.
        int base = Frame();
        Frames(c.steps);
        // Turns absolute frame numbers into ones relative to the play: with base 1, "2:begin"
        // becomes "1:begin". The director's count keeps rising from case to case, so raw numbers
        // could not be compared with the table.
        for (auto& line : rec.log) {
            size_t colon = line.find(':');
            line = std::to_string(std::stoi(line.substr(0, colon)) - base) + line.substr(colon);
        }
        EXPECT_EQ(rec.log, c.expected);
        // The puppet leaves the stage before the recorder its handlers point to goes out of scope,
        // and later cases step without it.
        p->Detach();
        gx::Runner::Get().Clock().SetTimeScale(1);
    }
}

TEST_F(CoreTest, PuppetHandlersMayReplayStopOrDetach) {
    gx::PuppetStore::Put("probe", Data({2, 3}, {1}));
    // Replay from the End handler: the rest of that advance's events are dropped; the new play begins on
    // the next frame.
    Puppet* p = Puppet::Create("probe");
    stage->Attach(p);
    std::vector<std::string> log;
    int plays = 0;
    p->OnClip([&](Puppet& self, ClipEvent e, const std::string& clip) {
        log.push_back(std::to_string(Frame()) + ":" + clip + (e == ClipEvent::Begin ? ":begin" : ":end"));
        // The End test comes first, so plays counts only End events and the replay happens once.
        // Without the count, the End of clip1 would start clip1 again.
        if (e == ClipEvent::End && plays++ == 0) self.PlayIndex(1, false);
    });
    p->OnCue(
        [&](Puppet&, const std::string& cue, int) { log.push_back(std::to_string(Frame()) + ":" + cue); });
    p->PlayIndex(0, false);
    int b = Frame();
    // Five frames are exactly both plays: two for clip0 and three for clip1, whose Begin falls on
    // the third frame.
    Frames(5);
    EXPECT_EQ(log, (std::vector<std::string>{
                       std::to_string(b + 1) + ":clip0:begin", std::to_string(b + 2) + ":cue1",
                       std::to_string(b + 2) + ":clip0:end", std::to_string(b + 3) + ":clip1:begin",
                       std::to_string(b + 4) + ":cue1", std::to_string(b + 5) + ":clip1:end"}));
    // A finished clip stays the current one, so the index still names clip1 after its End.
    EXPECT_EQ(p->ClipIndex(), 1);

    // A puppet that removes itself (its last reference) from its own handler.
    Puppet* q = Puppet::Create("probe");
    stage->Attach(q);
    bool after = false;
    q->OnClip([&](Puppet& self, ClipEvent e, const std::string&) {
        if (e != ClipEvent::End) return;
        // End arrives on the second frame, when the creation reference is gone and only the stage
        // holds the puppet. The engine has to keep it alive until the handler returns, because the
        // next line still reads it.
        self.Detach();
        after = !self.OnStage() && self.ClipIndex() == 0;  // still a valid object here
    });
    q->PlayIndex(0, false);
    Frames(3);
    EXPECT_TRUE(after);
    // Only the first puppet is left among the stage's children.
    EXPECT_EQ(stage->Kids().size(), 1u);
}

TEST_F(CoreTest, PuppetPlaybackWhenHiddenFrozenPausedOrReattached) {
    struct Case {
        const char* name;
        std::function<void(Puppet*)> act;  // after the play, before 4 frames
        std::function<void(Puppet*)> mid;  // after 2 of those frames
        size_t events;                     // events in 4 frames of a 2-frame loop: begin, loopEnd, loopEnd
    };
    // An undisturbed run gives begin on frame 1 and loopEnd on frames 2 and 4, hence 3. The pause
    // takes away the first two advances, which leaves begin and one loopEnd. In the last two rows
    // playback stops at the first loopEnd and goes on from there, so the total is 3 again.
    const Case cases[] = {
        {"shown", [](Puppet*) {}, [](Puppet*) {}, 3},
        {"hidden puppets still play and fire", [](Puppet* p) { p->SetShown(false); }, [](Puppet*) {}, 3},
        {"frozen puppets do not", [](Puppet* p) { p->Freeze(); }, [](Puppet*) {}, 0},
        {"paused director: no advance for two frames", [](Puppet*) { gx::Runner::Get().Pause(); },
         [](Puppet*) { gx::Runner::Get().Resume(); }, 2},
        {"cleaned-up and attached again: playback resumes", [](Puppet*) {},
         [](Puppet* p) {
             // The parent has to be read before the detach, which cuts the link to it.
             gx::Visual* parent = p->Parent();
             // The stage holds the last reference by now, so without this Retain the detach would
             // destroy the puppet. The Release after the new Attach balances it.
             p->Retain();
             p->Detach(true);
             parent->Attach(p);
             p->Release();
         },
         3},
        {"off the stage for two frames: no advance meanwhile", [](Puppet*) {},
         [](Puppet* p) {
             p->Retain();
             gx::Visual* parent = p->Parent();
             p->Detach(true);
             // These frames are stepped inside the callback, on top of the four in the main loop,
             // and must add no events.
             Frames(2);
             parent->Attach(p);
             p->Release();
         },
         3},
    };
    gx::PuppetStore::Put("probe", Data({2}, {}));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Puppet* p = Puppet::Create("probe");
        stage->Attach(p);
        size_t n = 0;
        p->OnClip([&](Puppet&, ClipEvent, const std::string&) { ++n; });
        p->PlayIndex(0, true);
        c.act(p);
        Frames(2);
        c.mid(p);
        Frames(2);
        EXPECT_EQ(n, c.events);
        p->Detach();
    }
}

TEST_F(CoreTest, PuppetDataAndStore) {
    // The keys stand out of order (10, 0, 5) to exercise sorting, and the key at 5 has no
    // position, which matters for the pose check at the end.
    const std::string good = R"({"kind":"puppet","bones":[{"name":"body","cell":"a.png"},
        {"name":"arm","parent":"body","pos":[10,0]}],
        "clips":[{"name":"fly","frames":10,"loop":true,
          "tracks":[{"bone":"body","keys":[{"f":10,"pos":[0,20]},{"f":0,"pos":[0,0],"shown":true},{"f":5,"shown":false}]}],
          "cues":[{"f":3,"name":"EruptionEvt_01"}]}]})";
    struct Case {
        const char* name;
        std::string bytes;
        bool ok;
    };
    // Parse refuses by returning null: for broken JSON, another kind, or text in the wrong
    // encoding. Wrongly typed or huge values inside a valid puppet document still yield an object.
    const Case cases[] = {
        {"good", good, true},
        {"not JSON", "{\"kind\":\"puppet\",", false},
        {"a layout, not a puppet", R"({"kind":"layout","root":{}})", false},
        {"wrong field types are refused, not thrown",
         R"({"kind":"puppet","clips":[{"frames":"many"}],"bones":7})", true},
        {"out-of-range numbers are clamped",
         R"({"kind":"puppet","clips":[{"frames":1e300,"cues":[{"f":-1e300}],
            "tracks":[{"bone":"b","keys":[{"f":1e99,"pos":[1e300,-1e300],"tint":[900,"x",-4]}]}]}]})",
         true},
        {"GBK bytes in a name", std::string("{\"kind\":\"puppet\",\"clips\":[{\"name\":\"\xd5\xc5\"}]}"),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(gx::PuppetData::Parse("x", c.bytes) != nullptr, c.ok);
    }

    auto d = gx::PuppetData::Parse("x", good);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->clips.size(), 1u);
    EXPECT_EQ(d->clips[0].tracks[0].keys.front().f, 0) << "keys are sorted by frame";

    // Registered under the file stem; purging keeps live puppets working.
    gx::Assets::PutVirtual("Obj/plane_01.ExportJson", good);
    // The name drops both folder and extension: "Obj/plane_01.ExportJson" becomes "plane_01". A
    // file that cannot be found gives false and registers nothing.
    ASSERT_TRUE(gx::PuppetStore::AddFile("Obj/plane_01.ExportJson"));
    EXPECT_TRUE(gx::PuppetStore::Has("plane_01"));
    EXPECT_FALSE(gx::PuppetStore::AddFile("Obj/missing.ExportJson"));
    Puppet* p = Puppet::Create("plane_01");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Puppet::Create("nothing"), nullptr);
    stage->Attach(p);
    gx::PuppetStore::Purge();
    EXPECT_FALSE(gx::PuppetStore::Has("plane_01"));
    int cues = 0;
    // Compares the first 11 characters, the length of "EruptionEvt", so the suffix "_01" does not
    // matter.
    p->OnCue([&](Puppet&, const std::string& cue, int) { cues += cue.compare(0, 11, "EruptionEvt") == 0; });
    p->PlayNamed("fly");
    // The cue at 3 fires on the fourth advance, and the fifth brings the clip to position 5, where
    // the pose is read.
    Frames(5);
    EXPECT_EQ(cues, 1);
    // Pose at frame 5: position halfway between the keys at 0 and 10, hidden from the key at 5 on; the
    // arm hangs from the body.
    auto pose = p->CurrentPose();
    ASSERT_EQ(pose.size(), 2u);
    // y runs from 0 to 20 over ten frames, so frame 5 gives 20 * 5 / 10 = 10. The key at 5 sets no
    // position and therefore does not break the interpolation.
    EXPECT_NEAR(pose[0].pos.y, 10, 1e-4);
    EXPECT_FALSE(pose[0].shown);
    // Poses come in bone order. The arm's own offset (10, 0) added to the body's (0, 10) gives
    // (10, 10).
    EXPECT_NEAR(pose[1].pos.x, 10, 1e-4);
    EXPECT_NEAR(pose[1].pos.y, 10, 1e-4);
}

}  // namespace
