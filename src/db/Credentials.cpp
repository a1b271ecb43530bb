#include "db/Credentials.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

const QString kKey = QStringLiteral("DatabasePassword");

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
    const QFileInfo info(path);
    if (!info.exists()) {
        *error = QStringLiteral("The credentials file \"%1\" is missing. ").arg(path) + fixHint(path);
        return false;
    }
    const QFileDevice::Permissions othersOrGroup = QFileDevice::ReadGroup | QFileDevice::WriteGroup
        | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    if (info.permissions() & othersOrGroup) {
        *error = QStringLiteral("The credentials file \"%1\" can be read by other users and is refused. "
                                "Run chmod 600 \"%1\".")
                     .arg(path);
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = QStringLiteral("The credentials file \"%1\" cannot be read: %2").arg(path, file.errorString());
        return false;
    }
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        const int eq = line.indexOf(u'=');
        if (eq > 0 && line.left(eq).trimmed() == kKey) {
            *password = line.mid(eq + 1);
            return true;
        }
    }
    *error = QStringLiteral("The credentials file \"%1\" has no DatabasePassword line. ").arg(path) + fixHint(path);
    return false;
}
