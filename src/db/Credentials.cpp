#include "db/Credentials.h"

#include <QFile>
#include <QScopeGuard>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kKey = QStringLiteral("DatabasePassword");
// One line of text; anything far larger is no credentials file.
constexpr qint64 kMaxSize = 64 * 1024;

QString fixHint(const QString& path)
{
    return QStringLiteral("Put one line \"DatabasePassword=...\" with your organisation's project "
                          "password into \"%1\" and make it readable by you alone (chmod 600 \"%1\").")
        .arg(path);
}

} // namespace

QString Credentials::filePath()
{
    // GenericConfigLocation honours XDG_CONFIG_HOME (default ~/.config).
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return base + QStringLiteral("/Orvelta/credentials");
}

bool Credentials::databasePassword(QString* password, QString* error)
{
    const QString path = filePath();
    const auto refuse = [&](const QString& why) {
        *error = QStringLiteral("The credentials file \"%1\" ").arg(path) + why;
        return false;
    };
    // Opened without blocking (a named pipe would block a plain open for
    // ever) and without following a link; what was opened is then checked.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return refuse(QStringLiteral("is missing. ") + fixHint(path));
        if (errno == ELOOP)
            return refuse(QStringLiteral("is not a regular file (a link) and is refused. ") + fixHint(path));
        return refuse(QStringLiteral("cannot be read: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
    }
    const auto closeFile = qScopeGuard([fd] { ::close(fd); });
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return refuse(QStringLiteral("cannot be read: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
    if (!S_ISREG(info.st_mode))
        return refuse(QStringLiteral("is not a regular file and is refused. ") + fixHint(path));
    if (info.st_uid != ::geteuid())
        return refuse(QStringLiteral("belongs to another user and is refused. ") + fixHint(path));
    // Any permission for the group or others refuses the file.
    if (info.st_mode & (S_IRWXG | S_IRWXO))
        return refuse(QStringLiteral("can be read by other users and is refused. Run chmod 600 \"%1\".").arg(path));
    if (info.st_size > kMaxSize)
        return refuse(QStringLiteral("is larger than a credentials file can be and is refused."));

    // Everything that holds the file's text is overwritten on the way out.
    QByteArray text;
    char buffer[4096];
    QList<QByteArray> lines;
    const auto wipeText = qScopeGuard([&] {
        ::explicit_bzero(buffer, sizeof buffer);
        for (QByteArray& line : lines)
            wipe(line);
        wipe(text);
    });
    // Room for the largest file read, so that growing never leaves a copy behind.
    text.reserve(kMaxSize + qsizetype(sizeof buffer));
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return refuse(QStringLiteral("cannot be read: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
        if (n == 0)
            break;
        text.append(buffer, n);
        if (text.size() > kMaxSize)
            return refuse(QStringLiteral("is larger than a credentials file can be and is refused."));
    }
    lines = text.split('\n');
    for (const QByteArray& line : std::as_const(lines)) {
        // The line ends at its line break (LF or CR LF); everything after
        // the "=" before it is the password, blanks included.
        const qsizetype end = line.endsWith('\r') ? line.size() - 1 : line.size();
        const qsizetype eq = line.indexOf('=');
        if (eq <= 0 || QString::fromUtf8(line.left(eq)).trimmed() != kKey)
            continue;
        QString value = QString::fromUtf8(line.constData() + eq + 1, end - eq - 1);
        if (std::all_of(value.cbegin(), value.cend(), [](QChar c) { return c.isSpace(); })) {
            wipe(value);
            return refuse(QStringLiteral("has an empty DatabasePassword and is refused. ") + fixHint(path));
        }
        *password = std::move(value);
        return true;
    }
    return refuse(QStringLiteral("has no DatabasePassword line. ") + fixHint(path));
}

void Credentials::wipe(QString& text)
{
    if (!text.isEmpty() && !text.isDetached())
        text.clear();
    if (!text.isEmpty())
        ::explicit_bzero(text.data(), size_t(text.size()) * sizeof(QChar));
    text.clear();
}

void Credentials::wipe(QByteArray& bytes)
{
    if (!bytes.isEmpty() && !bytes.isDetached())
        bytes.clear();
    if (!bytes.isEmpty())
        ::explicit_bzero(bytes.data(), size_t(bytes.size()));
    bytes.clear();
}
