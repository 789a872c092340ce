/*
 * Shows the result of a battle and writes it to the player's records. On entering, BuildScene
 * binds the widgets, then InitData gathers the battle's numbers, has ComputeScore turn them into
 * scores, lets Record grant gems and save, and builds six cards. Tick counts the numbers up
 * between firstCounter and lastCounter, which Record sets for the mode, and EndTickTime jumps them
 * to their final values. When the mode's result allows a draw, the player opens one card and the
 * rest then turn over by themselves. Closing or going back leads to the scene that fits the mode.
 */
#include "Layer/GWinLayer.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "Common/GUsageReport.h"
#include "Data/GPlayerLimit.h"
#include "Manager/GAchievementManager.h"
#include "Manager/GGameManager.h"
#include "Manager/GItemManager.h"
#include "Manager/GMissionManager.h"
#include "Manager/GMusicManager.h"
#include "Manager/GObjManager.h"
#include "Manager/GPokerManager.h"
#include "Manager/GRankingManager.h"
#include "Manager/GSaveManager.h"
#include "Manager/GSceneManager.h"
#include "Manager/GStrongManager.h"
#include "gx/data.h"
#include "gx/draw.h"
#include "gx/runner.h"

namespace {

const char kNoDraw[] = "\xce\xb4\xbb\xf1\xb5\xc3\xb3\xe9\xbd\xb1\xd7\xca\xb8\xf1";  // 未获得抽奖资格
const char kNormalStage[] = "\xc6\xd5\xcd\xa8\xb9\xd8\xbf\xa8_%d";                  // 普通关卡_%d
const char kEndlessMode[] = "\xce\xde\xbe\xa1\xc4\xa3\xca\xbd";                     // 无尽模式
const char kChallengeMode[] = "\xcc\xf4\xd5\xbd\xc4\xa3\xca\xbd";                   // 挑战模式

const char* const kCardNames[6] = {"card01", "card02", "card03", "card04", "card05", "card06"};
// The order follows the mode number, as ShowForm shows panel i for mode i. The label table below
// points into this list, and its own positions are the counter numbers in Record: 0 and 1 for
// normal, 2 to 4 for challenge, 5 to 7 for endless.
const char* const kPanelNames[3] = {"normalBattle", "foreveBattle", "pkBattle"};
// countLabels: (panel index in kPanelNames, label name)
const std::pair<int, const char*> kLabels[8] = {{0, "harmNum"},      {0, "gemNum"}, {2, "nNum"},
                                                {2, "highNNum"},     {2, "gemNum"}, {1, "scoreNum"},
                                                {1, "highScoreNum"}, {1, "gemNum"}};
constexpr int kGradeTag = 10004;

void AddRecord(int type, int amount) {
    // Zero or negative amounts leave both the achievement and the daily mission counts untouched.
    if (amount < 1) return;
    GSingleton<GAchievementManager>::Instance()->AddAchRecordNums(type, amount);
    GSingleton<GMissionManager>::Instance()->AddDailyMisRecordNums(type, amount);
}

}  // namespace

// ---------------------------------------------------------------- arithmetic

int64_t GWinLayer::SatAdd(int64_t a, int64_t b) {
    // The limit is tested before adding because signed overflow is undefined in C++. INT64_MAX - b
    // cannot overflow for a positive b, and the next line mirrors this for negative values.
    if (b > 0 && a > INT64_MAX - b) return INT64_MAX;
    if (b < 0 && a < INT64_MIN - b) return INT64_MIN;
    return a + b;
}

int64_t GWinLayer::SatMul(int64_t a, int64_t b) {
    // Also keeps ub from being 0 in the division below.
    if (a == 0 || b == 0) return 0;
    const bool neg = (a < 0) != (b < 0);
    // Negating in unsigned arithmetic gives the right magnitude even for INT64_MIN, whose positive
    // value does not fit in int64_t.
    const uint64_t ua = a < 0 ? 0 - static_cast<uint64_t>(a) : static_cast<uint64_t>(a);
    const uint64_t ub = b < 0 ? 0 - static_cast<uint64_t>(b) : static_cast<uint64_t>(b);
    // Dividing finds the overflow without causing it: for 2^62 times 2 the quotient is 2^62 - 1,
    // which is smaller than ua, so the result saturates. A product of exactly -2^63 also takes
    // this path and still comes out right, as INT64_MIN.
    if (ua > static_cast<uint64_t>(INT64_MAX) / ub) return neg ? INT64_MIN : INT64_MAX;
    const int64_t p = static_cast<int64_t>(ua * ub);
    return neg ? -p : p;
}

int GWinLayer::ClampInt(int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}

// Grade 1 is the best and 5 the lowest. The comparisons are strict, so reaching a line earns the
// better grade: with lines at 100, 200, 300 and 400, a score of 250 gives 3, 300 gives 2 and 400
// gives 1. The lines must rise from first to last for this to hold.
int GWinLayer::GradeOf(int64_t g, const sScoreData& row) {
    if (g < row.gradeLine1) return 5;
    if (g < row.gradeLine2) return 4;
    if (g < row.gradeLine3) return 3;
    if (g < row.gradeLine4) return 2;
    return 1;
}

// Works only from its input and touches no manager. The gem numbers and battleScore are filled for
// any mode; the rest depends on the mode, and fields not reached keep their defaults.
sWinScore GWinLayer::ComputeScore(const sWinInputs& in) {
    sWinScore s;
    const int64_t plane = in.plane;
    // The gem bonus: two separate truncating divisions.
    s.gemBonus = SatAdd(SatMul(in.gems, in.gemLvPercent) / 100, SatMul(in.gems, in.extraGemPercent) / 100);
    // With 55 gems and two bonuses of 10 percent, each division gives 5, so the bonus is 10 and 65
    // gems are shown. Adding the percentages first would give 11.
    s.gemsShown = SatAdd(in.gems, s.gemBonus);
    s.battleScore = SatMul(in.enemyScore, plane);
    if (in.mode == 0) {
        if (in.scoreRow) {
            int64_t g = s.battleScore;
            g = SatAdd(g, SatMul(SatMul(in.planeHelpUses, 5000), plane));
            g = SatAdd(g, SatMul(SatMul(s.gemsShown, 50), plane));
            g = SatAdd(g, SatMul(SatMul(in.energyUses, 3000), plane));
            g = SatAdd(g, SatMul(SatMul(in.blastUses, 7000), plane));
            // The extra percentage applies to the whole sum, item and gem points included. Enemy
            // score 1000 on plane 2 gives 2000, one plane help adds 10000 and 12 shown gems add
            // 1200; 10 percent on 13200 makes 14520.
            g = SatAdd(g, SatMul(g, in.extraScorePercent) / 100);
            // Capped before grading, so the grade always matches the score that is kept.
            s.gradeScore = std::min(g, kScoreCap);
            s.grade = GradeOf(s.gradeScore, *in.scoreRow);
        }
    } else if (in.mode == 1) {
        // The plane factor is applied once to the finished sum, and gems do not count. Two blasts,
        // one plane help, an enemy score of 1000 and one energy use give 1400 + 500 + 1000 + 300 =
        // 3200; plane 2 doubles that to 6400, and 10 percent extra makes 7040.
        int64_t e = SatMul(in.blastUses, 700);
        e = SatAdd(e, SatMul(in.planeHelpUses, 500));
        e = SatAdd(e, in.enemyScore);
        e = SatAdd(e, SatMul(in.energyUses, 300));
        e = SatMul(plane, e);
        s.endlessRunScore = SatAdd(e, SatMul(e, in.extraScorePercent) / 100);
    } else if (in.mode == 2) {
        s.challengeScore = SatAdd(s.battleScore, SatMul(s.battleScore, in.extraScorePercent) / 100);
    }
    return s;
}

// ---------------------------------------------------------------- screen

bool GWinLayer::Init() {
    SetTag(eSceneTagWin);
    Every([this](float dt) { Tick(dt); });
    return true;
}

GWinLayer::~GWinLayer() {
    // The tick callback holds a raw pointer to this layer, so it must not outlive it.
    StopTicks();
}

void GWinLayer::OnEnterStage() {
    GBaseLayer::OnEnterStage();
    BuildScene();
    InitData();  // the rewards and records are written even when the screen could not be built
    if (view.rootLayout) view.rootLayout->SetTouchable(false);
    GScreenHelper::PlayMusic(GBACKGROUNDMIC_WIN);
}

void GWinLayer::BuildScene() {
    if (!GScreenHelper::LoadScene(this,
                                  GScreenSpec::Scene("Scene/scene_win.json", "layer_win")
                                      .Sheet("Scene/layer_win0.plist", "Scene/layer_win0.png")
                                      .Texture("layer_win0.png"),
                                  view))
        return;
    if (!GScreenHelper::BindArmature(view, kGradeTag, gradeArmature)) return;  // no grade, no cards
    gradeArmature->SetShown(false);
    std::vector<GWidgetBind> widgets = {GWidgetBind::Button("close", closeButton),
                                        GWidgetBind::Still("middle/drawHint", drawHint)};
    for (int i = 0; i < 6; ++i)
        widgets.push_back(GWidgetBind::Button(std::string("middle/") + kCardNames[i], cardButtons[i]));
    for (int i = 0; i < 3; ++i)
        widgets.push_back(GWidgetBind::Still(std::string("middle/") + kPanelNames[i], formPanels[i]));
    for (int i = 0; i < 8; ++i)
        widgets.push_back({std::string("middle/") + kPanelNames[kLabels[i].first] + "/" + kLabels[i].second,
                           gx::ControlKind::Digits, countLabels[i]});
    GScreenHelper::BindWidgets(view, view.rootLayout, std::move(widgets),
                               [this](gx::Control& c, gx::TouchKind k) { OnButton(c, k); });
    gradeArmature->OnClip([](gx::Puppet& p, gx::ClipEvent e, const std::string&) {
        if (e != gx::ClipEvent::End && e != gx::ClipEvent::LoopEnd) return;
        // Clips 0 to 8 are intros, and each is followed by the clip nine places later: intro 4
        // leads to 13. The follow-up clips lie above 8, so they are not advanced again.
        if (p.ClipIndex() >= 0 && p.ClipIndex() <= 8) p.PlayIndex(p.ClipIndex() + 9, true);
    });
}

void GWinLayer::StartCounter(int i, int64_t target, bool count) {
    sCounter& c = counters[i];
    c.target = ClampInt(target);
    c.shown = count ? 0 : c.target;
    // The step is sized for 60 updates, one every second tick: a target of 6000 gives 100.
    // Widening to 64 bits keeps the doubling from overflowing. The integer division drops the
    // remainder, and a target below 60 gets step 0; EndTickTime supplies what is missing at the
    // end.
    c.step = static_cast<float>(static_cast<int64_t>(c.target) * 2 / 120);
    GScreenHelper::SetNumber(countLabels[i], c.shown);
}

void GWinLayer::ShowForm(int mode) {
    for (int i = 0; i < 3; ++i)
        if (formPanels[i]) formPanels[i]->SetShown(i == mode);
}

void GWinLayer::PlayGrade(int intro) {
    if (!gradeArmature) return;
    gradeArmature->SetShown(true);
    if (gradeArmature->Parent()) gradeArmature->Parent()->SetShown(true);  // the scene child starts hidden
    gradeArmature->PlayIndex(intro, true);
}

void GWinLayer::InitData() {
    // Entering the stage again must not grant the gem bonus or count the records a second time.
    if (dataDone) return;
    dataDone = true;
    gx::PrefsBatch batch;  // everything the results record reaches the save in one write
    GPokerManager* poker = GSingleton<GPokerManager>::Instance();
    // The card prizes are prepared before any card exists, so OpenPoker has a value to take.
    poker->Reset();
    poker->RandomAllGemNum();

    GGameManager* game = GSingleton<GGameManager>::Instance();
    GObjManager* objs = GSingleton<GObjManager>::Instance();
    const sPlayerLimitValues& limits = GPlayerLimit::Get();
    sWinInputs in;
    in.mode = game->Get_GameMode();
    in.plane = game->Get_SelectPlane();
    in.enemyScore = objs->GetEnemyScore();
    GItemManager* items = GSingleton<GItemManager>::Instance();
    in.gems = items->GetGemsThisStage();
    in.planeHelpUses = items->GetUsedItemNum(ITEM_NUM_PLANE_HELP);
    in.blastUses = items->GetUsedItemNum(ITEM_NUM_BLAST);
    in.energyUses = items->GetUsedItemNum(ITEM_NUM_ENERGY);
    in.gemLvPercent = GSingleton<GStrongManager>::Instance()->GetGemLvByStrong();
    in.extraScorePercent = limits.extraScorePercent;
    in.extraGemPercent = limits.extraGemPercent;
    const int stage = game->Get_SctCheckPointsIndex();
    // Score rows are keyed by 500000 plus the stage, so stage 7 reads row 500007. In the other
    // modes scoreRow is not set here.
    if (in.mode == eGameModeNormal) in.scoreRow = game->Get_ScoreData(500000 + stage);
    score = ComputeScore(in);

    // A mode outside the three known ones shows no form and records nothing, but the cards are
    // still built.
    if (in.mode >= eGameModeNormal && in.mode <= eGameModeChallenge) {
        ShowForm(in.mode);
        Record(in);
    }
    BuildCards();
}

void GWinLayer::Record(const sWinInputs& in) {
    GGameManager* game = GSingleton<GGameManager>::Instance();
    GSaveManager* save = GSingleton<GSaveManager>::Instance();
    const int stage = game->Get_SctCheckPointsIndex();
    const int destroyed = GSingleton<GObjManager>::Instance()->GetDestoryEnemyCnt();
    GItemManager* items = GSingleton<GItemManager>::Instance();
    auto grantBonus = [&] {
        // The collected gems joined the balance during the battle; the bonus joins it now, and the
        // balance is saved whatever the bonus (a bonus of 0 adds nothing, the picked-up gems still count).
        items->AddItemNum(ITEM_NUM_GEM, ClampInt(std::min<int64_t>(score.gemBonus, INT_MAX)), true);
        items->SaveItemNum(ITEM_NUM_GEM);
        items->InitTmpItemNum();
    };
    auto saveUses = [&] {
        items->SaveAllItemUsedNums();
        AddRecord(SAT_DESTROY_ENEMY, destroyed);
    };
    if (in.mode == eGameModeNormal) {
        // Tick and EndTickTime walk this range, so it must cover the counters started with
        // counting on.
        firstCounter = 0;
        lastCounter = 1;
        drawAllowed = true;
        StartCounter(0, score.battleScore, true);
        StartCounter(1, score.gemsShown, true);
        grantBonus();
        // Without a score row there is no grade to show or save. The gem bonus is already granted
        // at this point, and the deferred data is still written before leaving.
        if (!in.scoreRow) {
            gx::Log("######## GWinLayer::InitData no score row for stage %d ##########", stage);
            save->SaveDeferredData();
            return;
        }
        // Grades 1 to 5 map to intro clips 4 to 8; the lower clips serve the other two modes.
        PlayGrade(score.grade + 3);
        saveUses();
        save->AddPsChPtsEvaNum(stage, score.grade);
        save->AddDailyMissionPsChPtsEvaNum(stage, score.grade);
        GUsageReport::LevelComplete(std::to_string(stage));
        GUsageReport::LevelComplete(GScreenHelper::Format(kNormalStage, stage));
    } else if (in.mode == eGameModeEndless) {
        firstCounter = 5;
        lastCounter = 7;
        // Read before SetEndlessScore, since the comparison needs the best from before this run.
        // Equalling it is not a new record and earns no draw.
        const int best = save->bestEndlessScore;
        StartCounter(5, score.endlessRunScore, true);
        StartCounter(7, score.gemsShown, true);
        if (best < score.endlessRunScore) {
            drawAllowed = true;
            save->SetEndlessScore(ClampInt(std::min(score.endlessRunScore, kScoreCap)));
            PlayGrade(1);
        } else {
            drawAllowed = false;
            PlayGrade(2);
        }
        // "最高得分" is the best the player holds now: a new record shows itself there.
        StartCounter(6, save->bestEndlessScore, false);
        grantBonus();
        saveUses();
        AddRecord(SAT_ENDLESS_TIMES, 1);
        GUsageReport::LevelComplete(kEndlessMode);
    } else {
        // Only the gem counter runs. The ranking labels 2 and 3 are set straight to their final
        // values below and need no animation.
        firstCounter = 4;
        lastCounter = 4;
        // ComputeSelfScore can move the player's position, so it is read before and after the
        // call. A smaller number is a better place: going from 12 to 9 allows a draw, staying at
        // 12 does not.
        const int oldPos = save->pkRankingIndex;
        GSingleton<GRankingManager>::Instance()->ComputeSelfScore(
            ClampInt(std::min(score.challengeScore, kScoreCap)));
        const int newPos = save->pkRankingIndex;
        if (newPos < oldPos) {
            // "最高排名" is the position the player holds now, the one just won.
            StartCounter(2, newPos, false);
            StartCounter(3, newPos, false);
            drawAllowed = true;
            PlayGrade(3);
        } else {
            StartCounter(2, oldPos, false);
            StartCounter(3, oldPos, false);
            drawAllowed = false;
            PlayGrade(0);
        }
        StartCounter(4, score.gemsShown, true);
        grantBonus();
        saveUses();
        AddRecord(SAT_PK_TIMES, 1);
        GUsageReport::LevelComplete(kChallengeMode);
    }
    save->SaveDeferredData();
}

void GWinLayer::BuildCards() {
    for (int i = 0; i < 6; ++i) {
        if (!cardButtons[i]) continue;
        // The button stays as the touch target while the card node added to it carries the
        // picture. A missing button or a failed card leaves pokerNodes null, which OpenPoker and
        // ListenPokerOpendEnd check.
        cardButtons[i]->SetAlpha(0);
        gx::Visual* front = gx::Make<gx::Visual>();
        gx::Visual* back = gx::Make<gx::Visual>();
        GPokerNode* card = GPokerNode::Create(front, back);
        if (!card) continue;
        card->AddNodeToFront(gx::Picture::FromCell("cardOn.png"), {0, 0});
        card->AddNodeToBack(gx::Picture::FromCell("cardOff.png"), {0, 0});
        cardButtons[i]->AddNode(card);
        pokerNodes[i] = card;
    }
}

gx::Visual* GWinLayer::CardLabel(int gems) {
    gx::GlyphStrip* label =
        gx::GlyphStrip::Create(std::to_string(gems), "Scene/Num/Scene_num_01.png", 11, 15, '0');
    if (label) label->SetAnchor({0.5f, 0.5f});
    return label;
}

void GWinLayer::Tick(float) {
    // Ticks 0 to 120 animate. After that tickCount stays at 121, so each later tick lands here,
    // where counters already at their target are skipped.
    if (tickCount > 120) {
        EndTickTime();
        return;
    }
    if (tickCount % 2 == 0) {
        const int first = std::clamp(firstCounter, 0, 7);
        // The lower bound of -1 allows an empty range, in which case the loop does not run.
        const int last = std::clamp(lastCounter, -1, 7);
        for (int i = first; i <= last; ++i) {
            sCounter& c = counters[i];
            if (!countLabels[i] || c.shown >= c.target) continue;
            // The value is worked out from the tick number, not added up: with step 100, tick 10
            // gives 6 * 100 = 600. It is held at the target, so the display never overshoots.
            const double v = static_cast<double>(tickCount / 2 + 1) * c.step;
            c.shown = v >= c.target ? c.target : static_cast<int>(v);
            GScreenHelper::SetNumber(countLabels[i], c.shown);
        }
    }
    ++tickCount;
}

// Also called before leaving the screen, so that the counters end on their exact targets even if
// the count-up is cut short.
void GWinLayer::EndTickTime() {
    const int first = std::clamp(firstCounter, 0, 7);
    const int last = std::clamp(lastCounter, -1, 7);
    for (int i = first; i <= last; ++i) {
        if (counters[i].shown == counters[i].target) continue;
        counters[i].shown = counters[i].target;
        GScreenHelper::SetNumber(countLabels[i], counters[i].shown);
    }
}

void GWinLayer::OpenPoker(int value) {
    if (cardOpened) return;
    if (!drawAllowed) {
        GScreenHelper::Prompt(kNoDraw, GScreenHelper::kResultsTextY);
        return;
    }
    // Card values run from 2 to 7, as OnButton passes the button index plus 2; value 2 is card 0.
    const int card = value - 2;
    if (card < 0 || card > 5 || !pokerNodes[card] || pokerNodes[card]->IsOpened()) return;
    // Taken only after every check has passed, so a refused tap does not use up a prize.
    const int gems = GSingleton<GPokerManager>::Instance()->RecevieRandomGem();
    // What the card gave shows where the hint was; the drawn card keeps a mark once all are face up.
    if (drawHint) drawHint->SetShown(false);
    if (gx::Picture* mark = gx::Picture::FromCell("cardPicked.png"))
        pokerNodes[card]->AddNodeToFront(mark, {0, 0});
    pokerNodes[card]->AddNodeToFront(CardLabel(gems), {0, -40});
    // The other cards wait for this callback, so they turn over only after the drawn one has
    // finished opening.
    pokerNodes[card]->Open(0.3f, 1.0f, [this] { ListenPokerOpendEnd(); });
    // Set only on success: a tap refused above leaves the draw available.
    cardOpened = true;
}

void GWinLayer::ListenPokerOpendEnd() {
    GPokerManager* poker = GSingleton<GPokerManager>::Instance();
    for (GPokerNode* card : pokerNodes) {
        // Skips the card the player drew, which is already open.
        if (!card || card->IsOpened()) continue;
        // The cards the player did not draw turn up dimmed.
        if (card->GetFront())
            for (gx::Visual* k : card->GetFront()->Kids()) k->SetTint({150, 150, 165});
        // Added after the dimming loop, so the number keeps its normal colour while the card face
        // is darkened. Each remaining card asks the manager for a value of its own.
        card->AddNodeToFront(CardLabel(poker->GetSurplusGem()), {0, -40});
        card->Open(0.3f, 1.0f);
    }
}

void GWinLayer::OnButton(gx::Control& sender, gx::TouchKind kind) {
    if (!GScreenHelper::IsRelease(sender, kind)) return;
    if (&sender == closeButton) {
        EndTickTime();
        GotoNextLayer();
    } else {
        for (int i = 0; i < 6; ++i)
            if (&sender == cardButtons[i]) OpenPoker(i + 2);
    }
    // Plays for any accepted release, including a tap on a card that cannot be opened.
    GScreenHelper::PlayButtonSound();
}

bool GWinLayer::BackPreviousScene() {
    EndTickTime();
    GotoNextLayer();
    return true;
}

void GWinLayer::GotoNextLayer() {
    if (leaving) return;  // one scene change per screen, however many releases arrive
    leaving = true;
    GGameManager* game = GSingleton<GGameManager>::Instance();
    // The mode is read after this call, so the choice of the next scene relies on Reset keeping
    // the mode.
    game->Reset();
    // The cover scene is the fallback for a mode the switch does not know.
    eSceneTag next = eSceneTagCover;
    switch (game->Get_GameMode()) {
        case eGameModeNormal:
            next = eSceneTagSelectCheckPoints;
            break;
        case eGameModeEndless:
            next = eSceneTagEndlessReady;
            break;
        case eGameModeChallenge:
            next = eSceneTagMatch;
            break;
        default:
            break;
    }
    GSingleton<GSceneManager>::Instance()->Change_Scene(next, eChangeSceneEffectNone);
}

void GWinLayer::OnExitStage() {
    DetachAll(true);
    // Clears the raw pointers along with the detached cards, so the null checks hold if the cards
    // are asked for after leaving.
    for (auto*& p : pokerNodes) p = nullptr;
    GScreenHelper::LeaveScene(view);
    GBaseLayer::OnExitStage();
}
