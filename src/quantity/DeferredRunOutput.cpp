#include "quantity/DeferredRunOutput.h"

void DeferredRunOutput::showError(const QString& message)
{
    m_entries.appendValue(Entry{Kind::Message, 0, 0, 0, 0, 0, 0, 0});
    m_entries.appendText(message);
}

void DeferredRunOutput::summaryRow(int row, float chainage, float cutArea, float fillArea, bool hasVolumes,
                                   float cutVolume, float fillVolume)
{
    m_entries.appendValue(Entry{Kind::Row, row, chainage, cutArea, fillArea, hasVolumes ? 1 : 0, cutVolume, fillVolume});
}

void DeferredRunOutput::replay(ErrorSink& errors, QuantityRunListener* sheet) const
{
    SpillBuffer::Reader reader(m_entries);
    while (!reader.atEnd()) {
        const Entry e = reader.readValue<Entry>();
        if (e.kind == Kind::Message)
            errors.showError(reader.readText());
        else if (sheet)
            sheet->summaryRow(e.row, e.chainage, e.cutArea, e.fillArea, e.hasVolumes != 0, e.cutVolume, e.fillVolume);
    }
}
