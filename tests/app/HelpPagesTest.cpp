#include "TestRegistry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

// The help pages as the build puts them beside the program: every page the
// program opens is there, and every link and picture of a page leads to a
// file that is there too.
class HelpPagesTest : public QObject {
    Q_OBJECT
private slots:
    void linksAndPicturesResolve();
};

void HelpPagesTest::linksAndPicturesResolve()
{
    const QDir help(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("help")));
    for (const char* opened : {"index.html", "viewer.html", "page-window.html"})
        QVERIFY2(QFileInfo(help.filePath(QLatin1String(opened))).isFile(), opened);
    const QRegularExpression reference(QStringLiteral("(?:href|src)=\"([^\"#:]+)(?:#[^\"]*)?\""));
    const QStringList pages = help.entryList({QStringLiteral("*.html")}, QDir::Files);
    QVERIFY(pages.size() >= 9);
    int pictures = 0;
    for (const QString& page : pages) {
        QFile file(help.filePath(page));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        for (const QRegularExpressionMatch& m : reference.globalMatch(text)) {
            const QString target = m.captured(1);
            QVERIFY2(QFileInfo(help.filePath(target)).isFile(), qPrintable(page + QStringLiteral(": ") + target));
            pictures += target.endsWith(QLatin1String(".png")) ? 1 : 0;
        }
    }
    QVERIFY(pictures >= 4);
}

ORVELTA_TEST(HelpPagesTest)
#include "HelpPagesTest.moc"
