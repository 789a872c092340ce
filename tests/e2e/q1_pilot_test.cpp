// The pilot plays only through the input a player gives: with every touch dropped before delivery the
// plane never leaves the spot it flew in to; with the touches delivered it moves and dodges.
#include <map>
#include <string>
#include <vector>

#include "Common/AppEntry.h"
#include "Layer/GMainLayer.h"
#include "Object/GSelfPlane.h"
#include "q1_fixture.h"

namespace {

class Q1Pilot : public q1::PilotRun {
  protected:
    // Straight into stage 3; the distinct plane positions seen over `frames` battle frames.
    size_t PositionsSeen(bool dropTouches, int frames, int* touches) {
        *touches = 0;
        gx::Runner::Get().SetInputFilter([=](uint64_t, std::vector<gx::InputEvent>& batch) {
            for (const auto& e : batch) *touches += e.kind == 0;
            if (dropTouches) batch.clear();
        });
        skybolt::SetDeveloperOptions({{"stage", "3"}});
        GDevOptions::Get().invulnerable = true;
        GAutoPilot::Get().Start({});
        rig->Launch(GGameApp::Get());
        std::map<std::pair<int, int>, int> seen;
        for (int i = 0; i < frames + 200; ++i) {
            rig->Step();
            GMainLayer* main = GMainLayer::Current();
            if (main && main->GetPlayer() && main->GetFrameCount() > 200)
                ++seen[{static_cast<int>(main->GetPlayer()->Pos().x),
                        static_cast<int>(main->GetPlayer()->Pos().y)}];
        }
        gx::Runner::Get().SetInputFilter(nullptr);
        return seen.size();
    }
};

TEST_F(Q1Pilot, MovesThePlaneOnlyThroughTouches) {
    int touches = 0;
    EXPECT_EQ(PositionsSeen(true, 1500, &touches), 1u);
    EXPECT_GT(touches, 100) << "the pilot kept trying";
    Fresh();
    EXPECT_GT(PositionsSeen(false, 1500, &touches), 20u);
}

}  // namespace
