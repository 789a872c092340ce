// The CSV table reader: one parsed table of fixed-width records.
//
// Line 1 is the type row ("INT", "FLOAT", anything else is a string column), line 2 is ignored, every
// further line is a data row unless it starts with '#'. Cells are 4 bytes: an int32, a float, or the
// offset of the string in the table's string block (offset 0 is the empty string). Records are
// never reinterpreted as C++ structs: DBCStorage<T> copies each row into a real T.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Copies one line into `dst` (at most dstSize − 1 bytes, NUL-terminated) and returns the position
// after the line and its line breaks, or null when no line is left (at `end` or at a NUL byte).
const char* _GetLineFromMemory(char* dst, size_t dstSize, const char* pos, const char* end);

// Splits `text`; returns the number of pieces. anyOfSeparators: every byte of `separators` cuts;
// otherwise the whole `separators` string is the delimiter (an empty one gives the text as one piece).
int _ConvertStringToVector(const char* text, std::vector<std::string>& out, const char* separators,
                           bool anyOfSeparators, bool dropEmpty);

class stDBCFile {
  public:
    enum stColumnFormat : int32_t {
        FT_STRING = 0,
        FT_INT = 1,
        FT_FLOAT = 2,
    };
    static constexpr size_t kLineBufferSize = 10240;

    // A record handle: the record's first cell and the table that owns it.
    struct Record {
        const unsigned char* cells = nullptr;
        const stDBCFile* file = nullptr;
        explicit operator bool() const { return cells != nullptr; }
        int32_t GetInt(uint32_t column) const;
        float GetFloat(uint32_t column) const;
        uint32_t GetUInt(uint32_t column) const;
        const char* GetString(uint32_t column) const;  // never null; "" for a non-string column
    };

    stDBCFile() = default;
    stDBCFile(const stDBCFile&) = delete;
    stDBCFile& operator=(const stDBCFile&) = delete;
    stDBCFile(stDBCFile&&) = delete;
    stDBCFile& operator=(stDBCFile&&) = delete;

    // name without ".csv": found through the search paths; true whenever the file was read.
    bool readFromTXT(const std::string& name);
    // Parses [begin, end); end must point at a NUL byte (readFromTXT and ReadText guarantee it).
    bool ReadTxtRecords(const char* begin, const char* end);
    // Parses text held in memory (tests, tools): the same parser behind the same NUL rule.
    bool ReadText(const std::string& text);

    void InitColRow(uint32_t rows, uint32_t columns);
    Record increaseRecord();
    uint32_t appendString(const char* text);
    // Kept for the reader's contract: string cells already hold offsets that the accessors resolve.
    void InitStringTable() {}
    Record getRecord(uint32_t row) const;
    void Clear();

    int32_t GetRecordSize() const { return recordSize; }
    uint32_t GetRecordCount() const { return recordCount; }
    uint32_t GetFieldCount() const { return fieldCount; }
    // Data rows with fewer cells than the type row (a file cut short, a damaged line); read as 0 / "".
    uint32_t GetShortRowCount() const { return shortRows; }
    // Lines longer than kLineBufferSize − 1 bytes: cut there, the rest read as a line of its own.
    uint32_t GetCutLineCount() const { return cutLines; }
    const std::vector<stColumnFormat>& GetColumnFormats() const { return columnFormats; }
    const char* StringAt(uint32_t offset) const;
    const unsigned char* GetDataBase() const { return dataBase; }

  private:
    int32_t recordSize = 0;
    uint32_t recordCount = 0;
    uint32_t fieldCount = 0;
    uint32_t shortRows = 0;
    uint32_t cutLines = 0;
    std::vector<unsigned char> records;
    std::vector<char> stringBlock;
    unsigned char* dataBase = nullptr;
    std::vector<stColumnFormat> columnFormats;
};
