#include "db/KeyDerivation.h"

#include "db/Credentials.h"

#include <openssl/evp.h>

QByteArray KeyDerivation::rawKey(const QByteArray& passphrase, const QByteArray& salt)
{
    QByteArray key(kKeyBytes, '\0');
    const int derived = PKCS5_PBKDF2_HMAC_SHA1(passphrase.constData(), int(passphrase.size()),
                                               reinterpret_cast<const unsigned char*>(salt.constData()),
                                               int(salt.size()), kIterations, kKeyBytes,
                                               reinterpret_cast<unsigned char*>(key.data()));
    if (derived != 1) {
        Credentials::wipe(key);
        return QByteArray();
    }
    QByteArray hex = key.toHex();
    Credentials::wipe(key);
    QByteArray literal;
    literal.reserve(hex.size() + 3);
    literal.append("x'").append(hex).append('\'');
    Credentials::wipe(hex);
    return literal;
}
