// Enumerations and small records shared by the managers, the battle and the screens.
#pragma once

#include <cstdint>
#include <string>

// Which shared displays changed (bits, OR'ed together).
enum eUpdateInfo {
    eUpdateInfoGem = 1,
    eUpdateInfoLife = 2,
    eUpdateInfoPlaneHelp = 4,
    eUpdateInfoBlast = 8,
    eUpdateInfoEnergy = 16,
    eUpdateInfoAll = 31,
};

// The player's planes 1 … 4; plane 1 is open from the start.
enum eSelfPlaneType {
    eSelfPlaneTypeNone = 0,
    eSelfPlaneType01 = 1,
    eSelfPlaneType02 = 2,
    eSelfPlaneType03 = 3,
    eSelfPlaneType04 = 4,
};

// The five stocks.
enum eItemNumIndex {
    ITEM_NUM_GEM = 0,
    ITEM_NUM_LIFE = 1,
    ITEM_NUM_PLANE_HELP = 2,
    ITEM_NUM_BLAST = 3,
    ITEM_NUM_ENERGY = 4,
    ITEM_NUM_COUNT = 5,
};

// Tutorial steps (single bits; all six set = 63).
enum eGuideIndex {
    eGuideIndex01 = 1,
    eGuideIndex02 = 2,
    eGuideIndex03 = 4,
    eGuideIndex04 = 8,
    eGuideIndex05 = 16,
    eGuideIndex06 = 32,
    eGuideIndexAll = 63,
};

// Stage grade, 1 best … 5 lowest.
enum eEvaluateType {
    eEvaluateType1 = 1,
    eEvaluateType2 = 2,
    eEvaluateType3 = 3,
    eEvaluateType4 = 4,
    eEvaluateType5 = 5,
};

// The reward counters (with their save keys in GSaveManager).
enum eIosVideoIndex {
    VIDEO_GEM = 0,
    VIDEO_PLANE_2,
    VIDEO_PLANE_3,
    VIDEO_PLANE_4,
    VIDEO_ATK,
    VIDEO_ENERGY,
    VIDEO_ERUPTION,
    VIDEO_BLAST,
    VIDEO_FRIEND,
    VIDEO_GEM_LV,
    VIDEO_PLANE_HELP,
    VIDEO_WIPE_UP,
    VIDEO_REWARD,
    VIDEO_PROP_LIFE,
    VIDEO_PROP_PLANE_HELP,
    VIDEO_PROP_BLAST,
    VIDEO_PROP_ENERGY,
    VIDEO_PROP_STRENGTH,
    VIDEO_PROP_RELIVE,
    VIDEO_COUNT,  // 19
};

// The five daily-mission slots.
enum eDailyMissionIndex {
    DAILY_MISSION_1 = 0,
    DAILY_MISSION_2,
    DAILY_MISSION_3,
    DAILY_MISSION_4,
    DAILY_MISSION_5,
    DAILY_MISSION_COUNT,
};

// Kinds of reward.
enum eRewardType {
    REWARD_NONE = 0,
    REWARD_GEM = 1,
    REWARD_LIFE = 2,
    REWARD_BLAST = 3,
    REWARD_PLANE_HELP = 4,
    REWARD_ENERGY = 5,
};

// The counters behind achievements and daily missions (9 is not used).
enum eSaveAchievementType {
    SAT_PASS_GRADE = 1,
    SAT_DESTROY_ENEMY = 2,
    SAT_USE_LIFE = 3,
    SAT_USE_ENERGY = 4,
    SAT_USE_PLANE_HELP = 5,
    SAT_USE_BLAST = 6,
    SAT_GEM_MAX = 7,
    SAT_STRONG = 8,
    SAT_ENDLESS_TIMES = 10,
    SAT_PK_TIMES = 11,
};

// One entry of the challenge ladder; also a rival record of the save store.
struct sUIRankingData {
    int32_t rankIndex = 0;  // 1 = top; 0 = empty slot
    int32_t badgeLevel = 0;
    std::string name;  // GBK
    int32_t score = 0;
    int32_t state = -1;  // -1 new, 0 rival, 1 the player
};
