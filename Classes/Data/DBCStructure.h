// The record types of the game's tables, in column order, with their column lists.
// String members point into their storage's string block: never null, "" for an empty cell,
// valid as long as the storage lives. Text cells are GBK (convert with Common::a2u to display).
#pragma once

#include <cstddef>
#include <cstdint>

#include "Data/DBCStorage.h"

// Bullet templates: "Config/BossBullet_data_%d.csv" (1…30, 101…130), "Config/EnemyBullet_data_%d.csv" (1…50).
struct sBltUnionTemplateData {
    // Members must stay int32_t to match their DBC_INT entries, since FillRecord copies exactly 4
    // bytes to the member's offset. The first column doubles as the lookup key: when two rows
    // share an id, LookupEntry gives the later one, while GetRow still reaches both.
    int32_t id = 0;
    int32_t type = 0;   // eBulletType
    int32_t index = 0;  // eBulletIndex
    int32_t speed = 0;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    int32_t startAngle = 0;
    int32_t interval = 0;
    int32_t count = 0;
    int32_t delay = 0;
    int32_t stepX = 0;
    int32_t stepY = 0;
    int32_t angleStep = 0;
    // INT cells arrive unscaled: 15 in the file is 15 here, and "1.5" would be cut to 1.
    int32_t speedStepTenths = 0;
    int32_t burstGap = 0;
    int32_t spin = 0;
    int32_t accelHundredths = 0;
    int32_t accelFrames = 0;
};

// "Config/Monster_data.csv"
struct sEnemyPlaneData {
    int32_t id = 0;
    int32_t planeType = 0;  // eEnemyPlaneType 1…30
    // Must stay a const char*, because FillRecord writes raw pointer bytes here and would corrupt
    // a std::string. Loading the storage again or clearing it ends the pointer's life.
    const char* armatureName = "";
    int32_t speed = 0;
    int32_t isBoss = 0;
    int32_t bulletTable = 0;
    int32_t bulletTable2 = 0;
    int32_t hpPerLevel = 0;
    int32_t dropId = 0;
    int32_t bossAiId = 0;
    int32_t score = 0;
};

// "Config/BossAi_data.csv"
struct sBossAiData {
    int32_t id = 0;
    int32_t firstWait = 0;
    int32_t cycleWait = 0;
    int32_t movesPerCycle = 0;
    int32_t stationPause = 0;
    int32_t maxCycles = 0;
};

// "Config/CheckPoints_data.csv"; column 2 has no reader and may hold anything.
struct sCheckPointsData {
    int32_t id = 0;  // 100000 + stage, 101001 challenge, 102001 endless
    // Filled from the third column, since the column list passes over the second.
    const char* name = "";
    const char* subName = "";
    int32_t difficulty = 0;
    int32_t attack = 0;
    const char* mapFile = "";
    const char* longMapTexture = "";
    const char* nearMapSheet = "";
    const char* musicBeforeBoss = "";
    const char* musicAfterBoss = "";
};

// "Config/ItemDrop_data.csv"
struct sItemDropData {
    int32_t id = 0;
    int32_t gem1Count = 0;
    int32_t gem2Count = 0;
    int32_t gem3Count = 0;
    int32_t gem4Count = 0;
};

// "Config/Score_data.csv"
struct sScoreData {
    int32_t id = 0;  // 500000 + stage
    int32_t gradeLine1 = 0;
    int32_t gradeLine2 = 0;
    int32_t gradeLine3 = 0;
    int32_t gradeLine4 = 0;
};

// "Config/RandomReward_data.csv"
struct sRandomRewardData {
    int32_t id = 0;  // 1…14, the place on the wheel
    int32_t prizeType = 0;
    int32_t amount = 0;
    // A draw d falls in a row when rangeMin <= d < rangeMax, so neighbours can share a boundary: 0
    // to 500 and 500 to 1200 do not overlap, and covering 9999 takes a rangeMax of 10000.
    int32_t rangeMin = 0;  // inclusive, of 0…9999
    int32_t rangeMax = 0;  // exclusive
};

// "Config/Achievement_data.csv"
struct sAchievementData {
    int32_t id = 0;
    int32_t type = 0;
    const char* icon = "";
    int32_t param1 = 0;
    int32_t param2 = 0;
    int32_t param3 = 0;
    int32_t rewardId = 0;
    // Rows are split at every comma and quotes have no meaning, so text after an ASCII comma would
    // be lost here. GBK second bytes start at 0x40, so none of them is taken for a comma.
    const char* text = "";
};

// "Config/Reward_data.csv"
struct sRewardData {
    int32_t id = 0;
    int32_t type1 = 0;  // eRewardType, 0 = none
    int32_t num1 = 0;
    int32_t type2 = 0;
    int32_t num2 = 0;
    int32_t type3 = 0;
    int32_t num3 = 0;
};

// "Config/Mission_data.csv"
struct sMissionData {
    int32_t id = 0;
    int32_t type = 0;
    int32_t param1 = 0;
    int32_t param2 = 0;
    int32_t param3 = 0;
    int32_t rewardId = 0;
    const char* text = "";
};

// "Config/DailyReward_data.csv"
struct sDailyRewardData {
    int32_t id = 0;
    int32_t day = 0;  // 1…7
    int32_t type1 = 0;
    int32_t num1 = 0;
    int32_t type2 = 0;
    int32_t num2 = 0;
    // A comma inside this text would push its tail into text2 and shift the following text along.
    const char* text1 = "";
    const char* text2 = "";
    const char* text3 = "";
};

// "Config/Ranking_data.csv"
struct sRankingData {
    // The member keeps its sign, but the index key is the id cast to uint32_t: id -1 is found
    // under 4294967295.
    int32_t id = 0;
    int32_t badgeMin = 0;
    int32_t badgeMax = 0;
    int32_t rankFrom = 0;
    // With an exclusive end, rankFrom 1 and rankTo 4 cover ranks 1 to 3, and the next row can
    // start at 4.
    int32_t rankTo = 0;  // exclusive
    int32_t scoreMin = 0;
    int32_t scoreMax = 0;
};

// "Config/Name_data.csv"
struct sNameData {
    int32_t id = 0;
    const char* name = "";
};

// "Config/WipeUp_data.csv": the stage, then five loot entries (chance %, eRewardType, amount).
struct sWipeUpData {
    int32_t id = 0;
    // Entry k starts at zero-based column 3k - 2: chance1 is column 1, chance5 is column 13, and
    // num5, at 15, is the sixteenth.
    int32_t chance1 = 0, type1 = 0, num1 = 0;
    int32_t chance2 = 0, type2 = 0, num2 = 0;
    int32_t chance3 = 0, type3 = 0, num3 = 0;
    int32_t chance4 = 0, type4 = 0, num4 = 0;
    int32_t chance5 = 0, type5 = 0, num5 = 0;
};

// The player-limits table ("Config/PlayerLimit_data.csv"); read through GPlayerLimit.
struct sPlayerLimitData {
    int32_t id = 0;
    // GPlayerLimit tests only the first eleven rows, from the last of them back to the first, so a
    // selector of 0 further down has no effect.
    int32_t selector = 0;  // a row with 0 or less here chooses the level (id mod 100)
    int32_t extraScorePercent = 0;
    int32_t extraGemPercent = 0;
    int32_t wipeUpDailyLimit = 0;
    int32_t freeDrawDailyLimit = 0;
    int32_t missionRefreshDailyLimit = 0;
};

// ---- column lists

template <>
struct DBCLayout<sBltUnionTemplateData> {
    using T = sBltUnionTemplateData;
    // Entry i describes file column i, so the list must follow the CSV from left to right.
    // CheckLayout compares kinds only: swapping two INT entries passes the check and puts each
    // value in the other's member. A static constexpr member is implicitly inline, so the header
    // needs no separate definition.
    static constexpr DBCColumn columns[] = {DBC_INT(T, id),
                                            DBC_INT(T, type),
                                            DBC_INT(T, index),
                                            DBC_INT(T, speed),
                                            DBC_INT(T, offsetX),
                                            DBC_INT(T, offsetY),
                                            DBC_INT(T, startAngle),
                                            DBC_INT(T, interval),
                                            DBC_INT(T, count),
                                            DBC_INT(T, delay),
                                            DBC_INT(T, stepX),
                                            DBC_INT(T, stepY),
                                            DBC_INT(T, angleStep),
                                            DBC_INT(T, speedStepTenths),
                                            DBC_INT(T, burstGap),
                                            DBC_INT(T, spin),
                                            DBC_INT(T, accelHundredths),
                                            DBC_INT(T, accelFrames)};
};

// The primary template is only declared, so a record type without such a specialisation fails to
// compile when its storage is loaded.
template <>
struct DBCLayout<sEnemyPlaneData> {
    using T = sEnemyPlaneData;
    // Cell and member positions drift apart after a string: with 8-byte pointers speed is at byte
    // 12 of the cell row but byte 16 of the struct. The offsets in the list bridge that gap.
    static constexpr DBCColumn columns[] = {
        DBC_INT(T, id),           DBC_INT(T, planeType),  DBC_STRING(T, armatureName),
        DBC_INT(T, speed),        DBC_INT(T, isBoss),     DBC_INT(T, bulletTable),
        DBC_INT(T, bulletTable2), DBC_INT(T, hpPerLevel), DBC_INT(T, dropId),
        DBC_INT(T, bossAiId),     DBC_INT(T, score)};
};

template <>
struct DBCLayout<sBossAiData> {
    using T = sBossAiData;
    // A seventh column in the file would be ignored, while a type row of five leaves the whole
    // table empty.
    static constexpr DBCColumn columns[] = {DBC_INT(T, id),           DBC_INT(T, firstWait),
                                            DBC_INT(T, cycleWait),    DBC_INT(T, movesPerCycle),
                                            DBC_INT(T, stationPause), DBC_INT(T, maxCycles)};
};

template <>
struct DBCLayout<sCheckPointsData> {
    using T = sCheckPointsData;
    // The DBC_UNREAD entry holds the place of column 2; without it each later entry would move one
    // column left, and name would take the cells of column 2.
    static constexpr DBCColumn columns[] = {DBC_INT(T, id),
                                            DBC_UNREAD("unused"),
                                            DBC_STRING(T, name),
                                            DBC_STRING(T, subName),
                                            DBC_INT(T, difficulty),
                                            DBC_INT(T, attack),
                                            DBC_STRING(T, mapFile),
                                            DBC_STRING(T, longMapTexture),
                                            DBC_STRING(T, nearMapSheet),
                                            DBC_STRING(T, musicBeforeBoss),
                                            DBC_STRING(T, musicAfterBoss)};
};

template <>
struct DBCLayout<sItemDropData> {
    using T = sItemDropData;
    // One FLOAT among these five type cells is enough to reject the table; the log names the first
    // mismatch, counting columns from 1.
    static constexpr DBCColumn columns[] = {DBC_INT(T, id), DBC_INT(T, gem1Count), DBC_INT(T, gem2Count),
                                            DBC_INT(T, gem3Count), DBC_INT(T, gem4Count)};
};

template <>
struct DBCLayout<sScoreData> {
    using T = sScoreData;
    static constexpr DBCColumn columns[] = {DBC_INT(T, id), DBC_INT(T, gradeLine1), DBC_INT(T, gradeLine2),
                                            DBC_INT(T, gradeLine3), DBC_INT(T, gradeLine4)};
};

template <>
struct DBCLayout<sRandomRewardData> {
    using T = sRandomRewardData;
    static constexpr DBCColumn columns[] = {DBC_INT(T, id), DBC_INT(T, prizeType), DBC_INT(T, amount),
                                            DBC_INT(T, rangeMin), DBC_INT(T, rangeMax)};
};

template <>
struct DBCLayout<sAchievementData> {
    using T = sAchievementData;
    // Type words are case-sensitive: "int" makes a string column, which fits icon and text but
    // fails the INT entries.
    static constexpr DBCColumn columns[] = {DBC_INT(T, id),       DBC_INT(T, type),   DBC_STRING(T, icon),
                                            DBC_INT(T, param1),   DBC_INT(T, param2), DBC_INT(T, param3),
                                            DBC_INT(T, rewardId), DBC_STRING(T, text)};
};

template <>
struct DBCLayout<sRewardData> {
    using T = sRewardData;
    static constexpr DBCColumn columns[] = {DBC_INT(T, id),    DBC_INT(T, type1), DBC_INT(T, num1),
                                            DBC_INT(T, type2), DBC_INT(T, num2),  DBC_INT(T, type3),
                                            DBC_INT(T, num3)};
};

template <>
struct DBCLayout<sMissionData> {
    using T = sMissionData;
    // As text is the last entry, a row cut off before it still loads, with an empty text, and
    // counts as short.
    static constexpr DBCColumn columns[] = {DBC_INT(T, id),     DBC_INT(T, type),   DBC_INT(T, param1),
                                            DBC_INT(T, param2), DBC_INT(T, param3), DBC_INT(T, rewardId),
                                            DBC_STRING(T, text)};
};

template <>
struct DBCLayout<sDailyRewardData> {
    using T = sDailyRewardData;
    static constexpr DBCColumn columns[] = {DBC_INT(T, id),       DBC_INT(T, day),      DBC_INT(T, type1),
                                            DBC_INT(T, num1),     DBC_INT(T, type2),    DBC_INT(T, num2),
                                            DBC_STRING(T, text1), DBC_STRING(T, text2), DBC_STRING(T, text3)};
};

template <>
struct DBCLayout<sRankingData> {
    using T = sRankingData;
    static constexpr DBCColumn columns[] = {DBC_INT(T, id),       DBC_INT(T, badgeMin), DBC_INT(T, badgeMax),
                                            DBC_INT(T, rankFrom), DBC_INT(T, rankTo),   DBC_INT(T, scoreMin),
                                            DBC_INT(T, scoreMax)};
};

template <>
struct DBCLayout<sNameData> {
    using T = sNameData;
    // Two 4-byte cells become a 16-byte struct with 8-byte pointers, 4 of those bytes being
    // padding before name.
    static constexpr DBCColumn columns[] = {DBC_INT(T, id), DBC_STRING(T, name)};
};

template <>
struct DBCLayout<sWipeUpData> {
    using T = sWipeUpData;
    // The line breaks here do not follow the loot entries; each chance, type and num triple runs
    // on across them. A sixth entry would need three more columns, 19 in all.
    static constexpr DBCColumn columns[] = {
        DBC_INT(T, id),      DBC_INT(T, chance1), DBC_INT(T, type1),   DBC_INT(T, num1),
        DBC_INT(T, chance2), DBC_INT(T, type2),   DBC_INT(T, num2),    DBC_INT(T, chance3),
        DBC_INT(T, type3),   DBC_INT(T, num3),    DBC_INT(T, chance4), DBC_INT(T, type4),
        DBC_INT(T, num4),    DBC_INT(T, chance5), DBC_INT(T, type5),   DBC_INT(T, num5)};
};

template <>
struct DBCLayout<sPlayerLimitData> {
    using T = sPlayerLimitData;
    // FromStorage copies the last five members by name, so a limit added here must be added there
    // as well to be served.
    static constexpr DBCColumn columns[] = {DBC_INT(T, id),
                                            DBC_INT(T, selector),
                                            DBC_INT(T, extraScorePercent),
                                            DBC_INT(T, extraGemPercent),
                                            DBC_INT(T, wipeUpDailyLimit),
                                            DBC_INT(T, freeDrawDailyLimit),
                                            DBC_INT(T, missionRefreshDailyLimit)};
};
