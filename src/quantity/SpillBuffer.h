#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <type_traits>

class QTemporaryFile;

// Bytes appended in order and read back once, from the start, in the same
// order, holding at most a fixed amount in memory: what goes beyond is kept
// in a temporary file that is deleted with the buffer. So a quantity run
// can hold what it must show at its end without holding it in memory for
// every chainage. When the file cannot be written the bytes stay in memory:
// nothing appended is lost.
class SpillBuffer {
public:
    static constexpr qsizetype kDefaultMemory = 256 * 1024;

    explicit SpillBuffer(qsizetype memoryLimit = kDefaultMemory);
    ~SpillBuffer();
    SpillBuffer(const SpillBuffer&) = delete;
    SpillBuffer& operator=(const SpillBuffer&) = delete;

    void append(const void* data, qsizetype size);
    template <typename T>
    void appendValue(const T& value)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        append(&value, sizeof value);
    }
    void appendText(const QString& text);
    void appendBytes(const QByteArray& bytes);

    bool isEmpty() const { return m_fileSize == 0 && m_memory.isEmpty(); }
    // Whether part of the bytes went to the temporary file.
    bool spilled() const { return m_fileSize > 0; }

    // Reads the bytes from the start; the buffer must not change meanwhile.
    // Reading past the end, or a failing read of the file, throws DbError.
    class Reader {
    public:
        explicit Reader(const SpillBuffer& buffer);
        bool atEnd();
        void read(void* data, qsizetype size);
        template <typename T>
        T readValue()
        {
            static_assert(std::is_trivially_copyable_v<T>);
            T value;
            read(&value, sizeof value);
            return value;
        }
        QString readText();
        QByteArray readBytes();

    private:
        enum class Phase { File, Memory, Done };
        // Makes bytes available in m_chunk; false at the end.
        bool fill();
        void readChunk();

        const SpillBuffer& m_buffer;
        Phase m_phase = Phase::File;
        qint64 m_filePos = 0;
        QByteArray m_chunk;
        qsizetype m_chunkPos = 0;
    };

private:
    void spill();

    qsizetype m_memoryLimit;
    QByteArray m_memory;
    std::unique_ptr<QTemporaryFile> m_file;
    qint64 m_fileSize = 0;
    bool m_fileFailed = false;
};
