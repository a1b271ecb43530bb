#pragma once

#include <QtGlobal>

#include <algorithm>
#include <bit>
#include <optional>
#include <vector>

// The (chainage, offset) points of a file read so far, each with the line it
// came from, so that a point the file gives twice is named with the line of
// its first reading. The values are compared as stored (Singles), +0 and -0
// as the same offset.
//
// An open-addressing table (linear probing, at most half full) rather than
// a node per point: a file of a million points is checked without a million
// allocations, and the stored values' bits, whose low bits are mostly zero,
// are mixed (splitmix64's finaliser) before they pick a slot.
class RepeatedPoints {
public:
    // The line of the point read before at (chainage, offset); none, and
    // the point kept with its line, when it is the first. Lines count from 1.
    std::optional<int> add(double chainage, double offset, int line)
    {
        if (2 * (m_count + 1) > m_slots.size())
            grow();
        const Slot point{bits(chainage), bits(offset), line};
        for (size_t i = slotOf(point);; i = (i + 1) & (m_slots.size() - 1)) {
            Slot& slot = m_slots[i];
            if (slot.line == 0) {
                slot = point;
                ++m_count;
                return std::nullopt;
            }
            if (slot.chainage == point.chainage && slot.offset == point.offset)
                return slot.line;
        }
    }

private:
    struct Slot {
        quint64 chainage = 0;
        quint64 offset = 0;
        int line = 0; // 0: empty
    };

    static quint64 bits(double value) { return std::bit_cast<quint64>(value + 0.0); }
    static quint64 mix(quint64 x)
    {
        x ^= x >> 30;
        x *= 0xbf58476d1ce4e5b9ULL;
        x ^= x >> 27;
        x *= 0x94d049bb133111ebULL;
        return x ^ (x >> 31);
    }
    size_t slotOf(const Slot& s) const { return size_t(mix(s.chainage ^ mix(s.offset))) & (m_slots.size() - 1); }
    void grow()
    {
        std::vector<Slot> old(std::max<size_t>(64, m_slots.size() * 2));
        old.swap(m_slots);
        m_count = 0;
        for (const Slot& s : old) {
            if (s.line == 0)
                continue;
            size_t i = slotOf(s);
            while (m_slots[i].line != 0)
                i = (i + 1) & (m_slots.size() - 1);
            m_slots[i] = s;
            ++m_count;
        }
    }

    std::vector<Slot> m_slots; // a power of two of them
    size_t m_count = 0;
};
