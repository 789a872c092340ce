// The game's CSV table reader: the raw reader, the line splitter, and binding to typed records.
#include "Data/DBCFile.h"
#include "Data/DBCStorage.h"
#include "Data/DBCStructure.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Setup();
    std::string text = fuzz::Bytes(data, size);
    {
        stDBCFile f;
        f.ReadText(text);
        for (uint32_t r = 0; r < f.GetRecordCount(); ++r) {
            stDBCFile::Record rec = f.getRecord(r);
            for (uint32_t c = 0; c < f.GetFieldCount(); ++c) {
                (void)rec.GetInt(c);
                (void)rec.GetFloat(c);
                (void)rec.GetString(c);
            }
        }
        // Out-of-range reads must be refused, not served.
        (void)f.getRecord(f.GetRecordCount());
        if (f.GetRecordCount() > 0) (void)f.getRecord(0).GetString(f.GetFieldCount() + 3);
    }
    // Typed binding checks the type row against a record layout: a few layouts of different shapes.
    {
        DBCStorage<sBltUnionTemplateData> s;
        s.LoadFromText(text, "fuzz");
        for (const auto& row : s) (void)row;
    }
    {
        DBCStorage<sEnemyPlaneData> s;
        s.LoadFromText(text, "fuzz");
        for (uint32_t i = 0; i < s.GetNumRows(); ++i) (void)s.GetRow(i);
    }
    {
        DBCStorage<sCheckPointsData> s;
        s.LoadFromText(text, "fuzz");
        (void)s.LookupEntry(1);
    }
    std::vector<std::string> parts;
    _ConvertStringToVector(text.c_str(), parts, ",", true, false);
    _ConvertStringToVector(text.c_str(), parts, "|#", false, true);
    char line[64];
    const char* end = text.c_str() + text.size();
    for (const char* p = text.c_str(); p;) p = _GetLineFromMemory(line, sizeof line, p, end);
    return 0;
}
