// The missions and achievements pop-ups on the real cover with the generated content: what each row
// shows, collecting, refreshing, the reminder marks, lazy rows while scrolling, reopening.
#include <cstdlib>
#include <string>
#include <vector>

#include "Layer/GAchElementLayer.h"
#include "Layer/GAchievementLayer.h"
#include "Layer/GCoverLayer.h"
#include "Layer/GMissionLayer.h"
#include "Layer/GWinLayer.h"
#include "Manager/GObjManager.h"
#include "game/screens/progress_world.h"
#include "support/assets_scope.h"
#include "game/screens/screen_overlap.h"

namespace {

class MissionScreens : public progress_world::Fixture {
  protected:
    void SetUp() override {
        progress_world::Fixture::SetUp();
        if (!rig) return;
        savedCover = GSceneManager::GetLayerFactory(eSceneTagCover);
        Save()->AddGuideByIndex(eGuideIndexAll);
        // The daily login pop-up would cover these screens on a fresh save; it has its own tests.
        Save()->conRewardTime = Common::GetCurTimeBySecond();
    }
    void TearDown() override {
        if (!rig) return;
        progress_world::Fixture::TearDown();
        GSceneManager::RegisterLayer(eSceneTagCover, savedCover);
    }
    // The cover after load steps 2, 0 and 3 (sheets, tables with the progress lists, planes).
    GCoverLayer* OpenCover() {
        GSceneManager::RegisterLayer(eSceneTagCover, savedCover);
        GGameManager* g = GSingleton<GGameManager>::Instance();
        for (int step : {eLoadStepCommon, eLoadStepTables, eLoadStepPlanes, eLoadStepSceneAnimations})
            g->Game_Init(step);
        GSingleton<GSceneManager>::Instance()->Change_Scene(eSceneTagCover, eChangeSceneEffectNone);
        rig->Step(2);
        auto* cover = dynamic_cast<GCoverLayer*>(GSingleton<GSceneManager>::Instance()->Get_CurMainLayer());
        // The reminder marks appear once the opening animation has run.
        for (int i = 0; cover && i < 600 && Dots(cover).size() < 3; ++i) rig->Step();
        return cover;
    }
    template <class T>
    T* Popup(GCoverLayer* cover) const {
        return cover ? dynamic_cast<T*>(cover->KidByTag(T::kTag)) : nullptr;
    }
    // The cover's reminder dots, in the order achievement, upgrade, mission.
    static std::vector<gx::Visual*> Dots(GCoverLayer* cover) {
        std::vector<gx::Visual*> dots;
        for (gx::Visual* k : cover->Kids())
            if (k->Z() == 100 && dynamic_cast<gx::Picture*>(k)) dots.push_back(k);
        return dots;
    }
    static int Number(gx::DigitLabel* d) { return d ? std::atoi(d->Text().c_str()) : -1; }
    // Puts missions with these ids into the five slots, as the saved slots of a day.
    void OfferMissions(const std::vector<int>& ids) {
        for (int k = 0; k < 5; ++k)
            Save()->SetDailyMissionScted(k < static_cast<int>(ids.size()) ? ids[k] : 0, k);
        Mis()->InitDailyMissionScted();
    }
    // Drags the finger over the list from `from` by `dy`, in a few moves.
    void Drag(gx::Pt from, float dy) {
        rig->Down(from);
        rig->Step();
        for (int i = 1; i <= 4; ++i) {
            rig->Move(from + gx::Pt(0, dy * i / 4));
            rig->Step();
        }
        rig->Up(from + gx::Pt(0, dy));
        rig->Step();
    }

    GSceneManager::LayerFactory savedCover = nullptr;
};

const sMissionData* FirstOfType(int type) {
    for (const sMissionData& m : GSingleton<GMissionManager>::Instance()->Table())
        if (m.type == type) return &m;
    return nullptr;
}

TEST_F(MissionScreens, MissionsShowTheDayCollectAndRefresh) {
    GCoverLayer* cover = OpenCover();
    ASSERT_NE(cover, nullptr);
    const sMissionData* kills = FirstOfType(3);     // destroy P1 enemies
    const sMissionData* bombs = FirstOfType(7);     // use P1 bombs
    const sMissionData* endless = FirstOfType(14);  // endless runs
    ASSERT_TRUE(kills && bombs && endless);
    OfferMissions({kills->id, bombs->id, endless->id});
    Save()->AddDailyMissionRecord(SAT_DESTROY_ENEMY, kills->param1 + 50);  // beyond its target
    std::vector<gx::Visual*> dots = Dots(cover);
    ASSERT_EQ(dots.size(), 3u);
    EXPECT_TRUE(dots[2]->Shown());  // a mission to collect

    ASSERT_TRUE(rig->TapControl("layer_cover/top/mission"));
    rig->Step(2);
    GMissionLayer* m = Popup<GMissionLayer>(cover);
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->Shown());
    // Row 0: finished, collectable; the progress shows the target twice.
    EXPECT_EQ(m->GetTextLabel(0)->Text(), Common::a2u(kills->text));
    char expect[32];
    std::snprintf(expect, sizeof expect, "(%d/%d)", kills->param1, kills->param1);
    EXPECT_EQ(m->GetProgressLabel(0)->Text(), expect);
    const sRewardData* reward = Mis()->GetMisAndRwdDataByIndex(0)->reward;
    ASSERT_NE(reward, nullptr);
    ASSERT_EQ(reward->type1, REWARD_GEM);
    EXPECT_EQ(Number(m->GetRewardNumLabel(0)), reward->num1);
    EXPECT_EQ(m->GetRewardIcon(0)->CellName(), "Com5_gem02.png");
    EXPECT_TRUE(m->GetButton(0, true)->Shown());
    EXPECT_FALSE(m->GetButton(0, false)->Shown());
    // Row 1: in progress, can be refreshed.
    std::snprintf(expect, sizeof expect, "(0/%d)", bombs->param1);
    EXPECT_EQ(m->GetProgressLabel(1)->Text(), expect);
    EXPECT_FALSE(m->GetButton(1, true)->Shown());
    EXPECT_TRUE(m->GetButton(1, false)->Shown());
    EXPECT_TRUE(m->GetButton(1, false)->Touchable());
    // Rows 3 and 4 are empty: logged, nothing to press.
    EXPECT_TRUE(rig->Logged(Common::a2u("GMissionLayer::UpdataTextLabelByIndex \xb4\xed\xce\xf3\xa3\xac") +
                            "index = [3]"));
    EXPECT_FALSE(m->GetButton(4, true)->Shown());
    EXPECT_FALSE(m->GetButton(4, false)->Shown());
    EXPECT_EQ(Number(m->GetRefreshesLabel()), GPlayerLimit::Get().missionRefreshDailyLimit);

    // Collect row 0 by touch.
    ASSERT_TRUE(rig->TapControl("layer_mission/middle/mission01/get"));
    rig->Step();
    EXPECT_EQ(Gems(), reward->num1);
    EXPECT_EQ(Number(m->GetGemLabel()), reward->num1);
    EXPECT_TRUE(m->GetReceivedMark(0)->Shown());
    EXPECT_FALSE(m->GetButton(0, true)->Shown());
    EXPECT_FALSE(dots[2]->Shown());
    EXPECT_EQ(rig->Audio().Calls().back().rfind("PlayCue", 0), 0u);  // the button sound

    // Refresh row 1: refused with 4999 gems, done with 5000.
    SetGems(4999);
    ASSERT_TRUE(rig->TapControl("layer_mission/middle/mission02/refresh"));
    rig->Step();
    EXPECT_EQ(Gems(), 4999);
    EXPECT_EQ(Mis()->GetMisAndRwdDataByIndex(1)->mission, bombs);
    std::vector<GPromptText*> said;
    screen_overlap::CollectTexts(m, said);
    ASSERT_EQ(said.size(), 1u) << "the refusal is said";
    EXPECT_EQ(said[0]->Text(), "宝石不足");
    const auto inTheWay = screen_overlap::WatchTexts(*rig, 40, m, [&] { return m; });
    EXPECT_TRUE(inTheWay.empty()) << screen_overlap::Lines(inTheWay);
    SetGems(5000);
    ASSERT_TRUE(rig->TapControl("layer_mission/middle/mission02/refresh"));
    rig->Step();
    EXPECT_EQ(Gems(), 0);
    EXPECT_EQ(Number(m->GetGemLabel()), 0);
    const sMissionData* fresh = Mis()->GetMisAndRwdDataByIndex(1)->mission;
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, bombs);
    EXPECT_NE(fresh->id, kills->id);
    EXPECT_NE(fresh->id, endless->id);
    EXPECT_EQ(m->GetTextLabel(1)->Text(), Common::a2u(fresh->text));
    EXPECT_EQ(Number(m->GetRefreshesLabel()), GPlayerLimit::Get().missionRefreshDailyLimit - 1);

    // The back key closes only the pop-up; the button opens the same one again.
    rig->Back();
    rig->Step();
    EXPECT_FALSE(m->Shown());
    EXPECT_FALSE(m->GetButton(2, false)->Touchable());
    EXPECT_EQ(GSingleton<GSceneManager>::Instance()->Get_CurMainLayer(), cover);
    ASSERT_TRUE(rig->TapControl("layer_cover/top/mission"));
    rig->Step();
    EXPECT_EQ(Popup<GMissionLayer>(cover), m);
    EXPECT_TRUE(m->Shown());
    EXPECT_TRUE(m->GetReceivedMark(0)->Shown());
    ASSERT_TRUE(rig->TapControl("layer_mission/return"));
    rig->Step();
    EXPECT_FALSE(m->Shown());
}

TEST_F(MissionScreens, AchievementsBuildTenRowsAtATimeAndCollect) {
    GCoverLayer* cover = OpenCover();
    ASSERT_NE(cover, nullptr);
    ASSERT_EQ(Dots(cover).size(), 3u);
    EXPECT_FALSE(Dots(cover)[0]->Shown());
    Save()->AddPsChPtsEvaNum(1, 2);                // "clear stage 1"
    Save()->AddAchRecord(SAT_DESTROY_ENEMY, 150);  // beyond "destroy 100"
    EXPECT_TRUE(Dots(cover)[0]->Shown());          // announced on the cover: its mark shows
    const int total = static_cast<int>(Ach()->GetAchDataList().size());
    ASSERT_GT(total, 30);

    ASSERT_TRUE(rig->TapControl("layer_cover/top/achievement"));
    rig->Step(2);
    GAchievementLayer* a = Popup<GAchievementLayer>(cover);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetAchievementCount(), total);
    ASSERT_EQ(a->GetRows().size(), 10u);
    EXPECT_EQ(a->GetRowsCreated(), 10);
    gx::Scroller* list = a->GetList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->InnerSize().h, (total - 6) * 120 + list->Size().h + 40);
    // Rows in key order, 120 apart from the top; the first fills the top of the view.
    for (int i = 0; i < 10; ++i) {
        GAchElementLayer* row = a->GetRows()[i];
        EXPECT_EQ(row->GetEntry()->id % 10000, i + 1);
        if (i > 0) {
            EXPECT_FLOAT_EQ(a->GetRows()[i - 1]->Pos().y - row->Pos().y, 120);
        }
    }
    gx::Box top = a->GetRows()[0]->GetCollectButton()->WorldBox();
    gx::Box view = list->WorldBox();
    EXPECT_GE(top.y, view.y + view.h - 120);
    EXPECT_LT(top.y + top.h, view.y + view.h);

    // Row 1 (clear stage 1): reached; row 2 (clear stage 5): grey, in progress.
    GAchElementLayer* first = a->GetRows()[0];
    EXPECT_EQ(first->GetState(), 1);
    EXPECT_TRUE(first->GetCollectButton()->Shown());
    EXPECT_FALSE(first->GetProgressLabel()->Shown());
    EXPECT_EQ(first->GetIcon()->CellName(), "ly_achievement_image01.png");
    EXPECT_EQ(first->GetTextLabel()->Text(), Common::a2u(first->GetEntry()->achievement->text));
    GAchElementLayer* second = a->GetRows()[1];
    EXPECT_EQ(second->GetState(), 0);
    EXPECT_FALSE(second->GetCollectButton()->Shown());
    EXPECT_TRUE(second->GetProgressLabel()->Shown());
    EXPECT_EQ(second->GetProgressLabel()->Text(), "(0/1)");
    EXPECT_EQ(second->GetIcon()->CellName(), "ly_achievement_image01_02.png");
    EXPECT_EQ(second->GetRewardIcon()->CellName(), "Com5_gem02.png");

    // Collect row 1 by touch: its gems, the received mark, the balance; a second tap does nothing.
    const int reward = first->GetEntry()->reward->num1;
    gx::Control* receive = first->GetCollectButton();
    const gx::Pt at = receive->WorldPos();
    rig->Tap(at);
    rig->Step();
    EXPECT_EQ(Gems(), reward);
    EXPECT_EQ(first->GetState(), 2);
    EXPECT_TRUE(first->GetReceivedMark()->Shown());
    EXPECT_FALSE(receive->Shown());
    EXPECT_EQ(first->GetIcon()->CellName(), "ly_achievement_image01.png");
    EXPECT_EQ(Number(a->GetGemLabel()), reward);
    rig->Tap(at);
    rig->Step();
    EXPECT_EQ(Gems(), reward);

    // Scrolling down builds the rest, ten at a time.
    const gx::Pt inList = list->WorldPos() + gx::Pt(20, 300);
    Drag(inList, 40);
    EXPECT_EQ(a->GetRowsCreated(), 20);
    int guard = 0;
    while (a->GetRowsCreated() < total && guard++ < 40) Drag(inList, 300);
    EXPECT_EQ(a->GetRowsCreated(), total);
    EXPECT_EQ(static_cast<int>(a->GetRows().size()), total);
    // The destroy-100 achievement shows its target twice once passed.
    bool seen = false;
    for (GAchElementLayer* row : a->GetRows()) {
        const sAchievementData* r = row->GetEntry()->achievement;
        if (r->type == 3 && r->param1 == 100) {
            EXPECT_EQ(row->GetProgressLabel()->Text(), "(100/100)");
            EXPECT_EQ(row->GetState(), 1);
            seen = true;
        }
    }
    EXPECT_TRUE(seen);

    // Closing makes every collect button untouchable; reopening shows the top again.
    ASSERT_TRUE(rig->TapControl("layer_achievement/return"));
    rig->Step();
    EXPECT_FALSE(a->Shown());
    for (GAchElementLayer* row : a->GetRows()) EXPECT_FALSE(row->GetCollectButton()->Touchable());
    ASSERT_TRUE(rig->TapControl("layer_cover/top/achievement"));
    rig->Step();
    EXPECT_EQ(Popup<GAchievementLayer>(cover), a);
    EXPECT_EQ(list->InnerPos().y, list->Size().h - list->InnerSize().h);
    EXPECT_EQ(a->GetRowsCreated(), total);  // rows persist between openings
}

TEST_F(MissionScreens, RowsOutsideTheNineCategoriesKeepTheirIconAndAShortListStillOpens) {
    gx::Assets::PutVirtual("Config/Achievement_data.csv",
                           "INT,INT,STRING,INT,INT,INT,INT,STRING\n"
                           "id,type,icon,param1,param2,param3,rewardId,text\n"
                           "30001,3,a.png,10,0,0,1,kills\n"
                           "2,3,b.png,10,0,0,1,no category\n"
                           "990003,3,c.png,10,0,0,42,category 99 and no reward row\n");
    gx::Assets::PutVirtual(
        "Config/Reward_data.csv",
        "INT,INT,INT,INT,INT,INT,INT\nid,type1,num1,type2,num2,type3,num3\n1,5,3,0,0,0,0\n");
    GSingleton<GGameManager>::Instance()->Game_Init(eLoadStepCommon);
    LoadTables();
    progress_world::HostScreen* host = ShowHost();
    GAchievementLayer* a = GAchievementLayer::create();
    a->SetParentLayer(host);
    host->Attach(a, 1000);
    rig->Step();
    ASSERT_EQ(a->GetRows().size(), 3u);
    EXPECT_EQ(a->GetRows()[0]->GetIcon()->CellName(), "ly_achievement_image03_02.png");
    EXPECT_EQ(a->GetRows()[1]->GetIcon()->CellName(), "layer_achievement0_achicon.png");
    EXPECT_EQ(a->GetRows()[2]->GetIcon()->CellName(), "layer_achievement0_achicon.png");
    EXPECT_EQ(a->GetRows()[0]->GetRewardIcon()->CellName(), "Com5_energy02.png");
    EXPECT_TRUE(rig->Logged("GAchElementLayer::InitProgressLabel() error reward data is NULL"));
    // Three rows: the container is shorter than the view, the first row still at the top.
    gx::Scroller* list = a->GetList();
    EXPECT_EQ(list->InnerSize().h, (3 - 6) * 120 + list->Size().h + 40);
    EXPECT_FLOAT_EQ(a->GetRows()[0]->Pos().y + a->GetRows()[0]->RowSize().h / 2, 670);
    // Reaching them: the first two turn claimable with their normal icon.
    Save()->AddAchRecord(SAT_DESTROY_ENEMY, 10);
    a->UpdataAllElements();
    EXPECT_EQ(a->GetRows()[0]->GetIcon()->CellName(), "ly_achievement_image03.png");
    EXPECT_EQ(a->GetRows()[1]->GetState(), 1);
    EXPECT_TRUE(a->GetRows()[2]->GetCollectButton()->Shown());
    rig->Tap(a->GetRows()[2]->GetCollectButton()->WorldPos());  // no reward row: nothing to collect
    rig->Step();
    EXPECT_EQ(a->GetRows()[2]->GetState(), 1);
    EXPECT_EQ(Save()->GetPropNum(ITEM_NUM_ENERGY), 5);
}

TEST_F(MissionScreens, AClearedStageOnTheResultsScreenMovesMissionsAndAchievements) {
    GGameManager* g = GSingleton<GGameManager>::Instance();
    for (int step : {eLoadStepCommon, eLoadStepTables, eLoadStepPlanes, eLoadStepSceneAnimations})
        g->Game_Init(step);
    const sMissionData* twice = nullptr;
    for (const sMissionData& m : Mis()->Table())
        if (m.type == 2 && m.param1 == 1) twice = &m;
    const sMissionData* kills = FirstOfType(3);
    ASSERT_TRUE(twice && kills);
    OfferMissions({twice->id, kills->id});
    sAchAndRewardData* first = Ach()->GetAchDataByKey(1);  // "clear stage 1"
    ASSERT_EQ(first->state, 0);

    // Stage 1 cleared with 7 enemies destroyed; the results screen records it.
    g->Set_GameMode(eGameModeNormal);
    g->Set_SctCheckPointsIndex(100001);
    g->Set_SelectPlane(1);
    GObjManager* objs = GSingleton<GObjManager>::Instance();
    objs->AddEnemyScore(40000);
    for (int i = 0; i < 7; ++i) objs->AddDestoryEnemyCnt();
    GSingleton<GSceneManager>::Instance()->Change_Scene(eSceneTagWin, eChangeSceneEffectNone);
    rig->Step(2);
    ASSERT_NE(dynamic_cast<GWinLayer*>(GSingleton<GSceneManager>::Instance()->Get_CurMainLayer()), nullptr);
    EXPECT_EQ(first->state, 1);
    EXPECT_TRUE(Save()->BePromptedAchievement(first->id));
    EXPECT_EQ(Mis()->GetLeftNumByData(twice), 1);
    EXPECT_EQ(Mis()->GetMisAndRwdDataByIndex(0)->state, 0);
    EXPECT_EQ(Mis()->GetLeftNumByData(kills), 7);
    EXPECT_EQ(BannerShowing(), eGamePromptAchievement);
    // Recorded and flushed: the store holds the grade cell and the kills already.
    EXPECT_NE(rig->Store().GetText("mis_psChkPitEvaNum"), "");
    EXPECT_EQ(rig->Store().GetInt("mis_desEnemyNum"), 7);
    EXPECT_EQ(rig->Store().GetText("ach_prompted"), std::to_string(first->id) + ",");
}

}  // namespace
