// Touch routing: priorities, recency of attach and show, registration order, swallowing, claimed touches,
// the dispatcher switched off mid-touch; keys in registration order; screen pixels through the
// letterboxed picture.
#include <string>
#include <vector>

#include "core_fixture.h"

namespace {

using coretest::CoreTest;
using coretest::Frames;

std::vector<std::string> g_got;

// A layer that records what reaches it and claims downs when told to.
class Pad : public gx::InputNode {
  public:
    Pad(std::string n, bool claims) : name_(std::move(n)), claims_(claims) {}
    bool TouchDown(const gx::TouchPoint&) override {
        g_got.push_back(name_ + ".down");
        return claims_;
    }
    void TouchMove(const gx::TouchPoint& p) override {
        g_got.push_back(name_ + ".move" + std::to_string(static_cast<int>(p.now.x - p.prev.x)));
    }
    void TouchUp(const gx::TouchPoint& p) override {
        g_got.push_back(name_ + ".up" + std::to_string(static_cast<int>(p.now.x - p.start.x)));
    }
    void TouchAbort(const gx::TouchPoint&) override { g_got.push_back(name_ + ".abort"); }
    void OnBack() override { g_got.push_back(name_ + ".back"); }

  private:
    std::string name_;
    bool claims_;
};

struct PadSpec {
    const char* name;
    int priority;
    bool swallow;
    bool claims;
};

void Touch(int phase, float x, int id = 0) {
    gx::Runner::Get().QueueTouch(phase, id, {x, 0});
}

TEST_F(CoreTest, TouchOrderAndSwallowing) {
    struct Case {
        const char* name;
        std::vector<PadSpec> pads;  // attached (and registered) in this order
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"lower priority value first", {{"a", 1, true, true}, {"b", -1, true, true}}, {"b.down", "b.up0"}},
        {"equal priority: newest first", {{"a", 0, true, true}, {"b", 0, true, true}}, {"b.down", "b.up0"}},
        {"a refusal passes the touch on",
         {{"a", 0, true, true}, {"b", 0, true, false}},
         {"b.down", "a.down", "a.up0"}},
        {"without swallowing both claim and both get the rest",
         {{"a", 0, true, true}, {"b", 0, false, true}},
         {"b.down", "a.down", "b.up0", "a.up0"}},
        {"nobody claims: no up is delivered", {{"a", 0, true, false}}, {"a.down"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_got.clear();
        for (const auto& s : c.pads) {
            auto* p = gx::Make<Pad>(s.name, s.claims);
            p->EnableTouch(s.priority, s.swallow);
            stage->Attach(p);
        }
        Touch(0, 5);
        Touch(2, 5);
        Frames(1);
        EXPECT_EQ(g_got, c.expected);
        stage->DetachAll();
    }
}

TEST_F(CoreTest, ReshownPopupGoesFirstAtEqualPriority) {
    // The pop-up's layer was made and registered before the screen below; showing it again brings it
    // (through its ancestor) to the front.
    gx::Visual* popup = gx::Make<gx::Visual>();
    auto* popupUi = gx::Make<Pad>("popup", true);
    popupUi->EnableTouch();
    popup->Attach(popupUi);
    stage->Attach(popup, 1000);
    auto* screen = gx::Make<Pad>("screen", true);
    screen->EnableTouch();
    stage->Attach(screen);

    const std::vector<std::pair<std::function<void()>, std::string>> steps = {
        {[] {}, "screen.down"},
        {[&] {
             popup->SetShown(false);
             popup->SetShown(true);
         },
         "popup.down"},
        {[&] { screen->EnableTouch(); }, "screen.down"},  // registering again is the newest event too
        {[&] { popupUi->SetShown(false), popupUi->SetShown(true); }, "popup.down"},
    };
    for (const auto& [act, first] : steps) {
        SCOPED_TRACE(first);
        act();
        g_got.clear();
        Touch(0, 1);
        Touch(2, 1);
        Frames(1);
        ASSERT_FALSE(g_got.empty());
        EXPECT_EQ(g_got.front(), first);
    }
}

TEST_F(CoreTest, ClaimedTouchesFinishWhenTheDispatcherGoesOff) {
    auto* a = gx::Make<Pad>("a", true);
    a->EnableTouch();
    stage->Attach(a);
    gx::TouchRouter& router = gx::Runner::Get().Touches();
    g_got.clear();
    Touch(0, 10);
    Touch(1, 14);
    Frames(1);
    router.SetEnabled(false);
    Touch(1, 20);
    Touch(0, 50, 1);  // a second finger while off: dropped
    Touch(2, 50, 1);
    Touch(2, 25);
    Frames(1);
    EXPECT_EQ(g_got, (std::vector<std::string>{"a.down", "a.move4", "a.move6", "a.up15"}));
    router.SetEnabled(true);

    // A second finger is a separate touch; abort ends it like an up would.
    g_got.clear();
    Touch(0, 1, 0);
    Touch(0, 2, 1);
    Touch(3, 0, 1);
    Touch(2, 1, 0);
    Frames(1);
    EXPECT_EQ(g_got, (std::vector<std::string>{"a.down", "a.down", "a.abort", "a.up0"}));
}

TEST_F(CoreTest, HandlersLeavingTheStageMidTouch) {
    auto* a = gx::Make<Pad>("a", true);
    a->EnableTouch();
    stage->Attach(a);
    auto* b = gx::Make<Pad>("b", false);
    b->EnableTouch(0, false);
    stage->Attach(b);
    g_got.clear();
    Touch(0, 1);
    Frames(1);
    a->Detach();  // leaves the stage holding a claimed touch: the rest of it goes nowhere
    Touch(1, 2);
    Touch(2, 3);
    Frames(1);
    EXPECT_EQ(g_got, (std::vector<std::string>{"b.down", "a.down"}));
}

// The design area keeps its shape on every screen: scaled uniformly, centred inside the safe insets.
TEST_F(CoreTest, ThePictureFitsEveryScreenShapeUniformly) {
    struct Case {
        const char* name;
        gx::Extent frame;
        gx::Box insets;  // left, top, right, bottom
        gx::Box rect;
    };
    const Case cases[] = {
        {"the design shape fills the frame", {480, 800}, {0, 0, 0, 0}, {0, 0, 480, 800}},
        {"a tall phone: bands above and below", {1080, 2340}, {0, 0, 0, 0}, {0, 270, 1080, 1800}},
        {"a tablet: bands left and right", {1536, 2048}, {0, 0, 0, 0}, {153.6f, 0, 1228.8f, 2048}},
        {"a cutout at the top pushes the picture down", {1080, 2340}, {0, 300, 0, 0}, {0, 420, 1080, 1800}},
        {"insets larger than the frame are ignored", {480, 800}, {0, 900, 0, 0}, {0, 0, 480, 800}},
    };
    gx::Runner& run = gx::Runner::Get();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        run.SetFrameSize(c.frame);
        run.SetSafeInsets(c.insets.x, c.insets.y, c.insets.w, c.insets.h);
        gx::Box r = run.PictureRect();
        EXPECT_NEAR(r.x, c.rect.x, 0.01);
        EXPECT_NEAR(r.y, c.rect.y, 0.01);
        EXPECT_NEAR(r.w, c.rect.w, 0.01);
        EXPECT_NEAR(r.h, c.rect.h, 0.01);
        EXPECT_NEAR(r.w / r.h, 480.0 / 800.0, 1e-4);  // never stretched
        // The picture's corners are the design area's corners (design y up, pixels y down).
        gx::Pt tl = run.PixelToDesign({r.x, r.y}), br = run.PixelToDesign({r.x + r.w, r.y + r.h});
        EXPECT_NEAR(tl.x, 0, 0.01);
        EXPECT_NEAR(tl.y, 800, 0.01);
        EXPECT_NEAR(br.x, 480, 0.01);
        EXPECT_NEAR(br.y, 0, 0.01);
    }
}

// Pixels reach the game through the same transform; a touch that goes down in a margin goes nowhere,
// with its moves and its lift, while another finger inside the picture carries on.
TEST_F(CoreTest, TouchesInTheMarginsGoNowhere) {
    auto* pad = gx::Make<Pad>("p", true);
    pad->EnableTouch();
    stage->Attach(pad);
    gx::Runner& run = gx::Runner::Get();
    run.SetFrameSize({1080, 2340});  // picture rows 270 ... 2070, 2.25 pixels a point
    g_got.clear();
    run.QueuePixelTouch(0, 0, {540, 100});   // in the top band
    run.QueuePixelTouch(1, 0, {540, 1000});  // dragged into the picture: still nowhere
    run.QueuePixelTouch(2, 0, {540, 1000});
    run.QueuePixelTouch(0, 1, {540, 1170});  // inside: design (240, 400)
    run.QueuePixelTouch(1, 1, {562.5f, 1170});
    run.QueuePixelTouch(2, 1, {585, 1170});
    Frames(1);
    EXPECT_EQ(g_got, (std::vector<std::string>{"p.down", "p.move10", "p.up20"}));
    g_got.clear();
    run.QueuePixelTouch(0, 0, {540, 1170});  // the same finger, now inside
    run.QueuePixelTouch(2, 0, {540, 1170});
    Frames(1);
    EXPECT_EQ(g_got, (std::vector<std::string>{"p.down", "p.up0"}));
}

TEST_F(CoreTest, KeysGoInRegistrationOrderWhileTheDispatcherIsOff) {
    auto* a = gx::Make<Pad>("a", false);
    auto* b = gx::Make<Pad>("b", false);
    auto* hidden = gx::Make<Pad>("c", false);
    a->EnableKeys(true);
    b->EnableKeys(true);
    stage->Attach(a);
    stage->Attach(b);
    stage->Attach(hidden);  // keys not enabled
    gx::Runner::Get().Touches().SetEnabled(false);
    g_got.clear();
    gx::Runner::Get().QueueKey(gx::Key::Back);
    gx::Runner::Get().QueueKey(gx::Key::Menu);
    Frames(1);
    EXPECT_EQ(g_got, (std::vector<std::string>{"a.back", "b.back"}));
    a->Detach();
    g_got.clear();
    gx::Runner::Get().QueueKey(gx::Key::Back);
    Frames(1);
    EXPECT_EQ(g_got, (std::vector<std::string>{"b.back"}));
}

}  // namespace
