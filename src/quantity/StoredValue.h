#pragma once

#include <QByteArray>

// One value as SQLite stored it in a REAL column of a level table: its
// storage class and the number SQLite reads from it (0 for Null, the
// leading number of a text). Text keeps its bytes, so that values compare
// as SQLite compares them (Null < numbers < text < blob; text and blobs
// byte by byte).
struct StoredValue {
    enum class Kind { Null, Number, Text, Blob };

    Kind kind = Kind::Null;
    double number = 0;
    QByteArray bytes; // text and blobs only

    bool isNull() const { return kind == Kind::Null; }
    bool isNumber() const { return kind == Kind::Number; }

    static StoredValue fromNumber(double value) { return {Kind::Number, value, {}}; }

    // The same as assigning v, touching the bytes only where either value
    // holds any: nearly every value is a number, whose bytes are null.
    void assign(const StoredValue& v)
    {
        kind = v.kind;
        number = v.number;
        if (!bytes.isNull() || !v.bytes.isNull())
            bytes = v.bytes;
    }

    // <0, 0, >0 as SQLite's comparison of the two values (BINARY collation).
    static int compare(const StoredValue& a, const StoredValue& b)
    {
        if (a.kind != b.kind)
            return a.kind < b.kind ? -1 : 1;
        switch (a.kind) {
        case Kind::Null:
            return 0;
        case Kind::Number:
            return a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
        case Kind::Text:
        case Kind::Blob:
            break;
        }
        return a.bytes < b.bytes ? -1 : (b.bytes < a.bytes ? 1 : 0);
    }
};

// Two numbers, nearly every pair compared, are compared in line.
inline bool operator==(const StoredValue& a, const StoredValue& b)
{
    if (a.isNumber() && b.isNumber())
        return !(a.number < b.number) && !(b.number < a.number);
    return StoredValue::compare(a, b) == 0;
}
inline bool operator<(const StoredValue& a, const StoredValue& b) { return StoredValue::compare(a, b) < 0; }
