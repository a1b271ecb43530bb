#include "TestProject.h"
#include "TestRegistry.h"

#include "db/Credentials.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <sys/stat.h>

// Each case writes the credentials file in a given state, reads it, and puts
// the test environment's file back afterwards.
class CredentialsTest : public QObject {
    Q_OBJECT

private slots:
    void readsThePassword();
    void refusesUnsafeOrBrokenFiles_data();
    void refusesUnsafeOrBrokenFiles();
    void refusesWhatIsNoRegularFile_data();
    void refusesWhatIsNoRegularFile();
    void cleanup();
};

namespace {

void writeCredentials(const QByteArray& text, QFileDevice::Permissions permissions)
{
    const QString path = Credentials::filePath();
    QFile::remove(path);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        file.write(text);
    file.close();
    QFile::setPermissions(path, permissions);
}

const QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

} // namespace

void CredentialsTest::cleanup()
{
    writeCredentials("DatabasePassword=" + TestEnvironment::password().toUtf8() + "\n", kOwnerOnly);
}

void CredentialsTest::readsThePassword()
{
    QVERIFY(Credentials::filePath().startsWith(TestEnvironment::configHome()));
    writeCredentials("# installation secret\nDatabasePassword=a=b c\n", kOwnerOnly);
    QString password, error;
    QVERIFY2(Credentials::databasePassword(&password, &error), qPrintable(error));
    QCOMPARE(password, QStringLiteral("a=b c"));
    // The text after "=" to the end of the line, blanks included, as the
    // sqlcipher shell is given it.
    writeCredentials("DatabasePassword= pass word \r\n", QFileDevice::ReadOwner);
    QVERIFY2(Credentials::databasePassword(&password, &error), qPrintable(error));
    QCOMPARE(password, QStringLiteral(" pass word "));
}

void CredentialsTest::refusesUnsafeOrBrokenFiles_data()
{
    QTest::addColumn<bool>("present");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("permissions");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << false << QByteArray() << int(kOwnerOnly) << "is missing";
    QTest::newRow("readable by others") << true << QByteArray("DatabasePassword=Secret123\n")
                                        << int(kOwnerOnly | QFileDevice::ReadOther) << "chmod 600";
    QTest::newRow("readable by the group") << true << QByteArray("DatabasePassword=Secret123\n")
                                           << int(kOwnerOnly | QFileDevice::ReadGroup) << "chmod 600";
    QTest::newRow("writable by the group (0620)") << true << QByteArray("DatabasePassword=Secret123\n")
                                                  << int(kOwnerOnly | QFileDevice::WriteGroup) << "chmod 600";
    QTest::newRow("executable by others (0601)") << true << QByteArray("DatabasePassword=Secret123\n")
                                                 << int(QFileDevice::ReadOwner | QFileDevice::ExeOther) << "chmod 600";
    QTest::newRow("empty password") << true << QByteArray("DatabasePassword=\n") << int(kOwnerOnly)
                                    << "has an empty DatabasePassword";
    QTest::newRow("blank password") << true << QByteArray("DatabasePassword=  \t\n") << int(kOwnerOnly)
                                    << "has an empty DatabasePassword";
    QTest::newRow("no key") << true << QByteArray("Password=Secret123\n") << int(kOwnerOnly)
                            << "has no DatabasePassword line";
}

void CredentialsTest::refusesUnsafeOrBrokenFiles()
{
    QFETCH(bool, present);
    QFETCH(QByteArray, text);
    QFETCH(int, permissions);
    QFETCH(QString, reason);
    if (present)
        writeCredentials(text, QFileDevice::Permissions(permissions));
    else
        QFile::remove(Credentials::filePath());
    QString password, error;
    QVERIFY(!Credentials::databasePassword(&password, &error));
    QVERIFY2(error.contains(reason), qPrintable(error));
    QVERIFY2(error.contains(Credentials::filePath()), qPrintable(error));
    QVERIFY(!error.contains(QStringLiteral("Secret123")));
    QVERIFY(password.isEmpty());
}

void CredentialsTest::refusesWhatIsNoRegularFile_data()
{
    QTest::addColumn<bool>("fifo");
    QTest::newRow("named pipe") << true;
    QTest::newRow("directory") << false;
}

void CredentialsTest::refusesWhatIsNoRegularFile()
{
    QFETCH(bool, fifo);
    const QString path = Credentials::filePath();
    QFile::remove(path);
    // A pipe nobody writes to would block a plain open for ever.
    if (fifo)
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else
        QVERIFY(QDir().mkdir(path));
    QString password, error;
    QVERIFY(!Credentials::databasePassword(&password, &error));
    QVERIFY2(error.contains(QStringLiteral("is not a regular file")), qPrintable(error));
    if (!fifo)
        QDir().rmdir(path);
    QFile::remove(path);
}

ORVELTA_TEST(CredentialsTest)
#include "CredentialsTest.moc"
