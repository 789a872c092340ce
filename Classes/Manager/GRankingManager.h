// The challenge ladder: about ten thousand imaginary players, with no server behind them.
//
// "Config/Ranking_data.csv" cuts the ranks into bands, each with a score span, so that every rank has
// a score and every score a rank. The player's rank follows the score of the last challenge run and
// only ever improves. Around the player up to five rivals are invented (a name from
// "Config/Name_data.csv", the score of their rank, a badge level from their band) and kept in the
// save store, so the same rivals come back after a restart.
//
// The list holds the player's entry and the rivals, keyed by rank; it owns its entries. The
// challenge screen shows it as six rows in rank order.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "Common/GSingleton.h"
#include "Common/GameDefine.h"
#include "Data/DBCStorage.h"
#include "Data/DBCStructure.h"
#include "gx/core.h"

class GRankingManager : public gx::Counted {
  public:
    static constexpr int kTeardownOrder = eTeardownRankingManager;
    static constexpr int kNoBandScore = 1073741823;  // the score of a rank outside every band
    static constexpr int kNoBandRank = 9999;         // the rank of a score outside every band
    static constexpr int kShownRows = 6;
    static constexpr int kRivalsAround = 5;

    GRankingManager();
    virtual void Tick(float dt);

    // Loads both tables from the asset folder (first row wins for a repeated band id).
    bool Init();
    // The same from table text (tests and tools); either text may be empty.
    bool InitFromText(const std::string& rankingCsv, const std::string& namesCsv);

    // ---- the formula
    int GetScroeByRankingIndex(int rank) const;
    int GetRankingIndexByScroe(int score) const;
    const sRankingData* GetRankingData(int rank) const;  // first row in file order covering the rank

    // ---- the player
    // A fresh challenge name: the player starts at the rank of score 0.
    void InitRankingDataSelf();
    // The challenge screen: builds the list on its first call in this process, later only refreshes
    // the player's entry.
    void InitAllRankingData();
    // After a challenge run: the score is kept even when lower; the rank only improves.
    void ComputeSelfScore(int score);

    // ---- the list
    void UpdataAllRankingData(bool rankImproved);
    void ResetDataByRankingIndex(int oldRank, int newRank);
    void ComputeARankingData(int rank);
    sUIRankingData* CopyAUiRankingData(const sUIRankingData& entry);
    std::string GetRandomName();  // GBK; "" when no unused name is left
    bool IsExistingName(const std::string& gbkName) const;

    sUIRankingData* GetUiRankingDataByUiIndex(int i);  // 0 … 5 in rank order, else null
    sUIRankingData* GetUiRankingDataByRankIndex(int rank);
    sUIRankingData* GetSelfRankingData();
    void RemoveDataByRankingIndex(int rank);
    void RemoveDataByUiRankingData(sUIRankingData* entry);
    void RemoveDataBehindRankingIndex(int rank);  // that rank and every worse one

    // Frees every entry (the list is built again by the next InitAllRankingData).
    void Release();
    void Reset() {}

    bool IsInitialised() const { return initialised; }
    const std::map<int, sUIRankingData*>& Entries() const { return ladderEntries; }
    uint32_t NameCount() const { return nameTable.GetNumRows(); }

  protected:
    ~GRankingManager() override;

  private:
    void IndexBands();
    bool Insert(sUIRankingData* entry);  // takes ownership; false (and frees it) when the rank is taken
    sUIRankingData* MakeSelfEntry() const;
    void StoreRivals();

    DBCStorage<sRankingData> rankingTable;
    DBCStorage<sNameData> nameTable;
    std::map<int, sUIRankingData*> ladderEntries;  // owned
    std::map<int, const sRankingData*> bands;      // by band id
    bool initialised = false;
};
