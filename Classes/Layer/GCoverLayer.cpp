/*
 * Builds the main menu, runs its intro and drives a plane that fires live in the middle of the
 * screen. Entering the stage loads the scene, then starts the preview and the music; when an intro
 * clip ends, it is hidden and the clips that follow it start. Page buttons and swipes go through
 * SetShowPlaneIndex, which rebuilds the preview, and Tick then advances it frame by frame. The
 * bullet and effect managers are shared with the battle, so this screen lends them planeShow as
 * parent and takes it back on exit, unless a battle has already replaced it.
 */
#include "Layer/GCoverLayer.h"

#include "Layer/GModuleMoveBakGrd.h"
#include "Manager/GBulletManager.h"
#include "Manager/GDailyRewardManager.h"
#include "Manager/GEffectManager.h"
#include "Manager/GGemShopManager.h"
#include "Manager/GGameManager.h"
#include "Manager/GMusicManager.h"
#include "Manager/GObjManager.h"
#include "Manager/GPayManager.h"
#include "Manager/GSaveManager.h"
#include "Manager/GSceneManager.h"
#include "Manager/GStrongManager.h"
#include "Manager/GVideoManager.h"
#include "Object/GSelfPlane.h"
#include "gx/draw.h"
#include "gx/runner.h"

namespace {

const char kGuideFirst[] =
    "\xc7\xeb\xcf\xc8\xcd\xea\xb3\xc9\xb4\xb3\xb9\xd8\xc4\xa3\xca\xbd\xd2\xfd\xb5\xbc";  // 请先完成闯关模式引导
const char kLayoutName[] = "layer_cover_1.ExportJson";
constexpr int kExitTag = 15;
// Armatures whose clip end drives OnArmatureDone. BuildScene needs all five: a missing one stops
// the set-up.
const int kIntroTags[] = {10004, 10005, 10006, 10030, 10038};
// Armatures hidden at build time; OnArmatureDone shows them again once the intro clip before them
// has ended.
const int kHiddenTags[] = {10007, 10010, 10015, 10018, 10019, 10020, 10021, 10022, 10024, 10025};

GEffectManager* Effects() {
    return GSingleton<GEffectManager>::Instance();
}

GGameManager* Game() {
    return GSingleton<GGameManager>::Instance();
}
GSaveManager* Save() {
    return GSingleton<GSaveManager>::Instance();
}

}  // namespace

bool GCoverLayer::Init() {
    SetTag(eSceneTagCover);
    Every([this](float dt) { Tick(dt); });
    return true;
}

GCoverLayer::~GCoverLayer() {
    StopTicks();
}

void GCoverLayer::OnEnterStage() {
    GBaseLayer::OnEnterStage();
    // The backdrop sits at z -1, behind the scene; without one the menu is still built.
    if (GModuleMoveBakGrd* bg = GModuleMoveBakGrd::CreateMenuBackdrop()) Attach(bg, -1);
    BuildScene();
}

// Null while no scene is loaded, when the tag is not found or when its node carries no puppet, so
// callers test the result.
gx::Puppet* GCoverLayer::Armature(int tag) const {
    gx::Visual* node = view.scene ? view.scene->KidByTag(tag) : nullptr;
    return node ? node->AttachedAs<gx::Puppet>() : nullptr;
}

void GCoverLayer::ShowArmature(int tag, int clip, bool jumpTo61) {
    gx::Puppet* p = Armature(tag);
    if (!p) return;
    // The node that carries the puppet may be hidden as well, and showing the puppet alone would
    // then leave it invisible.
    if (p->Parent()) p->Parent()->SetShown(true);
    p->SetShown(true);
    p->PlayIndex(clip, true);
    if (jumpTo61) p->JumpToFrame(61);
}

// Binds the widgets by path, loads the scene, hooks up the intro and starts the preview. Bound
// members may stay null, which is why the other methods test them. If the scene fails to load,
// nothing after it runs: no preview, no music and no daily login pop-up.
void GCoverLayer::BuildScene() {
    std::vector<GWidgetBind> widgets = {{"middle/planeShow", gx::ControlKind::Pane, planeShow},
                                        GWidgetBind::Button("middle/leftPage", leftPage),
                                        GWidgetBind::Button("middle/rightPage", rightPage),
                                        {"middle/gem/num", gx::ControlKind::Digits, gemLabel},
                                        GWidgetBind::Button("middle/randReward", randReward),
                                        GWidgetBind::Button("middle/gemLookVideo", gemLookVideo),
                                        GWidgetBind::Button("top/achievement", achievementButton),
                                        GWidgetBind::Button("top/strong", strongButton),
                                        GWidgetBind::Button("top/mission", missionButton),
                                        GWidgetBind::Button("top/shop", shopButton),
                                        GWidgetBind::Button("bottom/normalBattle", modeButtons[0]),
                                        GWidgetBind::Button("bottom/foreveBattle", modeButtons[1]),
                                        GWidgetBind::Button("bottom/pkBattle", modeButtons[2])};
    char name[32];
    // The scene's names count from 01 and the arrays from 0: i = 0 binds plane01Text and
    // plane01Effect.
    for (int i = 0; i < 4; ++i) {
        std::snprintf(name, sizeof name, "middle/plane0%dText", i + 1);
        widgets.push_back(GWidgetBind::Still(name, planeTexts[i]));
        std::snprintf(name, sizeof name, "middle/plane0%dEffect", i + 1);
        widgets.push_back(GWidgetBind::Still(name, planeEffects[i]));
    }
    // Both arrays stand for planes 2 to 4, but the scene numbers them differently: i = 0 binds
    // unlockPlane02 and lookVideo01, both for plane 2.
    for (int i = 0; i < 3; ++i) {
        std::snprintf(name, sizeof name, "middle/unlockPlane0%d", i + 2);
        widgets.push_back(GWidgetBind::Button(name, unlockButtons[i]));
        std::snprintf(name, sizeof name, "middle/lookVideo0%d", i + 1);
        widgets.push_back(GWidgetBind::Button(name, videoButtons[i]));
    }
    if (!GScreenHelper::LoadScene(this,
                                  GScreenSpec::Scene("Scene/scene_cover.json", "layer_cover")
                                      .Sheet("Scene/layer_cover0.plist", "Scene/layer_cover0.png")
                                      .Sheet("Scene/ly_cover_ani01.plist", "Scene/ly_cover_ani01.png")
                                      .Texture("layer_cover0.png")
                                      .Texture("ly_cover_ani01.png"),
                                  view, std::move(widgets),
                                  [this](gx::Control& c, gx::TouchKind k) { OnButton(c, k); }))
        return;
    if (planeShow) {
        planeShow->SetTouchable(true);
        planeShow->OnTouch(
            [this](gx::Control& c, gx::TouchKind k, const gx::TouchPoint& t) { OnSwipe(c, k, t); });
    }
    view.rootLayout->SetTouchable(false);

    for (int tag : kHiddenTags)
        if (gx::Puppet* p = Armature(tag)) p->SetShown(false);
    for (int tag : kIntroTags) {
        gx::Puppet* p = Armature(tag);
        if (!p) {
            gx::Log("######## GCoverLayer::BuildScene no animation %d ##########", tag);
            return;  // no plane, no daily reward
        }
        p->OnClip([this, tag](gx::Puppet&, gx::ClipEvent e, const std::string&) {
            // A looping clip reports LoopEnd instead of End, so both count as the end of the intro
            // clip.
            if (e == gx::ClipEvent::End || e == gx::ClipEvent::LoopEnd) OnArmatureDone(tag);
        });
    }
    InitData();
    GScreenHelper::PlayMusic(GBACKGROUNDMIC_COVER);
    // Day 0 means there is no login reward to collect now, so the pop-up stays closed.
    if (GSingleton<GDailyRewardManager>::Instance()->ComputeConLandingDay() != 0) OpenDailyLandingLayer();
}

// Hides the finished intro armature and starts its followers. For example, the end of 10004 hides
// it and shows 10007 with clip 0 and 10010 with clip 1.
void GCoverLayer::OnArmatureDone(int tag) {
    if (gx::Puppet* p = Armature(tag)) p->SetShown(false);
    switch (tag) {
        case 10004:
            ShowArmature(10007, 0);
            ShowArmature(10010, 1);
            break;
        case 10005:
            ShowArmature(10015, 0);
            ShowArmature(10024, 9);
            ShowArmature(10025, 9);
            // The dots are made only now, when this part of the intro is over. Until then
            // ShowRedRemind finds empty slots and does nothing, so it has to be called again right
            // after.
            CreateReminderDots();
            ShowRedRemind();
            break;
        case 10006:
            ShowArmature(10018, 2, true);
            ShowArmature(10019, 3);
            ShowArmature(10021, 7);
            ShowArmature(10022, 8);
            break;
        case 10030:
            ShowArmature(10020, 2);
            break;
        case 10038:
            ShowArmature(10039, 1);
            break;
        default:
            break;
    }
}

void GCoverLayer::InitData() {
    // No mode is chosen while the menu is up; StartMode sets one when a battle button is released.
    Game()->Set_GameMode(eGameModeNone);
    gx::LayoutClips::Play(kLayoutName, "start");
    ShowGemNum();
    InitShowPlane();
}

void GCoverLayer::InitShowPlane() {
    if (planeShow) {
        // The parents are set before SetShowPlaneIndex creates the plane, so that its shots and
        // effects have a place to appear.
        GSingleton<GBulletManager>::Instance()->SetBulletParents(planeShow, planeShow, planeShow);
        Effects()->SetParents(planeShow, planeShow);
    }
    const int selected = Game()->Get_SelectPlane();
    // A stored choice outside 1 … 4 falls back to plane 1, and SetShowPlaneIndex then stores that
    // value. A stored 0 thus becomes 1 and plays "start01".
    shownPlane = selected >= 1 && selected <= 4 ? selected : 1;
    SetShowPlaneIndex(shownPlane, false);
    char clip[16];
    std::snprintf(clip, sizeof clip, "start0%d", shownPlane);
    gx::LayoutClips::Play(kLayoutName, clip);
}

// Clears effects, bullets and the plane, and restarts the demo cycle. It empties the shared
// managers completely, so it must not run once a battle is using them; OnExitStage checks for
// that.
void GCoverLayer::ReleasePreview() {
    Effects()->Release();
    GSingleton<GBulletManager>::Instance()->Release();
    if (previewPlane) {
        GSelfPlane* p = previewPlane;
        // The member is cleared before the removal, so nothing that runs during it can reach the
        // dying plane through previewPlane.
        previewPlane = nullptr;
        p->RemoveFromList();
    }
    previewFrames = 0;
}

// Replaces the preview with the given plane and brings the texts, unlock buttons and emblem in
// line with it. A plane outside 1 … 4 only empties the preview and leaves shownPlane as it was.
// `switched` tells a page turn from the first display: it plays the plane's own clip and uses the
// shorter emblem delay.
void GCoverLayer::SetShowPlaneIndex(int plane, bool switched) {
    // The managers let go of their objects before planeShow drops its nodes; the other way round
    // they could hold on to nodes already destroyed.
    ReleasePreview();
    if (planeShow) planeShow->RemoveAllNodes();
    if (plane < 1 || plane > 4) return;
    shownPlane = plane;
    if (planeShow) {
        previewPlane = GSingleton<GObjManager>::Instance()->CreateSlefPlane(
            planeShow, 90, static_cast<eSelfPlaneType>(plane));
        if (previewPlane) {
            previewPlane->SetFriendLv(3);
            previewPlane->SetPos({240, 370});
            previewPlane->ResetFriendPlanePosition();
        }
    }
    for (int i = 0; i < 4; ++i) {
        if (planeTexts[i]) planeTexts[i]->SetShown(i + 1 == plane);
        if (planeEffects[i]) planeEffects[i]->SetShown(i + 1 == plane);
    }
    UpdataUnlockPlaneBt();
    // Hides the emblems of all four planes and the armature shown along with them. Tick brings
    // back the right one when emblemDelay runs out.
    for (int tag = 10026; tag <= 10029; ++tag)
        if (gx::Puppet* p = Armature(tag)) p->SetShown(false);
    if (gx::Puppet* p = Armature(10037)) p->SetShown(false);
    emblemDelay = switched ? kEmblemDelaySwitch : kEmblemDelayStart;
    if (switched) {
        char clip[8];
        std::snprintf(clip, sizeof clip, "0%d", plane);
        gx::LayoutClips::Play(kLayoutName, clip);
    }
    // A locked plane is stored as the selection too; StartMode checks whether it is open before a
    // battle starts.
    Game()->Set_SelectPlane(shownPlane);
}

void GCoverLayer::UpdataUnlockPlaneBt() {
    for (int i = 0; i < 3; ++i) {
        // Button i belongs to plane i + 2. With plane 3 shown and still locked, only
        // unlockButtons[1] appears; plane 1 has no button, so all three are hidden.
        const bool on = shownPlane == i + 2 && !Save()->OpenPlane(i + 2);
        GScreenHelper::SetShownTouchable(unlockButtons[i], on);
    }
}

void GCoverLayer::Menu_TurnLeft() {
    // Turning left moves on to the next plane and wraps from 4 to 1; turning right does the
    // reverse.
    shownPlane = shownPlane >= 4 ? 1 : shownPlane + 1;
    operateCooldown = kCooldown;
    SetShowPlaneIndex(shownPlane, true);
}

void GCoverLayer::Menu_TurnRight() {
    shownPlane = shownPlane <= 1 ? 4 : shownPlane - 1;
    operateCooldown = kCooldown;
    SetShowPlaneIndex(shownPlane, true);
}

void GCoverLayer::OnSwipe(gx::Control& sender, gx::TouchKind kind, const gx::TouchPoint& t) {
    if (kind != gx::TouchKind::Ended || operateCooldown > 0) return;
    // A swipe must cover at least a third of the visible width. On a view 480 wide, a drag from x
    // = 400 to x = 200 covers 200, more than the 160 needed, and turns left; shorter drags do
    // nothing.
    const float third = gx::Runner::Get().VisibleSize().w / 3;
    if (t.start.x - t.now.x >= third)
        Menu_TurnLeft();
    else if (t.now.x - t.start.x >= third)
        Menu_TurnRight();
}

// One frame of the menu. The cooldown, the demo and the emblem delay count calls, not seconds; dt
// only goes to the bullet and effect managers. While touches are disabled everything here stands
// still.
void GCoverLayer::Tick(float dt) {
    if (!gx::Runner::Get().Touches().Enabled()) return;
    if (operateCooldown > 0) --operateCooldown;
    if (GBattleTickable* b = GGameManager::GetBattleManager(eBattleSlotBullet)) b->Tick(dt);
    if (GBattleTickable* e = GGameManager::GetBattleManager(eBattleSlotEffect)) e->Tick(dt);
    // The demo takes a step every 60 frames: frames 0, 60, 120 and 180 ask for levels 1, 2, 3 and
    // 4.
    if (previewPlane && previewFrames % 60 == 0) {
        // The first multiple of 60 above 419 is 420, so the cycle restarts there. Level 1 is set
        // here and the increment below makes the counter 1, so the next step is frame 60 with
        // level 2.
        if (previewFrames > 419) {
            previewFrames = 0;
            previewPlane->SetState(7);
            previewPlane->SetLevel(1, false);
        } else {
            if (previewPlane->GetLevel() <= 3) previewPlane->SetLevel(previewFrames / 60 + 1, true);
            if (previewPlane->GetLevel() == 4) previewPlane->SetEruptionFrames(6000);
            // This must come after the line above, which has just set 6000 for a level 4 plane; at
            // frame 240 the value 600 has to win.
            if (previewFrames == 240) previewPlane->SetEruptionFrames(600);
        }
    }
    ++previewFrames;
    // The plane only raises a flag; the bullets are added here and the flag is cleared at once, so
    // each request fires a single time.
    if (previewPlane && previewPlane->IsEruptionPending()) {
        previewPlane->AddEruptionBulletUnion();
        previewPlane->ClearEruptionPending();
    }
    if (emblemDelay > 0) {
        --emblemDelay;
        // Reached once per plane change, because the counter then rests at 0 until
        // SetShowPlaneIndex sets it again. Plane 3 hides its still effect and shows armature 10028
        // with clip 5. shownPlane stays within 1 … 4, which keeps the index valid.
        if (emblemDelay == 0) {
            if (planeEffects[shownPlane - 1]) planeEffects[shownPlane - 1]->SetShown(false);
            ShowArmature(10025 + shownPlane, shownPlane + 2);
            ShowArmature(10037, 9);
        }
    }
}

// Normal mode can be started at any time; the other modes need the finished guide. The mode is set
// before the plane is checked, so it also stays set while the pay prompt for a locked plane is
// open.
void GCoverLayer::StartMode(int mode) {
    if (mode != eGameModeNormal && !Save()->IsFinishedAllGuide()) {
        GScreenHelper::PromptOn(this, kGuideFirst, GScreenHelper::kCoverTextY);
        return;  // no sound
    }
    Game()->Set_GameMode(mode);
    GScreenHelper::PlayButtonSound();
    if (Save()->OpenPlane(shownPlane))
        Game()->GotoNextSceneByGameType();
    else
        GScreenHelper::OpenPromptPay(shownPlane + 8, this);
}

// Handles the release of every bound button. Branches that fall through share the button sound at
// the end; those that return early stay silent or, like StartMode, play it themselves.
void GCoverLayer::OnButton(gx::Control& sender, gx::TouchKind kind) {
    if (!GScreenHelper::IsRelease(sender, kind)) return;
    if (&sender == leftPage || &sender == rightPage) {
        if (operateCooldown > 0) return;  // no sound
        // The right page button shares its method with a swipe to the left: both show the next
        // plane.
        if (&sender == rightPage)
            Menu_TurnLeft();
        else
            Menu_TurnRight();
    } else if (&sender == randReward) {
        OpenRandRwdLayer();
    } else if (&sender == unlockButtons[0] || &sender == unlockButtons[1] || &sender == unlockButtons[2]) {
        if (!Save()->OpenPlane(shownPlane)) {
            // A purchase from here is not the start of a battle, so a mode left over from
            // StartMode is cleared first.
            Game()->Set_GameMode(eGameModeNone);
            GScreenHelper::OpenPromptPay(shownPlane + 8, this);  // 10, 11, 12
        }
    } else if (&sender == videoButtons[0] || &sender == videoButtons[1] || &sender == videoButtons[2]) {
        const int counter = &sender == videoButtons[0] ? 1 : (&sender == videoButtons[1] ? 2 : 3);
        GSingleton<GVideoManager>::Instance()->StartOnlineVideo(this, counter);  // VIDEO_PLANE_2 … 4
    } else if (&sender == achievementButton || &sender == strongButton || &sender == missionButton) {
        // One guide check covers all three buttons; before the guide is finished they only show
        // the hint.
        if (!Save()->IsFinishedAllGuide()) {
            GScreenHelper::PromptOn(this, kGuideFirst, GScreenHelper::kCoverTextY);
        } else if (&sender == achievementButton) {
            OpenAchievementLayer();
        } else if (&sender == strongButton) {
            OpenStrongLayer();
        } else {
            OpenMissionLayer();
        }
    } else if (&sender == shopButton || &sender == gemLookVideo) {
        GSingleton<GGemShopManager>::Instance()->OpenGemShopLayer(this);  // opens nothing
    } else if (&sender == modeButtons[0] || &sender == modeButtons[1] || &sender == modeButtons[2]) {
        StartMode(&sender == modeButtons[0]
                      ? eGameModeNormal
                      : (&sender == modeButtons[1] ? eGameModeEndless : eGameModeChallenge));
        return;  // the mode start plays its own sound
    }
    GScreenHelper::PlayButtonSound();
}

void GCoverLayer::OpenRandRwdLayer() {
    GScreenHelper::OpenPopup(this, lotteryLayer, ePopupTagLottery, this);
}
void GCoverLayer::OpenStrongLayer() {
    GScreenHelper::OpenPopup(this, strongLayer, ePopupTagStrong, this);
}
void GCoverLayer::OpenAchievementLayer() {
    GScreenHelper::OpenPopup(this, achievementLayer, ePopupTagAchievement, this);
}
void GCoverLayer::OpenMissionLayer() {
    GScreenHelper::OpenPopup(this, missionLayer, ePopupTagMission, this);
}
void GCoverLayer::OpenPkNameLayer() {
    GScreenHelper::OpenPopup(this, nameEntryLayer, ePopupTagPkName, this);
}
void GCoverLayer::OpenDailyLandingLayer() {
    GScreenHelper::OpenPopup(this, dailyLoginLayer, ePopupTagDailyLogin, this, kPopupZDailyHelp);
}
// Called by the daily pop-up while it closes. Dropping this reference may leave the pop-up without
// an owner, so it holds one to itself during the call.
void GCoverLayer::doSomethingAfterDailyReward() {
    dailyLoginLayer = nullptr;
}

void GCoverLayer::ShowGemNum() {
    GScreenHelper::SetGemNumber(gemLabel, GScreenHelper::GetItemNum(ITEM_NUM_GEM));
}

void GCoverLayer::CreateReminderDots() {
    gx::Control* anchors[3] = {achievementButton, strongButton, missionButton};
    for (int i = 0; i < 3; ++i) {
        // Makes only the dots that are missing, so a repeated call adds no duplicates; a button
        // that was not bound gets no dot.
        if (reminderDots[i] || !anchors[i]) continue;
        gx::Picture* dot = gx::Picture::FromCell("Com3_tile.png");
        if (!dot) continue;
        // The button lives deeper in the scene tree, so its world position is converted into this
        // layer's space before the offset is added.
        dot->SetPos(ToLocal(anchors[i]->WorldPos()) + gx::Pt{-20, 20});
        dot->SetShown(false);
        Attach(dot, 100);
        reminderDots[i] = dot;
    }
}

void GCoverLayer::ShowRedRemind() {
    GSaveManager* save = Save();
    // The order must match the anchors in CreateReminderDots: achievements, upgrades, missions.
    const bool on[3] = {save->CanReceiveAnyAchievement(),
                        GSingleton<GStrongManager>::Instance()->CanStrongAny(),
                        save->CanReceiveAnyDailyMission()};
    for (int i = 0; i < 3; ++i)
        if (reminderDots[i]) reminderDots[i]->SetShown(on[i]);
}

// Refreshes the unlock buttons and the gem number whichever counter was stepped, so neither
// argument is needed.
void GCoverLayer::RefreshAfterVideo(int, bool) {
    UpdataUnlockPlaneBt();
    ShowGemNum();
}

void GCoverLayer::UpdateInformation(int updateInfo) {
    // Visible pop-ups get the whole mask, while the cover itself reacts to the gem bit alone. The
    // slots hold plain visuals, hence the cast.
    for (gx::Ptr<gx::Visual>* slot : {&lotteryLayer, &strongLayer, &achievementLayer, &missionLayer})
        if (GScreenHelper::PopupVisible(*slot))
            if (auto* l = dynamic_cast<GBaseLayer*>(slot->get())) l->UpdateInformation(updateInfo);
    if (updateInfo & eUpdateInfoGem) {
        ShowGemNum();
        ShowRedRemind();
    }
}

// Each press handles one thing, in this order: the first visible pop-up closes, the daily login
// pop-up swallows the key, an open prompt closes, and otherwise the exit prompt opens. The key
// always counts as handled.
bool GCoverLayer::BackPreviousScene() {
    const std::pair<gx::Ptr<gx::Visual>*, int> popups[] = {{&lotteryLayer, ePopupTagLottery},
                                                           {&strongLayer, ePopupTagStrong},
                                                           {&achievementLayer, ePopupTagAchievement},
                                                           {&missionLayer, ePopupTagMission},
                                                           {&nameEntryLayer, ePopupTagPkName}};
    for (const auto& [slot, tag] : popups) {
        if (GScreenHelper::PopupVisible(*slot)) {
            GScreenHelper::ReturnPopup(*slot, tag);
            return true;
        }
    }
    if (GScreenHelper::PopupVisible(dailyLoginLayer)) return true;
    gx::Visual* prompt = GSingleton<GSceneManager>::Instance()->GetOpenPrompt();
    if (prompt && prompt->ShownInTree()) {
        GScreenHelper::ClosePromptPay(this);
        return true;
    }
    GScreenHelper::OpenPromptPay(kExitTag, this);
    return true;
}

void GCoverLayer::OnExitStage() {
    // No preview bullet or effect may keep this screen's area as its parent. A battle that has already
    // taken the bullet parents over keeps its bullets.
    GBulletManager* bullets = GSingleton<GBulletManager>::Instance();
    // No parent, or planeShow as parent, means no battle has taken over and the managers can be
    // emptied. With another parent, only the preview plane is removed.
    const bool ours = !bullets->GetSpriteParent() || bullets->GetSpriteParent() == planeShow;
    if (ours) {
        ReleasePreview();
        bullets->SetBulletParents(nullptr, nullptr, nullptr);
        Effects()->SetParents(nullptr, nullptr);
    } else if (previewPlane) {
        GSelfPlane* p = previewPlane;
        previewPlane = nullptr;
        p->RemoveFromList();
    }
    // planeShow belongs to the loaded scene, so it is emptied before LeaveScene gives that scene
    // up.
    if (planeShow) planeShow->RemoveAllNodes();
    DetachAll(true);
    lotteryLayer = strongLayer = achievementLayer = missionLayer = nameEntryLayer = dailyLoginLayer = nullptr;
    for (auto*& d : reminderDots) d = nullptr;
    GScreenHelper::LeaveScene(view);
    GBaseLayer::OnExitStage();
}
