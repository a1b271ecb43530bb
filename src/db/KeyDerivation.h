#pragma once

#include <QByteArray>

// SQLCipher's derivation of a file's key from its passphrase, done once by
// us so that every connection to the file can be keyed with the result (the
// raw key, x'...' in hexadecimal) and none derives it again. The derivation
// is PBKDF2-HMAC-SHA1 (RFC 8018, section 5.2) over the file's salt, with the
// iterations and key length of SQLCipher 3's defaults, which are those the
// project files are made with, computed by the function of SQLCipher's own
// crypto library (OpenSSL) that SQLCipher calls for it, in the same time: a
// file made by `sqlcipher` with PRAGMA key opens with the raw key, and the
// other way round.
class KeyDerivation {
public:
    static constexpr int kIterations = 64000;
    static constexpr int kKeyBytes = 32;
    static constexpr int kSaltBytes = 16;

    // The raw key of passphrase for salt, as SQLCipher takes it:
    // "x'<64 hexadecimal digits>'".
    // Empty when the derivation fails. The salt is the file's first 16
    // bytes, which SQLCipher keeps in the clear.
    static QByteArray rawKey(const QByteArray& passphrase, const QByteArray& salt);
};
