/*
 * Checks a parsed table against a list of column descriptions and copies its rows into C++
 * records. Columns are matched by position, not by name, and CheckLayout has to pass before
 * FillRecord, which doesn't compare formats itself. CheckRows only logs what the parser counted
 * and rejects nothing.
 */
#include "Data/DBCStorage.h"

#include <cstring>

#include "gx/core.h"

namespace {

const char* KindName(int k) {
    switch (k) {
        case DBCColumn::Int:
            return "INT";
        case DBCColumn::Float:
            return "FLOAT";
        case DBCColumn::String:
            return "STRING";
        default:
            return "any";
    }
}

const char* FormatName(stDBCFile::stColumnFormat f) {
    return f == stDBCFile::FT_INT ? "INT" : (f == stDBCFile::FT_FLOAT ? "FLOAT" : "STRING");
}

// A kind other than the three named accepts every format; FillRecord in turn copies nothing for it
// and leaves the member as it was.
bool Fits(DBCColumn::Kind k, stDBCFile::stColumnFormat f) {
    switch (k) {
        case DBCColumn::Int:
            return f == stDBCFile::FT_INT;
        case DBCColumn::Float:
            return f == stDBCFile::FT_FLOAT;
        case DBCColumn::String:
            return f == stDBCFile::FT_STRING;
        default:
            return true;
    }
}

}  // namespace

namespace dbc {

bool CheckLayout(const stDBCFile& file, const DBCColumn* cols, size_t n, const std::string& table) {
    const auto& formats = file.GetColumnFormats();
    // Extra columns in the file are allowed: a record of 3 columns loads from a table of 5, using
    // the first 3.
    if (formats.size() < n) {
        gx::Log(
            "######## DBCStorage::Load %s: %zu columns, the record needs %zu; table left empty ##########",
            table.c_str(), formats.size(), n);
        return false;
    }
    // Stops at the first mismatch; the log counts columns from 1, so i = 2 is reported as column
    // 3.
    for (size_t i = 0; i < n; ++i) {
        if (!Fits(cols[i].kind, formats[i])) {
            gx::Log(
                "######## DBCStorage::Load %s: column %zu (%s) is %s, expected %s; table left empty "
                "##########",
                table.c_str(), i + 1, cols[i].name, FormatName(formats[i]), KindName(cols[i].kind));
            return false;
        }
    }
    return true;
}

void CheckRows(const stDBCFile& file, const std::string& table) {
    if (file.GetCutLineCount() > 0)
        gx::Log(
            "######## DBCStorage::Load %s: %u lines longer than %zu bytes were cut there (the rest read as "
            "a row of its own) ##########",
            table.c_str(), file.GetCutLineCount(), stDBCFile::kLineBufferSize - 1);
    if (file.GetRecordCount() == 0)
        gx::Log(
            "######## DBCStorage::Load %s: no data rows (empty or unreadable); table left empty ##########",
            table.c_str());
    else if (file.GetShortRowCount() > 0)
        gx::Log(
            "######## DBCStorage::Load %s: %u of %u rows have fewer than %u cells (the rest read as 0) "
            "##########",
            table.c_str(), file.GetShortRowCount(), file.GetRecordCount(), file.GetFieldCount());
}

// `dst` must point at a record whose member at each offset matches its kind: int32_t, float or
// const char*. A row out of range gives an empty handle, so those members become 0 or "".
void FillRecord(const stDBCFile& file, uint32_t row, const DBCColumn* cols, size_t n, void* dst) {
    stDBCFile::Record r = file.getRecord(row);
    unsigned char* base = static_cast<unsigned char*>(dst);
    for (size_t i = 0; i < n; ++i) {
        uint32_t c = static_cast<uint32_t>(i);
        switch (cols[i].kind) {
            case DBCColumn::Int: {
                int32_t v = r.GetInt(c);
                std::memcpy(base + cols[i].offset, &v, sizeof v);
                break;
            }
            case DBCColumn::Float: {
                float v = r.GetFloat(c);
                std::memcpy(base + cols[i].offset, &v, sizeof v);
                break;
            }
            case DBCColumn::String: {
                // Only the pointer is stored. It leads into the file's string block, so the table
                // must outlive the record and not be cleared or added to meanwhile.
                const char* v = r.GetString(c);
                std::memcpy(base + cols[i].offset, &v, sizeof v);
                break;
            }
            default:
                break;
        }
    }
}

}  // namespace dbc
