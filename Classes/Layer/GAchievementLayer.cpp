/*
 * Runs the scrolling achievements pop-up and builds its rows in batches. Entering the stage loads
 * the scene, adds the first batch and opens the pop-up; dragging the list adds further batches
 * until every key has been covered. New rows carry only their entry, so UpdataAllElements has to
 * follow each batch to fill them in. Closing hides the pop-up and keeps its rows, while leaving
 * the stage drops them and resets the counters.
 */
#include "Layer/GAchievementLayer.h"

#include "Layer/GAchElementLayer.h"
#include "Manager/GAchievementManager.h"
#include "gx/runner.h"

namespace {

const char kLayoutName[] = "layer_achievement_1.ExportJson";

GAchievementManager* Achievements() {
    return GSingleton<GAchievementManager>::Instance();
}

}  // namespace

void GAchievementLayer::OnEnterStage() {
    GBaseLayer::OnEnterStage();
    Build();
    AddAchievementElements();
    Open();
    if (view.rootLayout) view.rootLayout->SetTouchable(false);
}

void GAchievementLayer::Build() {
    if (!GScreenHelper::LoadScene(this,
                                  GScreenSpec::Scene("Scene/scene_achievement.json", "layer_achievement")
                                      .Sheet("Scene/layer_achievement0.plist", "Scene/layer_achievement0.png")
                                      .Texture("layer_achievement0.png"),
                                  view,
                                  {GWidgetBind::Still("background", background),
                                   {"show", gx::ControlKind::Scroller, list},
                                   {"gem", gx::ControlKind::Pane, gemPanel},
                                   GWidgetBind::Digits("gem/num", gemLabel),
                                   GWidgetBind::Button("return", returnButton)},
                                  [this](gx::Control& c, gx::TouchKind k) { OnButton(c, k); }))
        return;
    // Reached only when the scene has loaded; after a failed load the other methods rely on their
    // null checks.
    if (list) list->OnTouch([this](gx::Control&, gx::TouchKind k, const gx::TouchPoint&) { OnListTouch(k); });
}

void GAchievementLayer::OnExitStage() {
    // The rows are taken out while the list is still attached, before DetachAll lets go of this
    // layer's children. With rowsCreated back at 0, the next entry builds from the first key.
    if (list) list->Inner()->DetachAll(true);
    rows.clear();
    rowsCreated = 0;
    achievementCount = 0;
    DetachAll(true);
    GScreenHelper::LeaveScene(view);
    GBaseLayer::OnExitStage();
}

void GAchievementLayer::AddAchievementElements() {
    GAchievementManager* m = Achievements();
    achievementCount = static_cast<int>(m->GetAchDataList().size());
    if (!list || rowsCreated >= achievementCount) return;
    const int n = achievementCount;
    const float w = list->Size().w;
    // Rows are laid out downwards from this centre. With 20 entries the first sits at (20 - 6) *
    // 120 + 670 = 2350 and the last at 2350 - 19 * 120 = 70, the same height as the sixth of six
    // rows.
    const gx::Pt top(w / 2, n <= kRowsInView ? kTopRowY : (n - kRowsInView) * kRowPitch + kTopRowY);
    // The inner size depends on the full count, not on the rows built so far, so it is set once
    // and later batches do not shift the rows above.
    if (rowsCreated == 0)
        list->SetInnerSize({list->Size().w, (n - kRowsInView) * kRowPitch + list->Size().h + 40});
    const int end = std::min(rowsCreated + kRowsPerStep, n);
    for (int i = rowsCreated; i < end; ++i) {
        sAchAndRewardData* entry = m->GetAchDataByKey(i + 1);
        if (!entry) continue;  // keys run 1 … N; a gap leaves its place empty
        GAchElementLayer* row = GAchElementLayer::create();
        if (!row) continue;
        row->SetAchievementData(entry);
        row->SetListLayer(this);
        const gx::Extent size = row->RowSize();
        const gx::Pt centre = top - gx::Pt(0, i * kRowPitch);
        row->SetPos(centre - gx::Pt(size.w / 2, size.h / 2));
        list->Inner()->Attach(row);
        rows.push_back(row);
    }
    // Counts the keys covered, gaps included, so it can exceed the number of rows held. With 25
    // entries it goes 10, 20, 25, and then the check at the top stops further work.
    rowsCreated = end;
}

void GAchievementLayer::UpdataAllElements() {
    for (GAchElementLayer* row : rows) row->UpdataState();
}

void GAchievementLayer::Open() {
    gx::LayoutClips::Play(kLayoutName, "start");
    SetShown(true);
    ShowGems();
    // Also gives touch back to the collect buttons that Close switched off.
    UpdataAllElements();
    if (background) background->SetTouchable(true);
    if (list) {
        list->JumpToTop();
        list->SetTouchable(true);
    }
    if (gemPanel) gemPanel->SetTouchable(true);
    if (returnButton) returnButton->SetTouchable(true);
}

void GAchievementLayer::Close() {
    SetShown(false);
    for (GAchElementLayer* row : rows) row->CloseButton();
    if (background) background->SetTouchable(false);
    if (list) list->SetTouchable(false);
    if (gemPanel) gemPanel->SetTouchable(false);
    if (returnButton) returnButton->SetTouchable(false);
}

// The argument is a set of bits; only the gem bit matters here, and other bits are ignored.
void GAchievementLayer::UpdateInformation(int updateInfo) {
    if (updateInfo & eUpdateInfoGem) ShowGems();
}

void GAchievementLayer::ShowGems() {
    GScreenHelper::SetGemNumber(gemLabel, GScreenHelper::GetItemNum(ITEM_NUM_GEM));
}

void GAchievementLayer::OnListTouch(gx::TouchKind kind) {
    if (kind != gx::TouchKind::Moved || !list || rowsCreated >= achievementCount) return;
    const float visibleH = gx::Runner::Get().VisibleSize().h;
    const gx::Pt inner = list->InnerPos();
    // The left side grows as the content is dragged up. With 10 rows built and a visible height of
    // 960 the limit is 10 * 120 - 960 = 240, and a full batch raises it by 1200, so the next one
    // waits for more scrolling.
    if (inner.y + list->InnerSize().h > rowsCreated * kRowPitch - visibleH) {
        AddAchievementElements();
        UpdataAllElements();
    }
}

void GAchievementLayer::OnButton(gx::Control& sender, gx::TouchKind kind) {
    if (!GScreenHelper::IsRelease(sender, kind)) return;
    if (&sender == returnButton) Return();
    GScreenHelper::PlayButtonSound();
}
