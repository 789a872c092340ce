// The table reader and the typed storage: parse rules, the record layout check, look-ups.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "Data/DBCStructure.h"
#include "Data/GPlayerLimit.h"
#include "Manager/GGameManager.h"
#include "gx/assets.h"
#include "support/assets_scope.h"
#include "gx/core.h"
#include "support/scopes.h"

namespace {

// Feeds small CSV texts to the table reader and checks the rows, look-ups and log lines that come
// out. A table's first line gives the column types, the second the names, and data starts on the
// third. sTestRow and its DBCLayout describe a three-column record that most tests fill through
// DBCStorage, then flatten with Rows and compare with Same. The later tests load fixture files
// through an AssetsScope and follow the tables into GPlayerLimit and GGameManager, and the last
// one feeds random bytes.
struct sTestRow {
    int32_t id = 0;
    const char* text = "";
    float value = 0;
};

}  // namespace

// A specialisation cannot stand inside the unnamed namespace, so that one is closed before it and
// opened again after it.
template <>
struct DBCLayout<sTestRow> {
    using T = sTestRow;
    // The order here is the column order of the CSV, so a table for this record has to begin with
    // INT,STRING,FLOAT.
    static constexpr DBCColumn columns[] = {DBC_INT(T, id), DBC_STRING(T, text), DBC_FLOAT(T, value)};
};

namespace {

// Owns its text, so a result does not depend on the storage it was read from.
struct Row {
    int id;
    std::string text;
    float value;
};

std::vector<Row> Rows(const DBCStorage<sTestRow>& t) {
    std::vector<Row> out;
    for (const sTestRow& r : t) {
        // A null text is reported here and replaced below, so that the comparison can go on
        // instead of building a string from null.
        EXPECT_NE(r.text, nullptr);
        out.push_back({r.id, r.text ? r.text : "<null>", r.value});
    }
    return out;
}

// Floats are compared exactly. That works because the expected values, such as 1.5, 2.5 and -0.25,
// have exact binary forms; a case with 0.1 would need the f suffix to match.
bool Same(const std::vector<Row>& a, const std::vector<Row>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].id != b[i].id || a[i].text != b[i].text || a[i].value != b[i].value) return false;
    return true;
}

// Both header lines are needed, since the reader takes the first data row from the line after the
// names.
const char* kHead = "INT,STRING,FLOAT\nid,text,value\n";

struct ParseCase {
    const char* name;
    std::string csv;
    std::vector<Row> rows;
};

TEST(CsvTables, ParseRules) {
    // Missing cells become an empty text or 0, so the row "7" gives {7, "", 0}. Integers take the
    // leading number and drop the rest: "12abc" gives 12, "3.7" gives 3 and "abc" gives 0. Blank
    // lines vanish before lines are counted, which is why the CR-only case still finds its types,
    // names and two rows. Rows whose first cell is empty are skipped.
    const std::vector<ParseCase> cases = {
        {"LF", std::string(kHead) + "1,a,1.5\n2,b,2\n", {{1, "a", 1.5f}, {2, "b", 2}}},
        {"CRLF", "INT,STRING,FLOAT\r\nid,text,value\r\n1,a,1.5\r\n2,b,2\r\n", {{1, "a", 1.5f}, {2, "b", 2}}},
        {"CR only and blank lines",
         "INT,STRING,FLOAT\rid\r\r\n\n1,a,1.5\r\r\r2,b,2",
         {{1, "a", 1.5f}, {2, "b", 2}}},
        {"no final newline", std::string(kHead) + "1,a,1.5\n2,b,2", {{1, "a", 1.5f}, {2, "b", 2}}},
        {"empty middle cell", std::string(kHead) + "7,,2.5\n", {{7, "", 2.5f}}},
        {"short row", std::string(kHead) + "7\n", {{7, "", 0}}},
        {"extra cell ignored", std::string(kHead) + "7,x,1,extra\n", {{7, "x", 1}}},
        {"empty first cell and comma rows skipped", std::string(kHead) + ",a,1\n,,\n3,c,3\n", {{3, "c", 3}}},
        {"comment after line 2", std::string(kHead) + "#9,z,9\n4,d,4\n", {{4, "d", 4}}},
        {"int conversions",
         std::string(kHead) + " 12,s,0\n12abc,s,0\nabc,s,0\n3.7,s,0\n-4,s,0\n",
         {{12, "s", 0}, {12, "s", 0}, {0, "s", 0}, {3, "s", 0}, {-4, "s", 0}}},
        {"int saturates",
         std::string(kHead) + "99999999999,s,0\n-99999999999,s,0\n",
         {{INT32_MAX, "s", 0}, {INT32_MIN, "s", 0}}},
        {"strings keep spaces and quotes", std::string(kHead) + "1, a \"b\" ,0\n", {{1, " a \"b\" ", 0}}},
        {"GBK bytes kept as they are",
         std::string(kHead) + "1,\xb9\xd8\xbf\xa8,0\n",
         {{1, "\xb9\xd8\xbf\xa8", 0}}},
        {"NUL ends the text",
         std::string(kHead) + "1,a,1\n" + std::string(1, '\0') + "2,b,2\n",
         {{1, "a", 1}}},
        {"empty pieces of the type row are dropped", "INT,,STRING,FLOAT,\nnames\n1,a,2\n", {{1, "a", 2}}},
        {"no line 2", "INT,STRING,FLOAT", {}},
        {"empty text", "", {}},
        {"float via strtod",
         std::string(kHead) + "1,a,1e2\n2,b,-0.25x\n3,c,\n",
         {{1, "a", 100}, {2, "b", -0.25f}, {3, "c", 0}}},
    };
    for (const auto& c : cases) {
        DBCStorage<sTestRow> t;
        t.LoadFromText(c.csv, c.name);
        auto got = Rows(t);
        // The case name goes into the message because all cases share this one assertion.
        EXPECT_TRUE(Same(got, c.rows)) << c.name << ": " << got.size() << " rows";
    }
}

// A leading # marks a comment only after the second line. Here "#a" is the type of the first
// column, and as it is no known keyword the column holds strings.
TEST(CsvTables, FirstLineIsTheTypeRowEvenWithAHash) {
    stDBCFile f;
    ASSERT_TRUE(f.ReadText("#a,INT\nnames\nx,5\n"));
    EXPECT_EQ(f.GetFieldCount(), 2u);
    ASSERT_EQ(f.GetRecordCount(), 1u);
    EXPECT_STREQ(f.getRecord(0).GetString(0), "x");
    EXPECT_EQ(f.getRecord(0).GetInt(1), 5);
    EXPECT_STREQ(f.getRecord(0).GetString(1), "");  // not a string column
    EXPECT_FALSE(f.ReadText(""));
    // Empty pieces of the type row are dropped, so ",," leaves no columns and the read fails.
    EXPECT_FALSE(f.ReadText(",,\nnames\n"));
    EXPECT_TRUE(f.ReadText("INT\nnames\n"));  // read, even with no rows
    EXPECT_EQ(f.GetRecordCount(), 0u);
}

// The return value is the number of pieces. With the fourth argument true each character of the
// separator text splits on its own, so ",;" cuts "a;b,c" into three; with false the text splits
// only as a whole, so "a::b::" gives "a", "b" and an empty piece. The fifth argument drops empty
// pieces.
TEST(CsvTables, Splitting) {
    std::vector<std::string> v;
    EXPECT_EQ(_ConvertStringToVector("a,,b", v, ",", true, false), 3);
    EXPECT_EQ(_ConvertStringToVector("a,,b", v, ",", true, true), 2);
    EXPECT_EQ(_ConvertStringToVector("a;b,c", v, ",;", true, true), 3);
    EXPECT_EQ(_ConvertStringToVector("a::b::", v, "::", false, false), 3);
    EXPECT_EQ(_ConvertStringToVector("a,b", v, "", false, false), 1);  // no endless loop
    // The vector still held pieces from the call before, so this also shows that the output is
    // replaced and not appended to.
    EXPECT_EQ(v[0], "a,b");
    EXPECT_EQ(_ConvertStringToVector("", v, ",", true, false), 0);
}

// LookupEntry goes by id and GetRow by position in the file. Two rows with id 5 therefore both
// stay reachable by position, while the id leads to the later one. Both give null when there is
// nothing to find.
TEST(CsvTables, DuplicatesKeepTheLastInTheIndexAndAllRows) {
    DBCStorage<sTestRow> t;
    t.LoadFromText(std::string(kHead) + "5,first,1\n5,second,2\n", "dup");
    EXPECT_EQ(t.GetNumRows(), 2u);
    ASSERT_NE(t.LookupEntry(5), nullptr);
    EXPECT_STREQ(t.LookupEntry(5)->text, "second");
    EXPECT_STREQ(t.GetRow(0)->text, "first");
    EXPECT_EQ(t.LookupEntry(6), nullptr);
    EXPECT_EQ(t.GetRow(2), nullptr);
}

TEST(CsvTables, LongLineIsCutIntoTwoRowsAndTheTableNamed) {
    // 12000 bytes: the first 10239 form one row, the rest the next; a log line names the table. A line
    // of exactly 10239 bytes is whole.
    std::vector<std::string> logs;
    gx::SetLogSink([&](const std::string& l) { logs.push_back(l); });
    std::string line = "1,";
    line += std::string(12000 - 2, 'x');
    DBCStorage<sTestRow> t;
    t.LoadFromText(std::string(kHead) + line + "\n2,b,1\n", "Config/Long_data.csv");
    // Two pieces of the long line plus the ordinary row after it.
    ASSERT_EQ(t.GetNumRows(), 3u);
    EXPECT_EQ(std::string(t.GetRow(0)->text).size(), 10239u - 2u);
    EXPECT_EQ(t.GetRow(1)->id, 0);  // "xxxx…" converts to 0
    ASSERT_FALSE(logs.empty());     // (and a line for the remainder's missing cells)
    EXPECT_NE(logs[0].find("Config/Long_data.csv: 1 lines longer than 10239 bytes"), std::string::npos)
        << logs[0];
    logs.clear();
    DBCStorage<sTestRow> whole;
    // Two bytes plus 10237 letters make exactly 10239. The line ends in CR LF to show that the
    // line ending does not count towards the length.
    whole.LoadFromText(std::string(kHead) + "1," + std::string(10239 - 2, 'x') + "\r\n2,b,1\n", "exact");
    EXPECT_EQ(whole.GetNumRows(), 2u);
    // Only the message about long lines is ruled out here.
    for (const auto& l : logs) EXPECT_EQ(l.find("longer than"), std::string::npos) << l;
    gx::SetLogSink({});
}

// Columns are compared from the left, so a surplus column at the end does no harm, while a missing
// or differently typed one rejects the whole table. Keywords are case-sensitive: "float" makes a
// string column, which does not fit the float field.
TEST(CsvTables, TypeRowMustFitTheRecord) {
    struct Case {
        const char* name;
        const char* csv;
        bool loaded;
    };
    const Case cases[] = {
        {"exact", "INT,STRING,FLOAT\nn\n1,a,1\n", true},
        {"extra trailing column", "INT,STRING,FLOAT,INT\nn\n1,a,1,4\n", true},
        {"too few columns", "INT,STRING\nn\n1,a\n", false},
        {"INT where a string is expected", "INT,INT,FLOAT\nn\n1,2,1\n", false},
        {"lower-case keyword is a string", "INT,STRING,float\nn\n1,a,1\n", false},
    };
    for (const auto& c : cases) {
        std::vector<std::string> logs;
        gx::SetLogSink([&](const std::string& l) { logs.push_back(l); });
        DBCStorage<sTestRow> t;
        t.LoadFromText(c.csv, c.name);
        gx::SetLogSink({});
        // A rejected table leaves the storage empty, without rows or index entries, and logs at
        // least one line; an accepted one logs nothing.
        EXPECT_EQ(t.GetNumRows() > 0, c.loaded) << c.name;
        EXPECT_EQ(t.LookupEntry(1) != nullptr, c.loaded) << c.name;
        EXPECT_EQ(logs.empty(), c.loaded) << c.name;
        // The emptiness check keeps logs[0] valid when the expectation above has already failed.
        if (!c.loaded && !logs.empty()) {
            EXPECT_NE(logs[0].find(c.name), std::string::npos);
        }
    }
}

TEST(CsvTables, LoadReadsFilesThroughTheAssetsAndResets) {
    AssetsScope assets(SKYBOLT_FIXTURES "/small_game", {"Config"});
    DBCStorage<sCheckPointsData> t;
    EXPECT_FALSE(t.Load("abc"));
    EXPECT_FALSE(t.Load("Config/Missing_data.csv"));
    EXPECT_EQ(t.GetNumRows(), 0u);
    ASSERT_TRUE(t.Load("Config/CheckPoints_data.csv"));
    const sCheckPointsData* s1 = t.LookupEntry(100001);
    ASSERT_NE(s1, nullptr);
    EXPECT_STREQ(s1->mapFile, "stage_01.tmx");
    EXPECT_STREQ(s1->musicAfterBoss, "Music_boss_1.ogg");
    EXPECT_STREQ(s1->subName, "");
    uint32_t rows = t.GetNumRows();
    ASSERT_TRUE(t.Load("Config/CheckPoints_data.csv"));  // a second load starts again
    // An unchanged count shows that the first load's rows were dropped; otherwise it would have
    // doubled.
    EXPECT_EQ(t.GetNumRows(), rows);
}

// The row whose second column is 0 selects the level through its id, and the limits then come from
// the row at that position: id 103 leads to row 3. An id pointing outside the table, or no
// selecting row at all, gives zeros.
TEST(CsvTables, PlayerLimitRowRule) {
    const char* head = "INT,INT,INT,INT,INT,INT,INT\nid,sel,score,gem,wipe,draw,refresh\n";
    struct Case {
        const char* name;
        std::string rows;
        int wipe;
    };
    std::string eleven;
    // Ids run from 100 to 110 and the wipe column repeats the row number, so the result 3 tells
    // which row was used. Only row 3 carries the selector 0.
    for (int i = 0; i <= 10; ++i)
        eleven +=
            std::to_string(100 + i) + "," + (i == 3 ? "0" : "1") + ",0,0," + std::to_string(i) + ",1,1\n";
    const Case cases[] = {
        {"one row", "100,0,5,6,5,1,3\n", 5},
        {"eleven rows, row 3 chosen", eleven, 3},
        {"level beyond the rows", "107,0,0,0,9,9,9\n", 0},
        {"negative id", "-101,0,0,0,9,9,9\n", 0},
        {"no selector row", "100,1,0,0,9,9,9\n", 0},
        {"empty", "", 0},
    };
    for (const auto& c : cases) {
        sPlayerLimitValues v = GPlayerLimit::FromText(std::string(head) + c.rows);
        EXPECT_EQ(v.wipeUpDailyLimit, c.wipe) << c.name;
    }
    sPlayerLimitValues one = GPlayerLimit::FromText(std::string(head) + "100,0,5,6,5,1,3\n");
    EXPECT_EQ(one.extraScorePercent, 5);
    EXPECT_EQ(one.extraGemPercent, 6);
    EXPECT_EQ(one.freeDrawDailyLimit, 1);
    EXPECT_EQ(one.missionRefreshDailyLimit, 3);
}

// Valid indexes are 1 to 30 for the first boss set, 101 to 130 for the second and 1 to 50 for
// enemies. The values just outside must give null and not reach past the tables.
TEST(CsvTables, GameManagerLookupsStayInTheirRanges) {
    AssetsScope assets(SKYBOLT_FIXTURES "/small_game", {"Config"});
    test_support::SingletonsScope singletons;
    GGameManager* gm = GSingleton<GGameManager>::Instance();
    // The tables have to be loaded before any look-up, and the asset scope has to exist before
    // that.
    gm->Game_Init(eLoadStepTables);
    EXPECT_EQ(gm->Get_BossBltUnionDataByIndex(0), nullptr);
    EXPECT_EQ(gm->Get_BossBltUnionDataByIndex(31), nullptr);
    EXPECT_NE(gm->Get_BossBltUnionDataByIndex(30), nullptr);
    EXPECT_EQ(gm->Get_BossBltUnionData2ByIndex(100), nullptr);
    EXPECT_EQ(gm->Get_BossBltUnionData2ByIndex(131), nullptr);
    EXPECT_NE(gm->Get_BossBltUnionData2ByIndex(101), nullptr);
    EXPECT_EQ(gm->Get_EnemyBltUnionDataByIndex(0), nullptr);
    EXPECT_EQ(gm->Get_EnemyBltUnionDataByIndex(51), nullptr);
    const auto* bullets = gm->Get_EnemyBltUnionDataByIndex(1);
    ASSERT_NE(bullets, nullptr);
    ASSERT_EQ(bullets->GetNumRows(), 2u);
    EXPECT_EQ(bullets->GetRow(1)->accelFrames, 30);
    EXPECT_EQ(bullets->GetRow(0)->startAngle, 180);

    // The id 100002 is kept as stage index 2, and the text form of the index is "2".
    gm->Set_SctCheckPointsIndex(100002);
    EXPECT_EQ(gm->Get_SctCheckPointsIndex(), 2);
    ASSERT_NE(gm->Get_SctCheckPointsData(), nullptr);
    EXPECT_EQ(gm->Get_SctCheckPointsData()->id, 100002);
    EXPECT_EQ(gm->Get_SctCheckPointsIndexByString(), "2");
    const sCheckPointsData* stage = gm->Get_SctCheckPointsData();
    gm->Set_GameMode(eGameModeNormal);
    // Outside their own modes these two setters change nothing, so the stage pointer must stay the
    // same.
    gm->Set_SctCheckPointsPk();
    gm->Set_SctCheckPointsEndless();
    EXPECT_EQ(gm->Get_SctCheckPointsData(), stage);
    gm->Set_GameMode(eGameModeChallenge);
    gm->Set_SctCheckPointsPk();
    ASSERT_NE(gm->Get_SctCheckPointsData(), nullptr);
    EXPECT_EQ(gm->Get_SctCheckPointsData()->id, 101001);
    // The challenge row is now the current data, but the stage index still has the value set
    // before.
    EXPECT_EQ(gm->Get_SctCheckPointsIndex(), 2);
    EXPECT_EQ(gm->Get_EnemyPlaneData(1001)->hpPerLevel, 10);
    EXPECT_STREQ(gm->Get_EnemyPlaneData(1001)->armatureName, "enemypl_01");
    EXPECT_EQ(gm->Get_EnemyPlaneData(9), nullptr);
}

}  // namespace

namespace {

// Whatever the input, two rules must hold: no row has a null text, and each index key agrees with
// the id of its row. The fixed seed makes a failure repeatable.
TEST(CsvTables, ArbitraryBytesNeverBreakTheReader) {
    std::mt19937 rng(12345);
    const std::string alphabet = "INTFLOATSTRING,,,\n\r#0123456789.- x\xb9\xd8";
    for (int i = 0; i < 3000; ++i) {
        std::string text;
        int len = static_cast<int>(rng() % 400);
        // About one byte in sixteen can have any value, NUL included; the others come from an
        // alphabet rich in separators and digits, so that many texts look nearly like tables.
        for (int k = 0; k < len; ++k)
            text += (rng() % 16 == 0) ? static_cast<char>(rng() % 256) : alphabet[rng() % alphabet.size()];
        // Every third text gets a valid head. Without it the type row would rarely fit and hardly
        // any rows would reach the checks below.
        if (i % 3 == 0) text = "INT,STRING,FLOAT\nnames\n" + text;
        DBCStorage<sTestRow> t;
        t.LoadFromText(text, "random");
        for (const sTestRow& r : t) ASSERT_NE(r.text, nullptr);
        // Keys are the ids as unsigned numbers: a row with id -4 is found under 4294967292.
        for (const auto& [id, row] : t.Index()) ASSERT_EQ(static_cast<uint32_t>(row->id), id);
    }
}

}  // namespace
