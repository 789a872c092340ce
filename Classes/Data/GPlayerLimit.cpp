/*
 * Picks one row of the player-limits table and serves its values from a cache. Get loads the table
 * on first use and copies the numbers out, so the table can be freed at once. Reload drops the
 * cache, and FromText runs the same choice on given text without touching it.
 */
#include "Data/GPlayerLimit.h"

#include <memory>

#include "Data/DBCStructure.h"

namespace {

sPlayerLimitValues FromStorage(const DBCStorage<sPlayerLimitData>& table) {
    sPlayerLimitValues v;
    int rows = static_cast<int>(table.GetNumRows());
    if (rows <= 0) return v;
    // The first row, scanning positions 10 … 0, whose selector is 0 or less names the level.
    for (int i = (rows - 1 < 10 ? rows - 1 : 10); i >= 0; --i) {
        const sPlayerLimitData* r = table.GetRow(static_cast<uint32_t>(i));
        if (!r || r->selector > 0) continue;
        // With id 203 the level is 3, meaning the fourth data row by position, not the row whose
        // id is 3. A level past the end keeps the defaults.
        int level = r->id % 100;
        const sPlayerLimitData* use = level >= 0 ? table.GetRow(static_cast<uint32_t>(level)) : nullptr;
        if (!use) return v;
        v.extraScorePercent = use->extraScorePercent;
        v.extraGemPercent = use->extraGemPercent;
        v.wipeUpDailyLimit = use->wipeUpDailyLimit;
        v.freeDrawDailyLimit = use->freeDrawDailyLimit;
        v.missionRefreshDailyLimit = use->missionRefreshDailyLimit;
        return v;
    }
    return v;
}

bool g_loaded = false;
sPlayerLimitValues g_values;

}  // namespace

const sPlayerLimitValues& GPlayerLimit::Get() {
    if (!g_loaded) {
        auto table = std::make_unique<DBCStorage<sPlayerLimitData>>();
        // A failed load leaves no rows, so the defaults are cached and the file is not tried again
        // until Reload.
        table->Load(kTablePath);
        g_values = FromStorage(*table);
        g_loaded = true;
    }
    return g_values;
}

void GPlayerLimit::Reload() {
    g_loaded = false;
    g_values = {};
}

sPlayerLimitValues GPlayerLimit::FromText(const std::string& csv) {
    DBCStorage<sPlayerLimitData> table;
    table.LoadFromText(csv, "player limits");
    return FromStorage(table);
}
