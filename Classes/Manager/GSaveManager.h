// The player's whole save, held in memory and kept in the engine's settings store.
//
// Every key is read once when the object is created. Most keys are written the moment they change.
// The aggregated records (grade grids, counters, claim lists, rivals) and the stamina keys are
// written by SaveAllData at shutdown and, so that a killed process loses nothing the player saw
// counted, by SaveDeferredData: on entering the background, after the results screen has recorded,
// after claims, refreshes and the daily rollover, and whenever stamina changes. SaveDeferredData
// never writes the prop and gem keys. Values read back are bounded before use.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Common/GSingleton.h"
#include "Common/GameDefine.h"

class GSaveManager {
  public:
    static constexpr int kTeardownOrder = eTeardownSaveManager;
    static constexpr int kCap = 1073741823;  // 2^30 − 1
    static constexpr int kPropCap = 999;
    static constexpr int kStages = 45;
    static constexpr int kGrades = 5;
    static constexpr int kRecordSlots = 10;  // types 2 … 11 (9 is kept in memory, never saved)
    static constexpr int kRivals = 5;

    GSaveManager();
    virtual ~GSaveManager();  // SaveAllData

    // ---- typed accessors (the integrity guard is off for every key of the game)
    void SaveInt(const std::string& key, int value, bool guarded = false, const std::string& guardText = "");
    void SaveBool(const std::string& key, bool value, bool guarded = false,
                  const std::string& guardText = "");
    void SaveString(const std::string& key, const std::string& value, bool guarded = false,
                    const std::string& guardText = "");
    int LoadInt(const std::string& key, bool guarded = false, const std::string& guardText = "", int def = 0);
    bool LoadBool(const std::string& key, bool guarded = false, const std::string& guardText = "");
    std::string LoadString(const std::string& key, bool guarded = false, const std::string& guardText = "");
    // Times: decimal seconds; "" reads 0; saturating.
    int64_t LoadTime(const std::string& key);
    void SaveTime(const std::string& key, int64_t seconds);

    void LoadInit();
    void SaveAllData();
    void SaveDeferredData();  // the records and stamina, never the PN_ keys

    // ---- scalar getters
    bool GetUnMusicVaule() const { return unMusic; }
    int GetPassCheckPoints() const { return passCheckPoints; }
    int GetPropNum(int index) const;
    int GetStrongLv(int kind) const;
    int GetPlanePayInfo() const { return planePay; }
    int GetCurVideoNum(int index) const;
    bool IsFinishedGuide(int guideBit) const;
    bool IsFinishedAllGuide() const { return guideMask == eGuideIndexAll; }
    bool OpenPlane(int planeType) const;

    // ---- scalar setters
    void SaveUnMusic(bool off);
    void LoadUnMusic();
    void SavePassCheckPoints(int stage);
    void SavePropNum(int index, int count);
    void SaveStrongLv(int kind, int level);
    void SavePlanePayInfo(int mask);
    void AddConLandingDay();
    void SaveConLandingDay();
    void SaveRecConLandingRedTm();  // the claim time is now
    void SaveRecConLandingRedTm(int64_t at);
    void SetConLandingDay(int days) { conLandingDay = days < 0 ? 0 : (days > 7 ? 7 : days); }
    int SetWipeUpTms(int count);
    int SetFreeRewardTms(int count);
    int SetMisRefTms(int count);
    void SetPkName(const std::string& gbkName);
    void SetPkScore(int score);
    void SetPkRankingIndex(int index);
    void SetEndlessScore(int score);
    void SetCurVideoNum(int index, int value, bool write);
    void AddVidewGemTimes();
    void AddVidewWipeUpTimes();
    void AddVideoRewardTimes();
    void AddVideoStrengthTimes();
    void AddVideoReliveTimes();
    void ClearVideoGemTimes();
    void ClearVideoWipeUpTimes();
    void ClearVideoRewardTimes();
    void ClearVideoStrengthTimes();
    void ClearVideoReliveTimes();
    void AddGuideByIndex(int guideBit);
    // Stamina: set in memory and flushed (with the other deferred records).
    void SetStrength(int value, int64_t nextTime);

    // ---- achievement records
    void AddPsChPtsEvaNum(int stage, int grade);
    bool AddAchRecord(int type, int amount);
    int GetAchRecord(int type) const;
    int GetPsChPtsEvaNum(int stage, int grade) const;
    void InitPsCkPtsEvaNum(int stage, int grade, int value);
    void AddAchievementPrompted(int id);
    void AddAchievementReceived(int id);
    void RemoveAchievementPrompted(int id);
    bool BePromptedAchievement(int id) const;
    bool BeReceivedAchievement(int id) const;
    bool CanReceiveAnyAchievement() const { return !achPrompted.empty(); }
    const std::vector<int>& GetAchievementPrompted() const { return achPrompted; }
    const std::vector<int>& GetAchievementReceived() const { return achReceived; }

    // ---- daily-mission records
    void AddDailyMissionPsChPtsEvaNum(int stage, int grade);
    bool AddDailyMissionRecord(int type, int amount);
    int GetDailyMissionRecord(int type) const;
    int GetDailyMissionPsChPtsEvaNum(int stage, int grade) const;
    void InitDailyMissionPsCkPtsEvaNum(int stage, int grade, int value);
    void AddDailyMissionPrompted(int id);
    void AddDailyMissionReceived(int id);
    void RemoveDailyMissionPrompted(int id);
    bool BePromptedDailyMission(int id) const;
    bool BeReceivedDailyMission(int id) const;
    bool CanReceiveAnyDailyMission() const { return !misPrompted.empty(); }
    void ClearAllMissionPrompted();
    void ClearAllMissionReceived();
    void ClearDailyMissionAllData();
    int GetDailyMissionScted(int slot) const;
    void SetDailyMissionScted(int id, int slot);
    const std::vector<int>& GetDailyMissionPrompted() const { return misPrompted; }
    const std::vector<int>& GetDailyMissionReceived() const { return misReceived; }

    // ---- rivals
    sUIRankingData* GetPkOthersRankingData(int rankIndex);
    sUIRankingData* GetEmptyOtherRankingData();
    void ClearAllPkOthersRankingData();
    void SetPkOthersRankingData(const sUIRankingData& record);
    // Empties the five slots first, then stores every record whose state is not 1.
    void SetPkOthersRankingData(const std::map<int, sUIRankingData*>& records);
    const sUIRankingData& GetPkOthersSlot(int slot) const {
        return pkOthers[slot < 0 || slot >= kRivals ? 0 : slot];
    }

    // ---- encodings (exposed for tests and tools)
    static std::string EncodeList(const std::vector<int>& ids);
    static std::vector<int> DecodeList(
        const std::string& text);  // atoi rules, saturating; no duplicates, no ids ≤ 0
    static std::string EncodeGrid(const int grid[kStages][kGrades]);
    static void DecodeGrid(const std::string& text, int grid[kStages][kGrades]);
    static std::string EncodeRival(const sUIRankingData& r);
    static bool DecodeRival(const std::string& text, sUIRankingData& out);
    static int ParseIntSaturating(const char* text);       // atoi rules, clamped to int32
    static int64_t ParseTimeSaturating(const char* text);  // atol rules, clamped to int64

    // ---- the save, field by field (other parts read some of these directly)
    bool unMusic = false;
    int passCheckPoints = 0;
    int propNum[ITEM_NUM_COUNT] = {0, 0, 0, 0, 0};
    int strongLv[7] = {0, 0, 0, 0, 0, 0, 0};
    int planePay = 0;
    int64_t conRewardTime = 0;
    int64_t conRewardTimeMax = 0;     // the latest claim time ever saved ("con_maxRewardTime")
    std::string conClaimBoot;         // the boot of the last claim and its boot-clock second
    int64_t conClaimBootSeconds = 0;  // ("con_claimClock": "<boot id> <seconds>")
    int conLandingDay = 0;
    int wipeUpTimes = 0;
    int freeRewardTimes = 0;
    int missionRefreshTimes = 0;
    int achGradeGrid[kStages][kGrades] = {};
    int achRecord[kRecordSlots] = {};  // index type − 2
    std::vector<int> achPrompted;
    std::vector<int> achReceived;
    int misGradeGrid[kStages][kGrades] = {};
    int misRecord[kRecordSlots] = {};
    std::vector<int> misPrompted;
    std::vector<int> misReceived;
    int misSelected[DAILY_MISSION_COUNT] = {0, 0, 0, 0, 0};
    std::string pkName;
    int pkScore = 0;
    int pkRankingIndex = 0;
    sUIRankingData pkOthers[kRivals];
    int bestEndlessScore = 0;
    int strengthValue = 0;
    int64_t strengthNextTime = 0;
    int videoNum[VIDEO_COUNT] = {};
    int videoGemTimes = 0;
    int videoWipeUpTimes = 0;
    int videoRewardTimes = 0;
    int videoStrengthTimes = 0;
    int videoReliveTimes = 0;
    int guideMask = 0;

    static const char* const kVideoKeys[VIDEO_COUNT];
    static const char* const kStrongKeys[7];
    static const char* const kPropKeys[ITEM_NUM_COUNT];

  private:
    void WriteIfChanged(const std::string& key, const std::string& text, const char* absentReadsAs = "");
    void WriteIntIfChanged(const std::string& key, int value, int absentReadsAs = 0);
    void WriteLists(bool achievements, bool missions);
    void LoadRecords();
    void LoadRivals();
};
