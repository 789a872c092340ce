/*
 * Shows the challenge ladder and routes its three buttons to the battle, the upgrade pop-up and
 * the cover. Entering the stage loads the scene, which fills the control pointers, then hooks up
 * the intro animation, then has the ranking built and written into the rows. The row entries are
 * borrowed from the ranking manager, and one field remembers which row is the player's, so that
 * the marker can be placed once the rows are filled. Leaving the stage drops the children, the
 * pop-up pointer and the row entries before the base class is told.
 */
#include "Layer/GMatchLayer.h"

#include <string>

#include "Common/Common.h"
#include "Layer/GModuleMoveBakGrd.h"
#include "Layer/GStrongLayer.h"
#include "Manager/GGameManager.h"
#include "Manager/GPayManager.h"
#include "Manager/GMusicManager.h"
#include "Manager/GRankingManager.h"
#include "Manager/GSceneManager.h"

namespace {

const char kLayoutName[] = "layer_match_1.ExportJson";
// The index is the rank minus one: rank 2 uses "2nd", bound as "middle/2nd" into medals[1].
const char* const kMedalNames[3] = {"1st", "2nd", "3rd"};

}  // namespace

void GMatchLayer::OnEnterStage() {
    GBaseLayer::OnEnterStage();
    // Depth -1 puts the backdrop below children at depth 0. If it cannot be made, the screen goes
    // on without it.
    if (GModuleMoveBakGrd* bg = GModuleMoveBakGrd::CreateMenuBackdrop()) Attach(bg, -1);
    BuildScene();
    GScreenHelper::PlayMusic(GBACKGROUNDMIC_SELECT);
}

void GMatchLayer::BuildScene() {
    std::vector<GWidgetBind> widgets = {
        {"top/gem", gx::ControlKind::Pane, gemPanel},  // the balance only; no action
        {"top/gem/num", gx::ControlKind::Digits, gemLabel},
        GWidgetBind::Button("top/return", returnButton),
        GWidgetBind::Button("bottom/battle", battleButton),
        GWidgetBind::Button("bottom/strong", strongButton)};
    char name[32];
    for (int i = 0; i < kRows; ++i) {
        // Layout names count from 01 while rows count from 0: rowImages[0] is bound to
        // "middle/ranking01" and rowImages[5] to "middle/ranking06".
        std::snprintf(name, sizeof name, "middle/ranking%02d", i + 1);
        widgets.push_back(GWidgetBind::Still(name, rowImages[i]));
    }
    widgets.push_back(GWidgetBind::Still("middle/lightGround", selfMarker));
    for (int i = 0; i < 3; ++i)
        widgets.push_back(GWidgetBind::Still(std::string("middle/") + kMedalNames[i], medals[i]));
    if (!GScreenHelper::LoadScene(this,
                                  GScreenSpec::Scene("Scene/scene_match.json", "layer_match")
                                      .Sheet("Scene/layer_match0.plist", "Scene/layer_match0.png")
                                      .Texture("layer_match0.png"),
                                  view, std::move(widgets),
                                  [this](gx::Control& c, gx::TouchKind k) { OnButton(c, k); }))
        return;
    GScreenHelper::BindIntroArmatures(view, 10004, 10005, 10006, introArmature, idleArmatureA, idleArmatureB);
    if (!introArmature || !idleArmatureA || !idleArmatureB) {
        gx::Log("######## GMatchLayer::BuildScene an animation is missing ##########");
        return;  // no ladder and no balance without them
    }
    // Both idle armatures stay hidden until this callback sees the intro clip finish.
    introArmature->OnClip([this](gx::Puppet& p, gx::ClipEvent e, const std::string&) { OnIntroClip(p, e); });
    idleArmatureA->SetShown(false);
    idleArmatureB->SetShown(false);
    view.rootLayout->SetTouchable(false);
    // Comes last because it works on the medals, rows and labels bound above.
    InitData();
}

// The order matters: medals are hidden first because filling a row can only show one, the row
// labels are bound before a row is written, and the manager builds its data before the entries are
// read.
void GMatchLayer::InitData() {
    ShowGemNum();
    gx::LayoutClips::Play(kLayoutName, "start");
    for (gx::Control* m : medals)
        if (m) m->SetShown(false);
    for (int i = 0; i < kRows; ++i)
        if (rowImages[i]) InitImageData(rowImages[i], i);
    GSingleton<GRankingManager>::Instance()->InitAllRankingData();
    InitRankingData();
}

// The row must be 0 to 5, as it is not checked here. A row that is not bound, has no "num" child
// or has one of another kind gives null, so callers need a single test.
gx::Control* GMatchLayer::RankLabel(int row) const {
    gx::Control* rank = rowImages[row] ? rowImages[row]->Kid("num") : nullptr;
    return rank && rank->Type() == gx::ControlKind::Digits ? rank : nullptr;
}

void GMatchLayer::InitImageData(gx::Control* rowImage, int row) {
    if (!rowImage || row < 0 || row >= kRows) return;
    // Names are looked up below rowImage, which lets all six rows use the same four names.
    GScreenHelper::BindWidgets(view, rowImage,
                               {GWidgetBind::Still("badge", badgeImages[row]),
                                {"badge/num", gx::ControlKind::Digits, badgeLabels[row]},
                                GWidgetBind::Text("nameTile", nameLabels[row]),
                                {"score", gx::ControlKind::Digits, scoreLabels[row]}});
}

void GMatchLayer::InitRankingData() {
    GRankingManager* ranking = GSingleton<GRankingManager>::Instance();
    for (int i = 0; i < kRows; ++i) {
        rowEntries[i] = ranking->GetUiRankingDataByUiIndex(i);
        UpdataRankingData(i + 1, rowEntries[i]);
    }
    // Needs the whole loop to have run, since selfRow is set while the rows are filled.
    UpdataSelfEffectPosition();
}

// Takes a row number from 1 while the arrays count from 0. A null entry leaves the row as it is.
void GMatchLayer::UpdataRankingData(int rowNumber, const sUIRankingData* e) {
    if (!e || rowNumber < 1 || rowNumber > kRows) return;
    const int i = rowNumber - 1;
    // Level 9 gives the low picture with its digit; level 10 gives the high picture and hides the
    // digit.
    const bool digits = e->badgeLevel <= kBadgeDigitsMax;
    if (auto* badge = dynamic_cast<gx::Still*>(badgeImages[i]))
        badge->LoadCell(digits ? kBadgeLow : kBadgeHigh);
    if (badgeLabels[i]) {
        GScreenHelper::SetNumber(badgeLabels[i], e->badgeLevel);
        badgeLabels[i]->SetShown(digits);
    }
    if (gx::Control* rank = RankLabel(i)) {
        GScreenHelper::SetNumber(rank, e->rankIndex);
        // Ranks 1 to 3 trade the number for a medal: rank 3 shows medals[2] where the number would
        // stand. Label and medal have different parents, so the position goes through world
        // coordinates.
        if (e->rankIndex >= 1 && e->rankIndex <= 3) {
            rank->SetShown(false);
            gx::Control* medal = medals[e->rankIndex - 1];
            if (medal) {
                const gx::Pt world = rank->WorldPos();
                medal->SetPos(medal->Parent() ? medal->Parent()->ToLocal(world) : world);
                medal->SetShown(true);
            }
        } else {
            rank->SetShown(true);
        }
    }
    if (nameLabels[i]) nameLabels[i]->SetText(Common::a2u(e->name));
    GScreenHelper::SetNumber(scoreLabels[i], e->score);
    if (e->state == 1) selfRow = i;
}

// The marker and the rows both sit under "middle" in the layout, so a row's local position can be
// copied without conversion. Nothing moves while selfRow is still -1.
void GMatchLayer::UpdataSelfEffectPosition() {
    if (!selfMarker || selfRow < 0 || selfRow >= kRows || !rowImages[selfRow]) return;
    selfMarker->SetPos(rowImages[selfRow]->Pos());
}

void GMatchLayer::OnIntroClip(gx::Puppet& p, gx::ClipEvent e) {
    // Only the end or loop end of the intro itself counts; the intro then gives way to the idle
    // pair.
    if (&p != introArmature || (e != gx::ClipEvent::End && e != gx::ClipEvent::LoopEnd)) return;
    p.SetShown(false);
    GScreenHelper::PlayIdleArmatures(introArmature, idleArmatureA, idleArmatureB, true);
}

// The click sound follows the action and is skipped for a sender that is none of the three
// buttons.
void GMatchLayer::OnButton(gx::Control& sender, gx::TouchKind kind) {
    if (!GScreenHelper::IsRelease(sender, kind)) return;
    if (&sender == battleButton)
        EnterNextScene();
    else if (&sender == strongButton)
        OpenStrongLayer();
    else if (&sender == returnButton)
        BackPreviousScene();
    else
        return;
    GScreenHelper::PlayButtonSound();
}

void GMatchLayer::OpenStrongLayer() {
    // Made and added on first use (it opens itself on entering the stage); reopened afterwards.
    strongLayer = GStrongLayer::OpenOn(this);
}

void GMatchLayer::ShowGemNum() {
    GScreenHelper::SetGemNumber(gemLabel, GScreenHelper::GetItemNum(ITEM_NUM_GEM));
}

bool GMatchLayer::EnterNextScene() {
    GSingleton<GGameManager>::Instance()->Set_SctCheckPointsPk();
    GScreenHelper::EnterBattle();
    return true;
}

bool GMatchLayer::BackPreviousScene() {
    GScreenHelper::BackToCover(this);
    return true;
}

// updateInfo is a bit mask. The pop-up gets the whole mask, but only while it is shown; the gem
// bit alone decides whether the balance here is redrawn.
void GMatchLayer::UpdateInformation(int updateInfo) {
    if (strongLayer && strongLayer->Shown()) strongLayer->UpdateInformation(updateInfo);
    if (updateInfo & eUpdateInfoGem) ShowGemNum();
}

void GMatchLayer::OnExitStage() {
    DetachAll(true);
    // The pop-up is a child and goes with DetachAll, so its pointer must not be kept past that
    // call. The entries belong to the ranking manager and are only forgotten, not deleted.
    strongLayer = nullptr;
    for (auto*& e : rowEntries) e = nullptr;
    GScreenHelper::LeaveScene(view);
    GBaseLayer::OnExitStage();
}
