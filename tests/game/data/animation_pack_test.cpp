// Animation packs: what a pack defines, text taken literally, missing frames, and damaged packs that
// define nothing.
#include "game/battle/battle_world.h"
#include "support/scopes.h"

namespace battle_world {
namespace {

// Feeds pack XML to the GAnimatePacker singleton and checks both the records it keeps and the
// flipbooks that reach FlipbookStore. Load stores the text as a virtual asset and reads it back
// through loadAnimations, so the tests take the same way in as a real pack. The cells f1.png to
// f3.png must be registered before a load, because flipbooks are built from frames found by name
// at that time. One test also drives the SAX delegate by hand, and the last one, outside the
// fixture, loads the game's own pack.
class Pack : public World {
  protected:
    static GAnimatePacker* packer() { return GSingleton<GAnimatePacker>::Instance(); }
    void SetUp() override {
        World::SetUp();
        for (int i = 1; i <= 3; ++i) PutCell("f" + std::to_string(i) + ".png", 10, 10);
    }
    void Load(const std::string& xml) {
        gx::Assets::PutVirtual("Pack/test.xml", xml);
        packer()->loadAnimations("Pack/test.xml");
    }
};

TEST_F(Pack, AWellFormedPackRegistersItsAnimationsAsWritten) {
    Load(R"(<?xml version="1.0" encoding="UTF-8"?>
<pack version="2">
  <name>before any animation</name><spriteFrame>f1.png</spriteFrame>
  <animation id="7">
    <name>spin</name><delay> 0.25s</delay><flipX>true</flipX><flipY>true </flipY>
    <spriteFrame>f1.png</spriteFrame><spriteFrame>f2.png</spriteFrame><spriteFrame> f3.png</spriteFrame>
    <extra><spriteFrame>f3.png</spriteFrame>ignored text</extra>
  </animation>
  <animation><name>spin</name><delay>0.1</delay><spriteFrame>f2.png</spriteFrame></animation>
  <animation><name>still</name><delay>0.5</delay></animation>
  <animation><name>lost</name><spriteFrame>nope.png</spriteFrame></animation>
</pack>)");
    // The later record of a name wins.
    const GAnimate* spin = packer()->GetRecord("spin");
    ASSERT_NE(spin, nullptr);
    EXPECT_FLOAT_EQ(spin->delay, 0.1f);
    // The later record replaces the earlier one whole: only f2.png remains, and no frames of the
    // first "spin" are added to it.
    ASSERT_EQ(spin->spriteFrames.size(), 1u);
    gx::Flipbook* book = gx::FlipbookStore::Find("spin");
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->Count(), 1u);
    gx::Ptr<gx::Tween> anim(packer()->getAnimate("spin"));
    ASSERT_TRUE(anim);
    // One frame at a delay of 0.1 lasts 0.1 seconds.
    EXPECT_NEAR(anim->Seconds(), 0.1, 1e-6);

    // A record with no frames is an empty animation; one whose every frame is missing is not registered.
    ASSERT_NE(gx::FlipbookStore::Find("still"), nullptr);
    EXPECT_EQ(gx::FlipbookStore::Find("still")->Count(), 0u);
    // The record is kept although no flipbook came of it, so a record alone does not mean that
    // getAnimate returns something.
    EXPECT_NE(packer()->GetRecord("lost"), nullptr);
    EXPECT_EQ(packer()->getAnimate("lost"), nullptr);
    EXPECT_EQ(packer()->getSequence("nothing"), nullptr);
    EXPECT_TRUE(rig->Logged("no frame [nope.png]"));
}

TEST_F(Pack, TextIsTakenLiterallyAndSplitTextIsOneValue) {
    Load(R"(<p><animation><name>a</name><delay>  0.2x</delay><flipX>true</flipX><flipY>true </flipY>)"
         R"(<spriteFrame>f1.png</spriteFrame><spriteFrame> f2.png</spriteFrame></animation></p>)");
    const GAnimate* a = packer()->GetRecord("a");
    ASSERT_NE(a, nullptr);
    EXPECT_FLOAT_EQ(a->delay, 0.2f);  // leading blanks skipped, reading stops at "x"
    EXPECT_TRUE(a->flipX);
    EXPECT_FALSE(a->flipY);                                // "true " is not "true"
    // The blank before a frame name is kept and makes it a different name, unlike the blanks
    // before a delay, which are skipped.
    EXPECT_EQ(gx::FlipbookStore::Find("a")->Count(), 1u);  // " f2.png" names no frame
    gx::Ptr<gx::Tween> seq(packer()->getSequence("a"));
    ASSERT_TRUE(seq);
    EXPECT_NEAR(seq->Seconds(), 0.2, 1e-6);

    // A parser that hands over one element's text in pieces still makes one frame of it.
    GAnimateSaxDelegator d;
    // The calls a parser would make, in order. Text has to be gathered until the element ends:
    // "f1" and ".png" arrive separately and must become one name.
    d.startElement("animation");
    d.startElement("spriteFrame");
    d.textHandler("f1", 2);
    d.textHandler(".png", 4);
    d.endElement("spriteFrame");
    // Line breaks between elements are reported as text too; they must neither add a frame nor
    // extend the last one.
    d.textHandler("\n  ", 3);
    d.endElement("animation");
    ASSERT_EQ(d.animates.size(), 1u);
    ASSERT_EQ(d.animates[0].spriteFrames.size(), 1u);
    EXPECT_EQ(d.animates[0].spriteFrames[0], "f1.png");
}

TEST_F(Pack, ADamagedPackDefinesNothingAndNeverCrashes) {
    // Several of these name the animation x before the damage comes, and in the one with a second
    // root element x is even complete. Nothing may therefore be registered until the whole
    // document has been read without error. The explicit length 38 keeps the text behind the zero
    // byte, which would otherwise end the string there.
    const std::vector<std::string> packs = {
        "",
        "<animation><name>x</name><spriteFrame>f1.png</spriteFrame>",  // never closed
        "<animation><name>x</name></wrong><spriteFrame>f1.png</spriteFrame></animation>",
        std::string("<animation>\0<name>x</name></animation>", 38),
        "\xff\xfe<\x01\x02garbage",
        "<?xml "
        "version=\"1.0\"?><a><animation><name>x</name><spriteFrame>f1.png</spriteFrame></animation></a><b/>",
        std::string(200000, '<'),
    };
    for (size_t i = 0; i < packs.size(); ++i) {
        Load(packs[i]);
        // The cell f1.png exists, so a missing frame cannot be the reason why x is absent.
        EXPECT_EQ(gx::FlipbookStore::Find("x"), nullptr) << i;
        EXPECT_TRUE(packer()->GetAnimations().empty()) << i;
    }
    packer()->loadAnimations("Pack/missing.xml");
    EXPECT_TRUE(rig->Logged("GAnimatePacker::loadAnimations cannot find Pack/missing.xml"));
    // No pack has defined any animation at this point, so a pickup's lookup gives null, as do the
    // indexes 5 and -1.
    EXPECT_EQ(items()->GetPropAniByIndex(DROP_GEM_1), nullptr);  // callers cope with null
    EXPECT_EQ(items()->GetPropAniByIndex(5), nullptr);
    EXPECT_EQ(items()->GetPropAniByIndex(-1), nullptr);
}

TEST(PackContent, TheGamesPackDefinesTheFivePickups) {
    if (!gx::Assets::Exists(std::string(SKYBOLT_ASSETS) + "/Prop/Prop.xml"))
        GTEST_SKIP() << "no generated content";
    // Locals are destroyed in reverse order: the singletons go first, then the rig, and the stores
    // scope last.
    test_support::EngineStoresScope stores;
    gx::RigOptions opts;
    opts.assetRoot = SKYBOLT_ASSETS;
    gx::TestRig rig(opts);
    test_support::SingletonsScope singletons;
    GSingleton<GAnimatePacker>::Instance()->loadAnimations("Prop/Prop.xml");
    // Walks the pickup types by number from the first to the last, so each value between them
    // needs an animation in the pack.
    for (int t = DROP_GEM_1; t <= DROP_BULLET_UP; ++t) {
        gx::Flipbook* book = gx::FlipbookStore::Find(GItemManager::PropAniName(t));
        ASSERT_NE(book, nullptr) << t;
        // Finding the flipbook is not enough, since a record without frames is registered as an
        // empty one.
        EXPECT_GT(book->Count(), 0u) << t;
    }
}

}  // namespace
}  // namespace battle_world
