#include "quantity/SpillBuffer.h"

#include "db/DbError.h"

#include <QTemporaryFile>

#include <algorithm>
#include <cstring>

namespace {

constexpr qint64 kReadChunk = 64 * 1024;

} // namespace

SpillBuffer::SpillBuffer(qsizetype memoryLimit) : m_memoryLimit(memoryLimit) {}

SpillBuffer::~SpillBuffer() = default;

void SpillBuffer::append(const void* data, qsizetype size)
{
    // Most appends are a few bytes: grown and copied in place rather than
    // through QByteArray's general insertion.
    if (size > 0) {
        const qsizetype at = m_memory.size();
        m_memory.resize(at + size);
        std::memcpy(m_memory.data() + at, data, size_t(size));
    }
    if (m_memory.size() >= m_memoryLimit && !m_fileFailed)
        spill();
}

void SpillBuffer::appendText(const QString& text)
{
    const qint32 length = qint32(text.size());
    appendValue(length);
    append(text.constData(), qsizetype(length) * qsizetype(sizeof(QChar)));
}

void SpillBuffer::appendBytes(const QByteArray& bytes)
{
    const qint32 length = qint32(bytes.size());
    appendValue(length);
    append(bytes.constData(), length);
}

void SpillBuffer::spill()
{
    if (!m_file) {
        m_file = std::make_unique<QTemporaryFile>();
        if (!m_file->open()) {
            m_fileFailed = true;
            return;
        }
    }
    // A reader may have moved the file's position. A short write (a full
    // disk) is taken back: the file keeps only whole writes, and these bytes
    // and all that follow stay in memory.
    if (!m_file->seek(m_fileSize) || m_file->write(m_memory) != m_memory.size() || !m_file->flush()) {
        m_file->resize(m_fileSize);
        m_file->seek(m_fileSize);
        m_fileFailed = true;
        return;
    }
    m_fileSize += m_memory.size();
    // Emptied, keeping its memory for the bytes that follow.
    m_memory.resize(0);
}

SpillBuffer::Reader::Reader(const SpillBuffer& buffer) : m_buffer(buffer) {}

bool SpillBuffer::Reader::fill()
{
    while (m_chunkPos == m_chunk.size()) {
        switch (m_phase) {
        case Phase::Done:
            return false;
        case Phase::Memory:
            m_chunk = m_buffer.m_memory;
            m_chunkPos = 0;
            m_phase = Phase::Done;
            break;
        case Phase::File:
            if (m_filePos == m_buffer.m_fileSize) {
                m_phase = Phase::Memory;
                break;
            }
            readChunk();
            break;
        }
    }
    return true;
}

void SpillBuffer::Reader::readChunk()
{
    QTemporaryFile& file = *m_buffer.m_file;
    const qint64 size = std::min(kReadChunk, m_buffer.m_fileSize - m_filePos);
    if (!file.seek(m_filePos) || (m_chunk = file.read(size)).size() != size)
        throw DbError(QStringLiteral("The temporary file of the quantity run cannot be read: ") + file.errorString());
    m_filePos += size;
    m_chunkPos = 0;
}

bool SpillBuffer::Reader::atEnd()
{
    return !fill();
}

void SpillBuffer::Reader::read(void* data, qsizetype size)
{
    char* out = static_cast<char*>(data);
    while (size > 0) {
        if (!fill())
            throw DbError(QStringLiteral("The temporary data of the quantity run ended early."));
        const qsizetype n = std::min(size, m_chunk.size() - m_chunkPos);
        std::memcpy(out, m_chunk.constData() + m_chunkPos, size_t(n));
        m_chunkPos += n;
        out += n;
        size -= n;
    }
}

QString SpillBuffer::Reader::readText()
{
    const qint32 length = readValue<qint32>();
    QString text(length, Qt::Uninitialized);
    read(text.data(), qsizetype(length) * qsizetype(sizeof(QChar)));
    return text;
}

QByteArray SpillBuffer::Reader::readBytes()
{
    const qint32 length = readValue<qint32>();
    QByteArray bytes(length, Qt::Uninitialized);
    read(bytes.data(), length);
    return bytes;
}
