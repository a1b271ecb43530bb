#include "core/OutputFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// What the device gathers before it writes to the file.
constexpr qsizetype kChunk = 64 * 1024;

} // namespace

// Gathers the writers' small pieces into chunks for the unbuffered file:
// QFileDevice takes a short write (a full disk) as a success, so every
// chunk is written to its last byte here, and the write that fails gives
// the reason.
class OutputFile::Device : public QIODevice {
public:
    explicit Device(OutputFile& owner) : m_owner(owner) { QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered); }
    bool flushAll()
    {
        if (!m_failed)
            m_failed = !m_owner.drain(m_bytes);
        return !m_failed;
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 len) override
    {
        if (m_failed)
            return -1;
        m_bytes.append(data, len);
        if (m_bytes.size() >= kChunk && !flushAll())
            return -1;
        return len;
    }

private:
    OutputFile& m_owner;
    QByteArray m_bytes;
    bool m_failed = false;
};

OutputFile::OutputFile(const QString& path) : m_path(path), m_file(path), m_device(std::make_unique<Device>(*this))
{
}

OutputFile::~OutputFile()
{
    if (m_file.isOpen())
        m_file.cancelWriting();
}

QIODevice& OutputFile::device()
{
    return *m_device;
}

bool OutputFile::drain(QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const qint64 n = m_file.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0) {
            setFailure(m_file.errorString());
            return false;
        }
        done += qsizetype(n);
    }
    bytes.clear();
    return true;
}

QString OutputFile::refusal(const QString& path)
{
    // QFileInfo follows a symbolic link: the link's target is what would be
    // replaced.
    const QFileInfo info(path);
    const QString name = QDir::toNativeSeparators(path);
    if (info.isDir())
        return QStringLiteral("%1 is a folder, not a file.").arg(name);
    if (info.exists() && !info.isFile())
        return QStringLiteral("%1 is not a regular file (a device, a pipe or a socket); it is not replaced.").arg(name);
    if (info.exists() && (!info.isWritable() || !(info.permissions() & QFileDevice::WriteOwner)))
        return QStringLiteral("The file %1 is read-only.").arg(name);
    if (!info.dir().exists())
        return QStringLiteral("The file %1 cannot be written: the folder %2 does not exist.")
            .arg(name, QDir::toNativeSeparators(info.absolutePath()));
    return QString();
}

bool OutputFile::open()
{
    m_error = refusal(m_path);
    if (!m_error.isEmpty())
        return false;
    const QFileInfo info(m_path);
    m_replaces = info.exists();
    m_permissions = info.permissions();
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        setFailure(m_file.errorString());
        return false;
    }
    // The temporary file is made private; the file that replaces the
    // target gets the target's permissions.
    if (m_replaces && !m_file.setPermissions(m_permissions)) {
        setFailure(m_file.errorString());
        m_file.cancelWriting();
        return false;
    }
    return true;
}

bool OutputFile::flush()
{
    return m_file.isOpen() && m_device->flushAll();
}

bool OutputFile::commit()
{
    if (!m_file.isOpen())
        return false;
    if (!m_device->flushAll()) {
        m_file.cancelWriting();
        m_file.commit();
        return false;
    }
    if (!m_file.commit()) {
        setFailure(m_file.errorString());
        return false;
    }
    return true;
}

bool OutputFile::commitCopyOf(const QString& finishedFile)
{
    QFile file(finishedFile);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(file.errorString());
        return false;
    }
    while (!file.atEnd()) {
        const QByteArray piece = file.read(kChunk);
        if (piece.isEmpty() && file.error() != QFileDevice::NoError) {
            fail(file.errorString());
            return false;
        }
        // A refused write is kept by the device; commit reports it.
        if (m_device->write(piece) != piece.size())
            break;
    }
    return commit();
}

void OutputFile::cancel()
{
    if (m_file.isOpen()) {
        m_file.cancelWriting();
        m_file.commit();
    }
}

void OutputFile::fail(const QString& reason)
{
    setFailure(reason);
    cancel();
}

void OutputFile::setFailure(const QString& reason)
{
    QString why = reason.isEmpty() ? QStringLiteral("the reason is unknown") : reason;
    if (!why.endsWith(u'.'))
        why += u'.';
    m_error = QStringLiteral("The file %1 cannot be written: %2").arg(QDir::toNativeSeparators(m_path), why);
}
