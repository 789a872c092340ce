/*
 * Rolls the drops for wiping up a stage and adds them to the player's items. CanWipeUp answers
 * whether a stage is allowed today, StartWipeUpForCheckPointIndex rolls and grants, and
 * AddWipeUpTmsByValue books the use. The roll neither checks the limit nor counts itself, so the
 * caller has to combine the three. Drop chances come from a table loaded on construction, the
 * daily count from the save.
 */
#include "Manager/GWipeUpManager.h"

#include <cstdlib>

#include "Common/Common.h"
#include "Data/GPlayerLimit.h"
#include "Manager/GGameManager.h"
#include "Manager/GItemManager.h"
#include "Manager/GSaveManager.h"

namespace {

GSaveManager* Save() {
    return GSingleton<GSaveManager>::Instance();
}

}  // namespace

GWipeUpManager::GWipeUpManager() {
    Init(kTableFile);
}

GWipeUpManager::~GWipeUpManager() = default;

bool GWipeUpManager::Init(const std::string& path) {
    if (!table.Load(path)) {
        gx::Log("######## GWipeUpManager::Init %s error !!!!##########", path.c_str());
        return false;
    }
    return true;
}

bool GWipeUpManager::CanWipeUp(int stage) const {
    if (stage < 1 || stage > kStages) return false;
    GSaveManager* save = Save();
    // With 12 stages passed, stage 12 can be wiped up and stage 13 cannot.
    return save->wipeUpTimes < GPlayerLimit::Get().wipeUpDailyLimit && save->GetPassCheckPoints() >= stage;
}

int GWipeUpManager::AddWipeUpTmsByValue(int n) {
    GSaveManager* save = Save();
    return save->SetWipeUpTms(save->wipeUpTimes + n);
}

void GWipeUpManager::ResetDailyWipeUpTimes() {
    Save()->SetWipeUpTms(0);
}

// Makes the five numbered column groups of a row reachable by index, so the roll can loop over
// them.
sWipeUpElementData GWipeUpManager::Entry(const sWipeUpData& row, int k) {
    switch (k) {
        case 0:
            return {row.chance1, row.type1, row.num1};
        case 1:
            return {row.chance2, row.type2, row.num2};
        case 2:
            return {row.chance3, row.type3, row.num3};
        case 3:
            return {row.chance4, row.type4, row.num4};
        case 4:
            return {row.chance5, row.type5, row.num5};
        default:
            return {};
    }
}

std::vector<sWipeUpElementData> GWipeUpManager::StartWipeUpForCheckPointIndex(int stage) {
    std::vector<sWipeUpElementData> dropped;
    if (stage < 1 || stage > kStages) return dropped;
    const sWipeUpData* row = table.LookupEntry(static_cast<uint32_t>(stage));
    // A stage without a table row drops nothing, and the caller gets an empty list.
    if (!row) return dropped;
    Common::SetSrand();
    for (int k = 0; k < kEntries; ++k) {
        const sWipeUpElementData e = Entry(*row, k);
        // The remainder runs from 0 to 99, so a chance of 30 wins on 0 to 29, 0 never wins and 100
        // always does. Each entry rolls on its own, so several can drop together.
        if (lrand48() % 100 < e.chance) dropped.push_back(e);
    }
    for (const sWipeUpElementData& e : dropped) GiveReward(e);
    return dropped;
}

void GWipeUpManager::GiveReward(const sWipeUpElementData& e) {
    // An entry without a positive amount, or with a type not listed below, adds nothing, though it
    // stays in the returned list.
    if (e.num <= 0) return;
    int index = -1;
    switch (e.type) {
        case REWARD_GEM:
            index = ITEM_NUM_GEM;
            break;
        case REWARD_LIFE:
            index = ITEM_NUM_LIFE;
            break;
        case REWARD_BLAST:
            index = ITEM_NUM_BLAST;
            break;
        case REWARD_PLANE_HELP:
            index = ITEM_NUM_PLANE_HELP;
            break;
        case REWARD_ENERGY:
            index = ITEM_NUM_ENERGY;
            break;
        default:
            return;
    }
    GSingleton<GItemManager>::Instance()->AddItemNum(index, e.num, true);
    if (index == ITEM_NUM_GEM) GSingleton<GGameManager>::Instance()->Updata_Information(eUpdateInfoGem);
}
