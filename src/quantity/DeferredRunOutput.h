#pragma once

#include "core/ErrorSink.h"
#include "quantity/QuantityRunListener.h"
#include "quantity/SpillBuffer.h"

#include <QString>

// What a quantity run shows while the level check is still reading the same
// rows: the messages of the computation and the summary rows, kept in the
// order they were produced. They are shown once the check has passed
// (replay) and dropped when it has not, so that a run stopped by the check
// shows nothing but the check's messages. What is kept beyond a small
// amount waits in a temporary file, so a run over any number of chainages
// holds the same memory.
class DeferredRunOutput : public ErrorSink, public QuantityRunListener {
public:
    // memoryLimit: how much is held in memory before the rest goes to the file.
    explicit DeferredRunOutput(qsizetype memoryLimit = SpillBuffer::kDefaultMemory) : m_entries(memoryLimit) {}

    void showError(const QString& message) override;
    void summaryRow(int row, float chainage, float cutArea, float fillArea, bool hasVolumes, float cutVolume,
                    float fillVolume) override;
    void summaryTotals(int, float, float) override {}

    // Hands everything kept, in order, to errors and sheet (sheet may be
    // null). Throws DbError when the temporary file cannot be read back.
    void replay(ErrorSink& errors, QuantityRunListener* sheet) const;

private:
    // Every entry is one of these, a message's text after it: an entry is
    // read back in one go. Kept as its bytes: no padding, so no byte of it
    // is left unset.
    enum class Kind : int { Message, Row };
    struct Entry {
        Kind kind;
        int row;
        float chainage, cutArea, fillArea;
        int hasVolumes;
        float cutVolume, fillVolume;
    };
    static_assert(sizeof(Entry) == 8 * 4);
    SpillBuffer m_entries;
};
