#include "db/KeyDerivation.h"

#include "db/Credentials.h"

#include <QFile>
#include <QMessageAuthenticationCode>

QByteArray KeyDerivation::rawKey(const QByteArray& passphrase, const QByteArray& salt)
{
    // T_i = U_1 ^ U_2 ^ ... ^ U_c, U_1 = HMAC(P, S || INT(i)),
    // U_j = HMAC(P, U_{j-1}); the key is T_1 || T_2 || ... cut to its length.
    QMessageAuthenticationCode mac(QCryptographicHash::Sha1, passphrase);
    QByteArray key;
    for (quint32 block = 1; key.size() < kKeyBytes; ++block) {
        const char index[4] = {char(block >> 24), char(block >> 16), char(block >> 8), char(block)};
        mac.reset();
        mac.addData(salt);
        mac.addData(index, 4);
        QByteArray u = mac.result();
        QByteArray t = u;
        for (int j = 1; j < kIterations; ++j) {
            mac.reset();
            mac.addData(u);
            u = mac.result();
            for (qsizetype k = 0; k < t.size(); ++k)
                t[k] = char(t[k] ^ u[k]);
        }
        Credentials::wipe(u);
        key += t;
        Credentials::wipe(t);
    }
    key.truncate(kKeyBytes);
    QByteArray hex = key.toHex();
    QByteArray spec;
    spec.reserve(hex.size() + 3);
    spec.append("x'").append(hex).append('\'');
    Credentials::wipe(hex);
    Credentials::wipe(key);
    return spec;
}

QByteArray KeyDerivation::fileSalt(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    const QByteArray salt = file.read(kSaltBytes);
    return salt.size() == kSaltBytes ? salt : QByteArray();
}
