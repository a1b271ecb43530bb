#pragma once

#include <QString>

// The protected store of DatabasePassword: the file "credentials" beside the
// settings file ($XDG_CONFIG_HOME/Orvelta/credentials), one line
// "DatabasePassword=...", readable by its owner only (as ssh keys and pgpass
// files are). The password is never logged, shown or written back.
class Credentials {
public:
    static QString filePath();

    // Reads DatabasePassword. On failure returns false and sets *error to a
    // message that names the file and the fix (never the password).
    static bool databasePassword(QString* password, QString* error);

    // Overwrites a password (or text that held one) and empties it, so that
    // it does not stay in freed memory after its use. A copy that shares the
    // text is left as it is.
    static void wipe(QString& text);
    static void wipe(QByteArray& bytes);
};
