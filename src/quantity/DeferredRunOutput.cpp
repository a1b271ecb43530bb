#include "quantity/DeferredRunOutput.h"

void DeferredRunOutput::showError(const QString& message)
{
    m_entries.appendValue(Entry::Message);
    m_entries.appendText(message);
}

void DeferredRunOutput::summaryRow(int row, float chainage, float cutArea, float fillArea, bool hasVolumes,
                                   float cutVolume, float fillVolume)
{
    m_entries.appendValue(Entry::Row);
    m_entries.appendValue(Row{row, chainage, cutArea, fillArea, hasVolumes ? 1 : 0, cutVolume, fillVolume});
}

void DeferredRunOutput::replay(ErrorSink& errors, QuantityRunListener* sheet) const
{
    SpillBuffer::Reader reader(m_entries);
    while (!reader.atEnd()) {
        if (reader.readValue<Entry>() == Entry::Message) {
            errors.showError(reader.readText());
            continue;
        }
        const Row r = reader.readValue<Row>();
        if (sheet)
            sheet->summaryRow(r.row, r.chainage, r.cutArea, r.fillArea, r.hasVolumes != 0, r.cutVolume, r.fillVolume);
    }
}
