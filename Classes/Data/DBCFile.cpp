/*
 * Parses comma-separated text into one flat buffer of rows plus a separate block of NUL-terminated
 * strings. ReadTxtRecords drives it: the type row fixes the column formats, InitColRow sets up the
 * empty table, then each accepted line gets a zeroed row from increaseRecord and its cells are
 * converted in place. String cells hold offsets because the string block may move as it grows.
 * Record handles and StringAt results point into these buffers, so take them after loading and
 * drop them before the next Clear or load.
 */
#include "Data/DBCFile.h"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "gx/assets.h"

namespace {

// atoi rules (leading space, sign, digits, stop at the first other byte), clamped to int32.
int32_t ToInt(const std::string& s) {
    errno = 0;
    // An empty cell gives 0, "12abc" gives 12 and "3000000000" ends at 2147483647. strtoll
    // saturates on still longer numbers, so the range checks catch those too.
    long long v = std::strtoll(s.c_str(), nullptr, 10);
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

// The clamp comes before the cast because converting a double outside float's range is undefined;
// "1e400" parses as infinity and becomes FLT_MAX.
float ToFloat(const std::string& s) {
    double d = std::strtod(s.c_str(), nullptr);
    if (d > FLT_MAX) return FLT_MAX;
    if (d < -FLT_MAX) return -FLT_MAX;
    return static_cast<float>(d);
}

}  // namespace

const char* _GetLineFromMemory(char* dst, size_t dstSize, const char* pos, const char* end) {
    if (!pos || pos >= end || *pos == '\0' || dstSize == 0) return nullptr;
    size_t n = 0;
    // The + 1 keeps a byte for the NUL: a 4-byte buffer takes "abc" from "abcdef", and the next
    // call starts at "d".
    while (pos < end && n + 1 < dstSize) {
        char c = *pos;
        if (c == '\0' || c == '\n' || c == '\r') break;
        dst[n++] = c;
        ++pos;
    }
    dst[n] = '\0';
    while (pos < end && (*pos == '\n' || *pos == '\r')) ++pos;
    // The whole run of breaks has been passed, so "\r\n" counts as one and blank lines between
    // rows vanish.
    return pos;
}

int _ConvertStringToVector(const char* text, std::vector<std::string>& out, const char* separators,
                           bool anyOfSeparators, bool dropEmpty) {
    out.clear();
    if (!text || !*text) return 0;
    const char* seps = separators ? separators : "";
    size_t sepLen = std::strlen(seps);
    auto push = [&](const char* b, const char* e) {
        if (b == e && dropEmpty) return;
        out.emplace_back(b, e);
    };
    const char* start = text;
    const char* p = text;
    if (anyOfSeparators) {
        // With dropEmpty off, "1,,3," yields "1", "", "3" and "", so each cell keeps its column
        // position.
        for (; *p; ++p) {
            if (sepLen && std::strchr(seps, *p)) {
                push(start, p);
                start = p + 1;
            }
        }
        push(start, p);
    } else if (sepLen == 0) {
        push(text, text + std::strlen(text));
    } else {
        for (;;) {
            const char* hit = std::strstr(start, seps);
            if (!hit) break;
            push(start, hit);
            start = hit + sepLen;
        }
        push(start, start + std::strlen(start));
    }
    return static_cast<int>(out.size());
}

// The column's format isn't checked: a float column gives its raw bits and a string column its
// offset, which GetString relies on.
int32_t stDBCFile::Record::GetInt(uint32_t column) const {
    if (!cells || !file || column >= file->fieldCount) return 0;
    int32_t v;
    std::memcpy(&v, cells + 4u * column, 4);
    return v;
}

uint32_t stDBCFile::Record::GetUInt(uint32_t column) const {
    return static_cast<uint32_t>(GetInt(column));
}

float stDBCFile::Record::GetFloat(uint32_t column) const {
    if (!cells || !file || column >= file->fieldCount) return 0.0f;
    float v;
    std::memcpy(&v, cells + 4u * column, 4);
    return v;
}

const char* stDBCFile::Record::GetString(uint32_t column) const {
    if (!cells || !file || column >= file->fieldCount || file->columnFormats[column] != FT_STRING) return "";
    return file->StringAt(static_cast<uint32_t>(GetInt(column)));
}

const char* stDBCFile::StringAt(uint32_t offset) const {
    if (offset >= stringBlock.size()) return "";
    return stringBlock.data() + offset;
}

void stDBCFile::Clear() {
    recordSize = 0;
    recordCount = 0;
    fieldCount = 0;
    shortRows = 0;
    cutLines = 0;
    records.clear();
    stringBlock.clear();
    dataBase = nullptr;
    columnFormats.clear();
}

void stDBCFile::InitColRow(uint32_t rows, uint32_t columns) {
    recordCount = rows;
    fieldCount = columns;
    recordSize = static_cast<int32_t>(4 * columns);
    stringBlock.clear();
    // This NUL is what offset 0 points at, so zero-filled string cells read as "".
    stringBlock.push_back('\0');
    records.assign(static_cast<size_t>(rows) * static_cast<size_t>(recordSize), 0);
    dataBase = records.empty() ? nullptr : records.data();
}

stDBCFile::Record stDBCFile::increaseRecord() {
    // Growing may move the buffer, so dataBase is taken again below and handles from earlier calls
    // no longer hold.
    records.resize(records.size() + static_cast<size_t>(recordSize), 0);
    ++recordCount;
    dataBase = records.empty() ? nullptr : records.data();
    return getRecord(recordCount - 1);
}

// Equal texts are stored twice. After the leading NUL, "ab" lands at offset 1 and the next text at
// 4.
uint32_t stDBCFile::appendString(const char* text) {
    if (!text || !*text) return 0;
    if (stringBlock.empty()) stringBlock.push_back('\0');
    uint32_t at = static_cast<uint32_t>(stringBlock.size());
    stringBlock.insert(stringBlock.end(), text, text + std::strlen(text) + 1);
    return at;
}

stDBCFile::Record stDBCFile::getRecord(uint32_t row) const {
    if (row >= recordCount || !dataBase) return {};
    return {dataBase + static_cast<size_t>(row) * static_cast<size_t>(recordSize), this};
}

bool stDBCFile::ReadTxtRecords(const char* begin, const char* end) {
    Clear();
    if (!begin || begin >= end) return false;
    char line[kLineBufferSize];
    std::vector<std::string> pieces;
    // A line that filled the buffer and was not followed by its line end was cut.
    auto next = [&](const char* from) {
        const char* to = _GetLineFromMemory(line, sizeof line, from, end);
        // Stopping right after a line break or at the end of the text means the line just fitted,
        // so it isn't counted.
        if (to && to < end && *to != '\0' && to[-1] != '\n' && to[-1] != '\r' &&
            std::strlen(line) == sizeof line - 1)
            ++cutLines;
        return to;
    };

    const char* pos = next(begin);
    if (!pos) return false;
    // Empty pieces are dropped here but kept in data rows: a trailing comma adds no column, while
    // a gap between two types would shift the later ones left.
    if (_ConvertStringToVector(line, pieces, ",", true, true) == 0) return false;
    std::vector<stColumnFormat> formats;
    formats.reserve(pieces.size());
    for (const auto& k : pieces)
        formats.push_back(k == "INT" ? FT_INT : (k == "FLOAT" ? FT_FLOAT : FT_STRING));

    pos = next(pos);
    if (!pos) return false;

    // Leaves cutLines alone, which may already count the two lines read above.
    InitColRow(0, static_cast<uint32_t>(formats.size()));
    columnFormats = std::move(formats);
    while ((pos = next(pos)) != nullptr) {
        if (line[0] == '#') continue;
        _ConvertStringToVector(line, pieces, ",", true, false);
        // A row needs a filled first cell; a line such as ",,5" is skipped.
        if (pieces.empty() || pieces[0].empty()) continue;
        if (pieces.size() < fieldCount) ++shortRows;
        Record r = increaseRecord();
        // appendString below grows only the string block, so this pointer stays valid for the
        // whole row.
        unsigned char* cells = const_cast<unsigned char*>(r.cells);
        // Cells beyond fieldCount are ignored; missing ones convert like empty text, to 0 or
        // offset 0.
        for (uint32_t c = 0; c < fieldCount; ++c) {
            static const std::string kEmpty;
            const std::string& cell = c < pieces.size() ? pieces[c] : kEmpty;
            int32_t bits = 0;
            switch (columnFormats[c]) {
                case FT_INT:
                    bits = ToInt(cell);
                    break;
                case FT_FLOAT: {
                    float f = ToFloat(cell);
                    std::memcpy(&bits, &f, 4);
                    break;
                }
                default:
                    bits = static_cast<int32_t>(appendString(cell.c_str()));
                    break;
            }
            std::memcpy(cells + 4u * c, &bits, 4);
        }
    }
    return true;
}

bool stDBCFile::ReadText(const std::string& text) {
    // std::string keeps a NUL after its last byte, as the parser expects.
    return ReadTxtRecords(text.c_str(), text.c_str() + text.size());
}

bool stDBCFile::readFromTXT(const std::string& name) {
    Clear();
    std::optional<std::string> bytes = gx::Assets::Read(name + ".csv");
    if (!bytes) return false;
    // The parse result is dropped: an empty file still returns true, with a record count of 0.
    ReadText(*bytes);
    return true;
}
