// The reward counters: one step per tap, the prize at the maximum, the gem steps with their bonus,
// the planes unlocking together, the upgrade prize capped at level 6, the stamina and revive prizes,
// the daily limits, and the saved progress.
#include "game/screens/battle_screens_world.h"

namespace battle_screens {
namespace {

// Taps the reward counters through GVideoManager and checks what each step or full counter gives.
// A tap passes the current screen and a counter index to StartOnlineVideo; the manager advances
// the progress, grants the prize at the maximum and updates the save, which the tests read back.
// Most prize counters restart at 0, but the plane counters keep growing and move together. Gem
// steps, stamina prizes and wipe-ups also have a daily limit, after which a tap changes nothing.
class Counters : public Content {
  protected:
    void SetUp() override {
        Content::SetUp();
        // A skip inside the base SetUp only returns from that function, so without this check the
        // set-up would go on and open a screen.
        if (IsSkipped()) return;
        OpenScreen(eSceneTagLogo);
        screen = CurrentScreen();
        ASSERT_NE(screen, nullptr);
        video = GSingleton<GVideoManager>::Instance();
    }
    // Uses the stored screen pointer, which must be fetched again whenever a prize may have
    // changed the screen.
    void Tap(int counter, int times = 1) {
        for (int i = 0; i < times; ++i) video->StartOnlineVideo(screen, counter);
    }
    GBaseLayer* screen = nullptr;
    GVideoManager* video = nullptr;
};

TEST_F(Counters, TenGemStepsGiveFifteenThousandAndTheEleventhIsRefused) {
    SetStock(ITEM_NUM_GEM, 0);
    // Each step pays 1000 at once, so nine give 9000 before the counter is full.
    Tap(VIDEO_GEM, 9);
    EXPECT_EQ(Stock(ITEM_NUM_GEM), 9000);
    EXPECT_EQ(video->GetCurNumByIndex(VIDEO_GEM), 9);
    // The tenth step pays its own 1000 plus the bonus of 5000: 9000 + 6000 = 15000. The message
    // names the 6000 as one sum.
    Tap(VIDEO_GEM);
    EXPECT_EQ(Stock(ITEM_NUM_GEM), 15000) << "the tenth step adds 5000";
    EXPECT_EQ(SavedStock(ITEM_NUM_GEM), 15000);
    EXPECT_EQ(video->GetCurNumByIndex(VIDEO_GEM), 0);
    EXPECT_EQ(save->videoGemTimes, 10);
    EXPECT_EQ(rig->Store().GetInt("videoGemTms"), 10);
    EXPECT_FALSE(video->CanAddGemByVideo());
    // The counter restarted at 0, so it is the ten steps already counted for the day that refuse
    // this tap, and no index stays pending.
    Tap(VIDEO_GEM);
    EXPECT_EQ(Stock(ITEM_NUM_GEM), 15000);
    EXPECT_EQ(video->GetPendingIndex(), -1);
    EXPECT_TRUE(Showed(kWatched));
    EXPECT_TRUE(Showed("\xbb\xf1\xb5\xc3\xb1\xa6\xca\xafX6000"));  // 获得宝石X6000
}

TEST_F(Counters, PlaneCountersAdvanceTogetherAndSkipAPlaneAlreadyOpen) {
    game->Set_GameMode(eGameModeNormal);
    // Value 2 is bit 1, and plane n uses bit n - 2, so this is plane 3.
    save->SavePlanePayInfo(2);  // plane 3 was bought with gems
    Tap(VIDEO_PLANE_3, 19);
    EXPECT_FALSE(save->OpenPlane(2));
    // The taps went to the plane 3 counter, yet its two neighbours show the same 19.
    EXPECT_EQ(video->GetCurNumByIndex(VIDEO_PLANE_2), 19);
    EXPECT_EQ(video->GetCurNumByIndex(VIDEO_PLANE_4), 19);
    // Any of the three counters can make the deciding step; this one goes through plane 4 and
    // still unlocks plane 2.
    Tap(VIDEO_PLANE_4);
    EXPECT_TRUE(save->OpenPlane(2)) << "the 20th step unlocks plane 2";
    EXPECT_EQ(rig->Store().GetInt("videoNumPlane02"), 20);
    rig->Step(2);
    // The unlock can replace the screen, so the old pointer must not be used for further taps.
    screen = CurrentScreen();
    if (!screen) {  // the mode's screen may not exist in this build: go on from the start screen
        OpenScreen(eSceneTagLogo);
        screen = CurrentScreen();
    }
    const int payBefore = save->GetPlanePayInfo();
    // Takes the shared count from 20 to 40, the step for plane 3. It is already open, so nothing
    // changes, and plane 4 is not given early.
    Tap(VIDEO_PLANE_2, 20);
    EXPECT_EQ(save->GetPlanePayInfo(), payBefore) << "plane 3 is skipped at 40";
    EXPECT_FALSE(save->OpenPlane(4));
    // Brings the count to 59, one short of the step for plane 4.
    Tap(VIDEO_PLANE_2, 19);
    EXPECT_FALSE(save->OpenPlane(4));
    Tap(VIDEO_PLANE_2);
    EXPECT_TRUE(save->OpenPlane(4)) << "the 60th step unlocks plane 4";
    EXPECT_EQ(video->GetCurNumByIndex(VIDEO_PLANE_2), 60) << "plane counters never restart";
}

TEST_F(Counters, UpgradeCountersRaiseALineUpToLevelSixOnly) {
    GStrongManager* strong = GSingleton<GStrongManager>::Instance();
    // Starts one level below the cap, so the first tap may still raise the line and the second may
    // not.
    for (int i = 0; i < 5; ++i) strong->LevelUpStrongLvByIndex(STRONG_BLAST);
    ASSERT_EQ(strong->GetLvByStrongLv(STRONG_BLAST), 5);
    Tap(VIDEO_BLAST);
    EXPECT_EQ(strong->GetLvByStrongLv(STRONG_BLAST), 6);
    EXPECT_EQ(save->GetStrongLv(STRONG_BLAST), 6);
    Tap(VIDEO_BLAST);
    EXPECT_EQ(strong->GetLvByStrongLv(STRONG_BLAST), 6) << "a counter cannot pass level 6";
    EXPECT_EQ(video->GetCurNumByIndex(VIDEO_BLAST), 0) << "the counter still restarts";
    // Each counter raises its own line.
    const int lines[] = {STRONG_ATK,    STRONG_ENERGY, STRONG_ERUPTION,  STRONG_BLAST,
                         STRONG_FRIEND, STRONG_GEM,    STRONG_PLANE_HELP};
    for (int i = VIDEO_ATK; i <= VIDEO_PLANE_HELP; ++i) {
        if (i == VIDEO_BLAST) continue;
        // Counter indexes and the table run in the same order, so the offset from VIDEO_ATK
        // selects the line. A new counter in between would need an entry at the same place.
        const int line = lines[i - VIDEO_ATK];
        const int before = strong->GetLvByStrongLv(line);
        Tap(i);
        EXPECT_EQ(strong->GetLvByStrongLv(line), before + 1) << i;
    }
}

TEST_F(Counters, StaminaPrizeOnTheFifthStepEvenAboveAHundredTwiceADay) {
    // Chosen so that the prize of 50 crosses 100: 90 becomes 140 and is not cut off.
    save->SetStrength(90, save->strengthNextTime);
    Tap(VIDEO_PROP_STRENGTH, 4);
    EXPECT_EQ(save->strengthValue, 90);
    Tap(VIDEO_PROP_STRENGTH);
    EXPECT_EQ(save->strengthValue, 140);
    EXPECT_EQ(save->videoStrengthTimes, 1);
    Tap(VIDEO_PROP_STRENGTH, 5);
    EXPECT_EQ(save->strengthValue, 190);
    EXPECT_FALSE(video->CanAddStrengthByVideo());
    // With both prizes used the steps themselves are refused, which is why the counter still reads
    // 0 and not 5.
    Tap(VIDEO_PROP_STRENGTH, 5);
    EXPECT_EQ(save->strengthValue, 190) << "the day's two stamina prizes are used";
    EXPECT_EQ(video->GetCurNumByIndex(VIDEO_PROP_STRENGTH), 0);
}

TEST_F(Counters, DayCountersAndPropCountersGrantTheirPrize) {
    SetStock(ITEM_NUM_LIFE, 0);
    SetStock(ITEM_NUM_BLAST, 0);
    Tap(VIDEO_PROP_LIFE, 2);
    EXPECT_EQ(Stock(ITEM_NUM_LIFE), 1);
    Tap(VIDEO_PROP_BLAST, 2);
    EXPECT_EQ(Stock(ITEM_NUM_BLAST), 5);
    // Two taps earn one wipe-up, so twelve give six, the day's limit; the two taps after that add
    // none.
    Tap(VIDEO_WIPE_UP, 12);
    EXPECT_EQ(save->videoWipeUpTimes, 6);
    EXPECT_FALSE(video->CanWipeUpByVideo());
    Tap(VIDEO_WIPE_UP, 2);
    EXPECT_EQ(save->videoWipeUpTimes, 6);
    Tap(VIDEO_REWARD, 2);
    EXPECT_EQ(save->videoRewardTimes, 1);
}

TEST_F(Counters, OutOfRangeIndexesAndStaleProgressAreSafe) {
    const int gems = Stock(ITEM_NUM_GEM);
    // Covers indexes below and above the valid range. They read as progress 0 of maximum 0 and
    // must not touch the gems.
    for (int bad : {-1, -100, 19, 1000}) {
        Tap(bad);
        video->AddNumValueByIndex(bad, 3);
        video->DoneVideoByIndex(bad);
        EXPECT_EQ(GVideoManager::GetMaxNumByIndex(bad), 0);
        EXPECT_EQ(video->GetCurNumByIndex(bad), 0);
    }
    video->StartOnlineVideo(nullptr, VIDEO_GEM);
    EXPECT_EQ(Stock(ITEM_NUM_GEM), gems);
    // A progress stored above the maximum restarts on the next step instead of growing.
    SetStock(ITEM_NUM_LIFE, 0);
    // This counter is full at 2 steps. From a stored 7 the next tap is past the maximum, so it
    // pays one life and restarts at 0.
    save->SetCurVideoNum(VIDEO_PROP_LIFE, 7, true);
    Tap(VIDEO_PROP_LIFE);
    EXPECT_EQ(video->GetCurNumByIndex(VIDEO_PROP_LIFE), 0);
    EXPECT_EQ(Stock(ITEM_NUM_LIFE), 1);
}

TEST_F(Counters, ReviveCounterRevivesThePlayerAndClosesTheDefeatPrompt) {
    GMainLayer* battle = StartBattle(100003);
    ASSERT_NE(battle, nullptr);
    GSelfPlane* player = battle->GetPlayer();
    player->Die();
    ASSERT_TRUE(PromptOpen());
    // The prompt is fetched anew for each tap and is still open for the third one, which fills the
    // counter, revives the player, closes the prompt and ends the pause.
    for (int i = 0; i < 3; ++i) video->StartOnlineVideo(Prompt(), VIDEO_PROP_RELIVE);
    EXPECT_FALSE(PromptOpen());
    EXPECT_FALSE(player->IsDead());
    EXPECT_FALSE(battle->IsPaused());
    EXPECT_EQ(save->videoReliveTimes, 1);
    EXPECT_EQ(Items()->GetUsedItemNum(ITEM_NUM_LIFE), 1) << "the revive counts one life as used";
}

}  // namespace
}  // namespace battle_screens
