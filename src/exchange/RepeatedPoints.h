#pragma once

#include <QtGlobal>

#include <bit>
#include <functional>
#include <optional>
#include <unordered_map>

// The (chainage, offset) points of a file read so far, each with the line it
// came from, so that a point the file gives twice is named with the line of
// its first reading. The values are compared as stored (Singles), +0 and -0
// as the same offset.
class RepeatedPoints {
public:
    // The line of the point read before at (chainage, offset); none, and
    // the point kept with its line, when it is the first.
    std::optional<int> add(double chainage, double offset, int line)
    {
        const auto [it, inserted] = m_seen.try_emplace(Key{bits(chainage), bits(offset)}, line);
        if (inserted)
            return std::nullopt;
        return it->second;
    }

private:
    struct Key {
        quint64 chainage;
        quint64 offset;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const { return std::hash<quint64>()(k.chainage * 1000003u ^ k.offset); }
    };
    static quint64 bits(double value) { return std::bit_cast<quint64>(value + 0.0); }

    std::unordered_map<Key, int, KeyHash> m_seen;
};
