#pragma once

#include <QByteArray>
#include <QStringDecoder>

#include <optional>

class QIODevice;

// The text of a level file as UTF-8 bytes, read from the device a chunk at a
// time, so that a file of any size is read in a bounded amount of memory. A
// UTF-8 byte-order mark is dropped; a UTF-16 byte-order mark (either byte
// order) has the rest decoded from UTF-16. Other text is passed on as it is.
class LevelFileText {
public:
    static constexpr qsizetype kChunkBytes = 64 * 1024;

    explicit LevelFileText(QIODevice& device);

    // The byte `ahead` places past the current one, or -1 past the end of
    // the text. Looking far ahead keeps that much of the text in memory.
    int peek(qsizetype ahead = 0)
    {
        while (m_pos + ahead >= m_buffer.size()) {
            if (!fill())
                return -1;
        }
        return static_cast<unsigned char>(m_buffer[m_pos + ahead]);
    }
    // The current byte, moving past it; -1 at the end of the text.
    int get()
    {
        const int c = peek();
        if (c >= 0)
            ++m_pos;
        return c;
    }
    // The device's message when it failed before the end of the file.
    const QString& readError() const { return m_readError; }

private:
    bool fill();

    QIODevice& m_device;
    std::optional<QStringDecoder> m_utf16;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    bool m_started = false;
    bool m_ended = false;
    QString m_readError;
};
