// A table bound to its record type: the rows as real structs, indexed by their first column.
//
// Each record type lists its columns in a DBCLayout<T> specialisation (DBCStructure.h). Load checks
// the file's type row against that list: the file must have at least those columns, each of the
// listed kind (extra trailing columns are not read). A file that does not fit is logged and the
// storage stays empty, as for a missing file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Data/DBCFile.h"

struct DBCColumn {
    enum Kind : uint8_t { Int, Float, String, Unread } kind;
    size_t offset;     // of the member in the record
    const char* name;  // for log lines
};

#define DBC_INT(T, m)                      \
    DBCColumn {                            \
        DBCColumn::Int, offsetof(T, m), #m \
    }
#define DBC_FLOAT(T, m)                      \
    DBCColumn {                              \
        DBCColumn::Float, offsetof(T, m), #m \
    }
#define DBC_STRING(T, m)                      \
    DBCColumn {                               \
        DBCColumn::String, offsetof(T, m), #m \
    }
#define DBC_UNREAD(name)           \
    DBCColumn {                    \
        DBCColumn::Unread, 0, name \
    }

template <class T>
struct DBCLayout;  // static constexpr DBCColumn columns[] = {...};

// Shared, non-template parts of DBCStorage.
namespace dbc {
// True when the file's columns fit the layout; otherwise logs one line naming the table.
bool CheckLayout(const stDBCFile& file, const DBCColumn* cols, size_t n, const std::string& table);
// Logs a table that was read but gave no data rows, or rows cut short (one line naming the table).
void CheckRows(const stDBCFile& file, const std::string& table);
// Copies row `row` of `file` into the record at `dst` (strings point into the file's string block).
void FillRecord(const stDBCFile& file, uint32_t row, const DBCColumn* cols, size_t n, void* dst);
}  // namespace dbc

template <class T>
class DBCStorage {
  public:
    DBCStorage() = default;
    DBCStorage(const DBCStorage&) = delete;
    DBCStorage& operator=(const DBCStorage&) = delete;
    DBCStorage(DBCStorage&&) = delete;
    DBCStorage& operator=(DBCStorage&&) = delete;

    // "Config/Mission_data.csv": the ".csv" is stripped and added back by the reader.
    bool Load(const std::string& path) {
        Clear();
        if (path.size() < 4) return false;
        if (!file.readFromTXT(path.substr(0, path.size() - 4))) return false;
        Bind(path);
        return true;
    }
    // The same from text in memory (tests and tools).
    bool LoadFromText(const std::string& text, const std::string& nameForLog) {
        Clear();
        file.ReadText(text);
        Bind(nameForLog);
        return true;
    }
    const T* LookupEntry(uint32_t id) const {
        auto it = idIndex.find(id);
        return it == idIndex.end() ? nullptr : it->second;
    }
    // Rows in file order, duplicates included.
    const T* GetRow(uint32_t i) const { return i < rowCount ? &rows[i] : nullptr; }
    uint32_t GetNumRows() const { return rowCount; }
    const T* begin() const { return rows.get(); }
    const T* end() const { return rows.get() + rowCount; }
    const std::map<uint32_t, const T*>& Index() const { return idIndex; }
    void Clear() {
        idIndex.clear();
        rows.reset();
        rowCount = 0;
        file.Clear();
    }

  private:
    void Bind(const std::string& name) {
        constexpr size_t n = sizeof(DBCLayout<T>::columns) / sizeof(DBCColumn);
        dbc::CheckRows(file, name);
        if (file.GetRecordCount() == 0) return;
        if (!dbc::CheckLayout(file, DBCLayout<T>::columns, n, name)) return;
        rowCount = file.GetRecordCount();
        rows = std::make_unique<T[]>(rowCount);
        for (uint32_t i = 0; i < rowCount; ++i) {
            dbc::FillRecord(file, i, DBCLayout<T>::columns, n, &rows[i]);
            idIndex[file.getRecord(i).GetUInt(0)] = &rows[i];
        }
    }

    stDBCFile file;
    std::map<uint32_t, const T*> idIndex;
    uint32_t rowCount = 0;
    std::unique_ptr<T[]> rows;
};
