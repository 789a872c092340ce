// The results screen after every finished battle: the run's score, the gem bonus, the stage grade
// against its score lines, the records, the count-up, one free card draw and the way back.
#pragma once

#include <cstdint>

#include "Data/DBCStructure.h"
#include "Layer/GBaseLayer.h"
#include "Layer/GPokerNode.h"
#include "Layer/GScreenHelper.h"

// What a run's score is made of.
struct sWinInputs {
    int mode = 0;  // eGameMode
    int plane = 1;
    int64_t enemyScore = 0;
    int64_t gems = 0;  // picked up in the battle
    int64_t planeHelpUses = 0, blastUses = 0, energyUses = 0;
    int gemLvPercent = 0;  // upgrade gem bonus
    int extraScorePercent = 0;
    int extraGemPercent = 0;
    const sScoreData* scoreRow = nullptr;  // normal mode only
};

struct sWinScore {
    int64_t battleScore = 0;  // enemy score × plane ("harmNum")
    int64_t gemBonus = 0;
    int64_t gemsShown = 0;
    int64_t gradeScore = 0;  // normal mode, capped at 2^30 − 1
    int grade = 0;           // 1 … 5; 0 without a score row
    int64_t endlessRunScore = 0;
    int64_t challengeScore = 0;
};

class GWinLayer : public GBaseLayer {
  public:
    static constexpr int64_t kScoreCap = 1073741823;  // 2^30 − 1

    struct sCounter {
        int shown = 0;
        int target = 0;
        float step = 0;
    };

    static GWinLayer* create() { return gx::Make<GWinLayer>(); }
    bool Init() override;
    void OnEnterStage() override;
    void OnExitStage() override;

    bool EnterNextScene() override { return true; }
    bool BackPreviousScene() override;

    void Tick(float dt);
    void OpenPoker(int value);  // card01 … card06 pass 2 … 7
    void ListenPokerOpendEnd();
    void EndTickTime();
    void GotoNextLayer();

    // The arithmetic of the score, in 64 bits and saturated.
    static sWinScore ComputeScore(const sWinInputs& in);
    static int GradeOf(int64_t gradeScore, const sScoreData& row);
    static int64_t SatAdd(int64_t a, int64_t b);
    static int64_t SatMul(int64_t a, int64_t b);
    static int ClampInt(int64_t v);

    // Read by tests.
    const sWinScore& GetScore() const { return score; }
    bool IsDrawAllowed() const { return drawAllowed; }
    bool IsCardOpened() const { return cardOpened; }
    int GetFirstCounter() const { return firstCounter; }
    int GetLastCounter() const { return lastCounter; }
    const sCounter& GetCounter(int i) const { return counters[i < 0 || i > 7 ? 0 : i]; }
    GPokerNode* GetPokerNode(int i) const { return i >= 0 && i < 6 ? pokerNodes[i] : nullptr; }
    gx::Puppet* GetGradeArmature() const { return gradeArmature; }

  protected:
    ~GWinLayer() override;

  private:
    void BuildScene();
    void InitData();
    void Record(const sWinInputs& in);
    void StartCounter(int i, int64_t target, bool count);
    void ShowForm(int mode);
    void PlayGrade(int intro);
    void BuildCards();
    gx::Visual* CardLabel(int gems);
    void OnButton(gx::Control& sender, gx::TouchKind kind);

    GScreenScene view;  // the scene, its touch layer, the root layout and the bound widgets
    gx::Puppet* gradeArmature = nullptr;
    gx::Control* closeButton = nullptr;
    gx::Control* cardButtons[6] = {};
    gx::Control* countLabels[8] = {};
    gx::Control* formPanels[3] = {};
    gx::Control* drawHint = nullptr;  // "drawHint" in "middle", hidden once a card is drawn
    sCounter counters[8];
    int tickCount = 0;
    GPokerNode* pokerNodes[6] = {};
    int firstCounter = 0;
    int lastCounter = -1;  // an empty range until a mode fills one
    bool cardOpened = false;
    bool drawAllowed = false;
    bool dataDone = false;
    bool leaving = false;
    sWinScore score;
};
