#pragma once

#include "core/ErrorSink.h"
#include "quantity/QuantityRunListener.h"

#include <QString>

#include <vector>

// What a quantity run shows while the level check is still reading the same
// rows: the messages of the computation and the summary rows, kept in the
// order they were produced. They are shown once the check has passed
// (replay) and dropped when it has not, so that a run stopped by the check
// shows nothing but the check's messages.
class DeferredRunOutput : public ErrorSink, public QuantityRunListener {
public:
    void showError(const QString& message) override;
    void summaryRow(int row, float chainage, float cutArea, float fillArea, bool hasVolumes, float cutVolume,
                    float fillVolume) override;
    void summaryTotals(int, float, float) override {}

    // Hands everything kept, in order, to errors and sheet (sheet may be null).
    void replay(ErrorSink& errors, QuantityRunListener* sheet) const;

private:
    struct Row {
        int row;
        float chainage, cutArea, fillArea;
        bool hasVolumes;
        float cutVolume, fillVolume;
    };
    // A message and the number of summary rows produced before it.
    struct Message {
        size_t beforeRow;
        QString text;
    };
    std::vector<Row> m_rows;
    std::vector<Message> m_messages;
};
