// The challenge screen: the player's place on the challenge ladder as six rows around the player,
// the gem balance, the upgrade pop-up, and the way into a challenge run. Reached from the cover once
// a challenge name is saved, and after every challenge run.
#pragma once

#include "Layer/GBaseLayer.h"
#include "Layer/GScreenHelper.h"
#include "Manager/GSceneManager.h"

class GStrongLayer;

struct sUIRankingData;

class GMatchLayer : public GBaseLayer {
  public:
    static constexpr int kRows = 6;
    static constexpr int kBadgeDigitsMax = 9;  // higher badge levels show the other picture, no digit
    static constexpr const char* kBadgeLow = "match_badge_lo.png";
    static constexpr const char* kBadgeHigh = "match_badge_hi.png";

    static GMatchLayer* create() { return gx::Make<GMatchLayer>(); }
    GMatchLayer() { SetTag(eSceneTagMatch); }
    void OnEnterStage() override;
    void OnExitStage() override;

    bool EnterNextScene() override;
    bool BackPreviousScene() override;
    void UpdateInformation(int updateInfo) override;

    void InitData();
    // The row's own rank number: its direct child "num" (the badge holds another "num" further down).
    gx::Control* RankLabel(int row) const;
    void InitImageData(gx::Control* rowImage, int row);
    void InitRankingData();
    void UpdataRankingData(int rowNumber, const sUIRankingData* entry);  // row 1 … 6
    void UpdataSelfEffectPosition();
    void OpenStrongLayer();
    void ShowGemNum();

    // Read by tests.
    int GetSelfRow() const { return selfRow; }
    const sUIRankingData* GetRowEntry(int i) const { return i >= 0 && i < kRows ? rowEntries[i] : nullptr; }
    GStrongLayer* GetStrongLayer() const { return strongLayer; }

  protected:
    ~GMatchLayer() override = default;

  private:
    void BuildScene();
    void OnButton(gx::Control& sender, gx::TouchKind kind);
    void OnIntroClip(gx::Puppet& p, gx::ClipEvent e);

    GScreenScene view;  // the scene, its touch layer, the root layout and the bound widgets
    gx::Control* gemPanel = nullptr;
    gx::Control* returnButton = nullptr;
    gx::Control* battleButton = nullptr;
    gx::Control* strongButton = nullptr;
    gx::Control* rowImages[kRows] = {};
    gx::Control* selfMarker = nullptr;
    gx::Control* medals[3] = {};
    gx::Control* badgeImages[kRows] = {};
    gx::Control* gemLabel = nullptr;
    gx::Control* badgeLabels[kRows] = {};
    gx::Control* scoreLabels[kRows] = {};
    gx::TextLabel* nameLabels[kRows] = {};
    gx::Puppet* introArmature = nullptr;
    gx::Puppet* idleArmatureA = nullptr;
    gx::Puppet* idleArmatureB = nullptr;
    const sUIRankingData* rowEntries[kRows] = {};  // owned by GRankingManager
    int selfRow = -1;
    GStrongLayer* strongLayer = nullptr;  // a child of this screen, made on first use
};
