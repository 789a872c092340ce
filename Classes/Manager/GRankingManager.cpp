/*
 * Converts between ranks and scores through the bands of a table, and keeps the list of rivals
 * shown around the player. bands points into the rows of the ranking table, so IndexBands follows
 * each load. InitAllRankingData builds the list from the save store; ComputeSelfScore writes a new
 * score and rank there first and then has UpdataAllRankingData rework the list to match. Entries
 * enter the list through Insert, which keeps one per rank, and StoreRivals hands the result back
 * to the save store.
 */
#include "Manager/GRankingManager.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

#include "Common/Common.h"
#include "Manager/GSaveManager.h"

namespace {

const char kRankingFile[] = "Config/Ranking_data.csv";
const char kNameFile[] = "Config/Name_data.csv";

int ClampToInt(int64_t v) {
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int>(v);
}

GSaveManager* Save() {
    return GSingleton<GSaveManager>::Instance();
}

}  // namespace

GRankingManager::GRankingManager() {
    Init();
}

GRankingManager::~GRankingManager() {
    Release();
}

void GRankingManager::Tick(float) {}

// A missing table is only logged. Without bands a score below kNoBandScore gets kNoBandRank and no
// new rivals are invented; without names new rivals have an empty name.
bool GRankingManager::Init() {
    const bool ranks = rankingTable.Load(kRankingFile);
    const bool names = nameTable.Load(kNameFile);
    if (!ranks || rankingTable.GetNumRows() == 0)
        gx::Log("######## GRankingManager::Init %s has no bands ##########", kRankingFile);
    if (!names || nameTable.GetNumRows() == 0)
        gx::Log("######## GRankingManager::Init %s has no names ##########", kNameFile);
    IndexBands();
    return ranks && names;
}

bool GRankingManager::InitFromText(const std::string& rankingCsv, const std::string& namesCsv) {
    Release();
    // Clearing drops the rows that bands still points to, so no rank or score may be looked up
    // until IndexBands has run.
    rankingTable.Clear();
    nameTable.Clear();
    if (!rankingCsv.empty()) rankingTable.LoadFromText(rankingCsv, kRankingFile);
    if (!namesCsv.empty()) nameTable.LoadFromText(namesCsv, kNameFile);
    IndexBands();
    return rankingTable.GetNumRows() > 0;
}

void GRankingManager::IndexBands() {
    bands.clear();
    for (const sRankingData& row : rankingTable) bands.emplace(row.id, &row);  // the first row wins
}

// ---------------------------------------------------------------- the formula

int GRankingManager::GetScroeByRankingIndex(int rank) const {
    for (const auto& [id, b] : bands) {
        (void)id;
        if (b->rankFrom <= rank && rank < b->rankTo) {
            const int64_t span = static_cast<int64_t>(b->rankTo) - b->rankFrom;  // ≥ 1 here
            const int64_t step = (static_cast<int64_t>(b->scoreMax) - b->scoreMin) / span;
            // Scores rise in even steps from scoreMin at the band's worst rank. With ranks 1 to 11
            // and scores 1000 to 2000 the step is 100: rank 10 scores 1000 and rank 1 scores 1900,
            // since rankTo is excluded.
            return ClampToInt(b->scoreMin + (static_cast<int64_t>(b->rankTo) - rank - 1) * step);
        }
    }
    return kNoBandScore;
}

int GRankingManager::GetRankingIndexByScroe(int score) const {
    // scoreMax is excluded from its band, so a score at or past the top one would match no band;
    // it is settled here as rank 1.
    if (score >= GetScroeByRankingIndex(1)) return 1;
    for (const auto& [id, b] : bands) {
        (void)id;
        if (score < b->scoreMin || score >= b->scoreMax) continue;
        const int64_t n = static_cast<int64_t>(b->rankTo) - b->rankFrom;
        if (n <= 0) continue;  // a band without ranks cannot place anyone
        const int64_t step = (static_cast<int64_t>(b->scoreMax) - b->scoreMin) / n;
        // The thresholds scoreMin + (n − 1 − i) × step fall as i grows; the first one the score
        // reaches gives the rank. Worked out directly rather than walked, since bands can be wide.
        int64_t i = 0;
        if (step > 0) {
            const int64_t reached = (static_cast<int64_t>(score) - b->scoreMin) / step;
            // With ranks 1 to 11 and scores 1000 to 2000, a score of 1550 reaches 5 steps, so i is
            // 10 - 1 - 5 = 4 and the rank is 5, whose threshold is 1500. The step was rounded
            // down, so reached can pass n - 1 near the top of a band; the 0 keeps such a score at
            // rankFrom.
            i = std::max<int64_t>(0, n - 1 - reached);
        }
        return ClampToInt(std::max<int64_t>(1, b->rankFrom + i));  // rank 0 would read as unplaced
    }
    return kNoBandRank;
}

const sRankingData* GRankingManager::GetRankingData(int rank) const {
    for (const sRankingData& row : rankingTable)
        if (row.rankFrom <= rank && rank < row.rankTo) return &row;
    return nullptr;
}

// ---------------------------------------------------------------- the player

void GRankingManager::InitRankingDataSelf() {
    GSaveManager* save = Save();
    save->SetPkScore(0);
    save->SetPkRankingIndex(GetRankingIndexByScroe(0));
}

// The new entry belongs to the caller until Insert takes it. State 1 is the mark
// GetSelfRankingData searches for.
sUIRankingData* GRankingManager::MakeSelfEntry() const {
    const GSaveManager* save = Save();
    auto* e = new sUIRankingData;
    e->rankIndex = save->pkRankingIndex;
    e->badgeLevel = 0;
    e->name = save->pkName;
    e->score = save->pkScore;
    e->state = 1;
    return e;
}

void GRankingManager::InitAllRankingData() {
    if (initialised) {
        UpdataAllRankingData(false);
        return;
    }
    GSaveManager* save = Save();
    // A save without a rank (or with a damaged one) places the player from the saved score.
    if (save->pkRankingIndex <= 0) save->SetPkRankingIndex(GetRankingIndexByScroe(save->pkScore));
    Release();
    const int a = save->pkRankingIndex;
    // The player goes in first, so that fill finds this rank occupied and puts no rival there.
    Insert(MakeSelfEntry());

    auto fill = [&](int rank) {
        if (rank <= 0 || GetUiRankingDataByRankIndex(rank)) return;  // the player's own rank included
        if (const sUIRankingData* saved = save->GetPkOthersRankingData(rank))
            CopyAUiRankingData(*saved);
        else
            ComputeARankingData(rank);
    };
    // Near the top the rows are ranks 1 to 6, so a player at 3 has rivals on both sides. From rank
    // 6 on the player is the last row: at 40 the rivals stand at 39 to 35.
    if (a < kShownRows) {
        for (int r = 1; r <= kShownRows; ++r) fill(r);
    } else {
        for (int r = a - 1; r >= a - kRivalsAround; --r) fill(r);
    }
    initialised = true;
    StoreRivals();
    // The rivals just shown must be the ones that come back, even if the game is killed.
    save->SaveDeferredData();
}

void GRankingManager::ComputeSelfScore(int score) {
    // A ladder not built yet in this process is built first from the save, so that the move below
    // starts from the rivals the player last saw.
    if (!initialised) InitAllRankingData();
    GSaveManager* save = Save();
    const int old = save->pkRankingIndex;
    const int now = GetRankingIndexByScroe(score);
    save->SetPkScore(score);
    // A smaller rank is better, so an equal or larger one leaves the saved rank alone and only the
    // score is refreshed. A saved rank of 0 or less counts as none and accepts any result.
    if (old > 0 && now >= old) {
        UpdataAllRankingData(false);
        return;
    }
    save->SetPkRankingIndex(now);
    UpdataAllRankingData(true);
}

// ---------------------------------------------------------------- the list

void GRankingManager::UpdataAllRankingData(bool rankImproved) {
    GSaveManager* save = Save();
    sUIRankingData* self = GetSelfRankingData();
    if (!rankImproved) {
        if (self) {
            self->badgeLevel = 0;
            self->score = save->pkScore;
        }
        return;
    }
    // The old rank is read from the list because the save store already holds the new one. Without
    // an entry, INT_MAX sets no limit on which rivals count as overtaken.
    const int oldRank = self ? self->rankIndex : INT_MAX;
    if (self) RemoveDataByUiRankingData(self);
    sUIRankingData* moved = MakeSelfEntry();
    // This must empty the new rank before the Insert below, which would refuse and free the
    // player's entry if a rival still stood there.
    ResetDataByRankingIndex(oldRank, moved->rankIndex);
    if (!Insert(moved))
        gx::Log("######## GRankingManager::UpdataAllRankingData rank %d is taken ##########",
                save->pkRankingIndex);
    StoreRivals();
}

void GRankingManager::StoreRivals() {
    Save()->SetPkOthersRankingData(ladderEntries);
}

void GRankingManager::ResetDataByRankingIndex(int oldRank, int newRank) {
    if (newRank > kRivalsAround) {
        // Rivals the player has passed are dropped. The loop then fills only empty ranks above, so
        // rivals already standing there stay.
        RemoveDataBehindRankingIndex(newRank);
        for (int r = newRank - 1; r >= newRank - kRivalsAround && r > 0; --r) ComputeARankingData(r);
        return;
    }
    RemoveDataBehindRankingIndex(kShownRows);
    for (int r = 1; r < newRank; ++r) ComputeARankingData(r);
    // The rivals the player overtook move one rank down; all are taken out before any goes back in.
    std::vector<sUIRankingData*> moved;
    for (auto it = ladderEntries.begin(); it != ladderEntries.end();) {
        const int r = it->first;
        // Going from rank 4 to 2 moves the rivals at 2 and 3 to 3 and 4, closing the place the
        // player left, while the one at 5 keeps its rank.
        if (r >= newRank && r <= kShownRows && r <= oldRank) {
            moved.push_back(it->second);
            it = ladderEntries.erase(it);
        } else {
            ++it;
        }
    }
    // With the old ranks emptied, each copy finds its new rank free. Insert would refuse an
    // occupied rank and free the copy, and the rival would be lost.
    for (sUIRankingData* e : moved) {
        sUIRankingData copy = *e;
        delete e;
        copy.rankIndex += 1;
        CopyAUiRankingData(copy);
    }
}

void GRankingManager::ComputeARankingData(int rank) {
    if (GetUiRankingDataByRankIndex(rank)) return;
    const sRankingData* band = GetRankingData(rank);
    if (!band) return;
    auto* e = new sUIRankingData;
    e->rankIndex = rank;
    const int64_t spread = static_cast<int64_t>(band->badgeMax) - band->badgeMin;
    // badgeMax is excluded: 2 to 5 gives 2, 3 or 4. An empty span gives badgeMin and avoids a
    // division by zero.
    e->badgeLevel = spread <= 0 ? band->badgeMin : ClampToInt(band->badgeMin + lrand48() % spread);
    e->name = GetRandomName();
    const int self = Save()->pkRankingIndex;
    // Behind the player a rival gets the score of one rank better, in line with overtaken rivals,
    // who keep their score when they move down one. With the player at 2, a rival made for rank 3
    // has the score of rank 2.
    e->score = GetScroeByRankingIndex(self > 0 && self < rank ? rank - 1 : rank);
    e->state = 0;
    // The entry joins the list before another name is drawn, so that IsExistingName can find this
    // one.
    Insert(e);
}

sUIRankingData* GRankingManager::CopyAUiRankingData(const sUIRankingData& entry) {
    auto* e = new sUIRankingData(entry);
    // Insert has already freed e when it fails, so the pointer must not be handed out.
    return Insert(e) ? e : nullptr;
}

bool GRankingManager::Insert(sUIRankingData* entry) {
    if (!entry) return false;
    // Tested first because emplace would keep the existing entry and leave the new pointer without
    // an owner.
    if (entry->rankIndex <= 0 || ladderEntries.count(entry->rankIndex)) {
        delete entry;
        return false;
    }
    ladderEntries.emplace(entry->rankIndex, entry);
    return true;
}

std::string GRankingManager::GetRandomName() {
    const uint32_t count = nameTable.GetNumRows();
    if (count == 0) return "";
    Common::SetSrand();
    const sNameData* first = nameTable.GetRow(static_cast<uint32_t>(lrand48() % count));
    if (first && !IsExistingName(first->name)) return first->name;
    // The first draw is taken: choose among the names still free, with no new seed.
    std::vector<const char*> unused;
    for (const sNameData& row : nameTable)
        if (!IsExistingName(row.name)) unused.push_back(row.name);
    if (unused.empty()) {
        gx::Log("######## GRankingManager::GetRandomName no unused name is left ##########");
        return "";
    }
    return unused[static_cast<size_t>(lrand48() % static_cast<long>(unused.size()))];
}

bool GRankingManager::IsExistingName(const std::string& gbkName) const {
    // The player's name comes from the save store, because UpdataAllRankingData takes the player's
    // entry out of the list before new rivals are named.
    if (gbkName == Save()->pkName) return true;
    for (const auto& [rank, e] : ladderEntries) {
        (void)rank;
        if (e->name == gbkName) return true;
    }
    return false;
}

sUIRankingData* GRankingManager::GetUiRankingDataByUiIndex(int i) {
    if (i < 0 || i >= kShownRows || i >= static_cast<int>(ladderEntries.size())) return nullptr;
    return std::next(ladderEntries.begin(), i)->second;
}

sUIRankingData* GRankingManager::GetUiRankingDataByRankIndex(int rank) {
    auto it = ladderEntries.find(rank);
    return it == ladderEntries.end() ? nullptr : it->second;
}

sUIRankingData* GRankingManager::GetSelfRankingData() {
    for (const auto& [rank, e] : ladderEntries) {
        (void)rank;
        if (e->state == 1) return e;
    }
    return nullptr;
}

void GRankingManager::RemoveDataByRankingIndex(int rank) {
    auto it = ladderEntries.find(rank);
    if (it == ladderEntries.end()) return;
    delete it->second;
    ladderEntries.erase(it);
}

// Compares pointers and does not read through entry, so one that is not in the list changes
// nothing.
void GRankingManager::RemoveDataByUiRankingData(sUIRankingData* entry) {
    for (auto it = ladderEntries.begin(); it != ladderEntries.end(); ++it) {
        if (it->second == entry) {
            delete it->second;
            ladderEntries.erase(it);
            return;
        }
    }
}

void GRankingManager::RemoveDataBehindRankingIndex(int rank) {
    for (auto it = ladderEntries.lower_bound(rank); it != ladderEntries.end();) {
        delete it->second;
        it = ladderEntries.erase(it);
    }
}

// Keeps the tables and bands, so InitAllRankingData can build a new list without loading them
// again.
void GRankingManager::Release() {
    for (auto& [rank, e] : ladderEntries) {
        (void)rank;
        delete e;
    }
    ladderEntries.clear();
    initialised = false;
}
