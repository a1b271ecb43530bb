#include "exchange/LevelFileText.h"

#include <QIODevice>

LevelFileText::LevelFileText(QIODevice& device) : m_device(device)
{
}

bool LevelFileText::fill()
{
    if (m_ended)
        return false;
    // What lies before the current byte is read and let go.
    m_buffer.remove(0, m_pos);
    m_pos = 0;
    QByteArray chunk(kChunkBytes, Qt::Uninitialized);
    const qint64 n = m_device.read(chunk.data(), chunk.size());
    if (n <= 0) {
        if (n < 0)
            m_readError = m_device.errorString();
        m_ended = true;
        return m_pos < m_buffer.size();
    }
    chunk.truncate(n);
    if (!m_started) {
        // The byte-order mark is within the first chunk of any file.
        m_started = true;
        if (chunk.startsWith("\xEF\xBB\xBF")) {
            chunk.remove(0, 3);
        } else if (chunk.startsWith("\xFF\xFE") || chunk.startsWith("\xFE\xFF")) {
            m_utf16.emplace(chunk.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
            chunk.remove(0, 2);
        }
    }
    m_buffer += m_utf16 ? QString(m_utf16->decode(chunk)).toUtf8() : chunk;
    return true;
}
