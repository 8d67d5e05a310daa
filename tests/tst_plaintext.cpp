#include "common/plaintext.h"

#include <QTest>

// Text from outside the program, made fit to be shown as plain text.
class TestPlainText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void clean_data();
    void clean();
    void withoutCredentials_data();
    void withoutCredentials();
};

void TestPlainText::clean_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("C0 controls") << u"503 Busy\x1b[2J\a\b again"_qs << u"503 Busy[2J again"_qs;
    // A terminal or a font may act on these as well as on the C0 ones.
    QTest::newRow("DEL") << u"bad\x7f\x7f\x7fgood"_qs << u"badgood"_qs;
    QTest::newRow("C1 controls") << u"a\u0085b\u009b2Jc\u0080\u009f"_qs << u"ab2Jc"_qs;
}

void TestPlainText::clean()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(PlainText::clean(text), shown);
    QCOMPARE(PlainText::fromServer(text), shown);
}

// A proxy setting as shown in a message and written to the log.
void TestPlainText::withoutCredentials_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("shown");
    QTest::newRow("none") << u"http://127.0.0.1:3128"_qs << u"http://127.0.0.1:3128"_qs;
    QTest::newRow("user and password") << u"http://ann:secret@proxy:3128"_qs << u"http://proxy:3128"_qs;
    // Cut at the first "/" or "@", part of the password would stay.
    QTest::newRow("password holding / and @")
        << u"http://ann:se/cr@t@127.0.0.1:9"_qs << u"http://127.0.0.1:9"_qs;
    QTest::newRow("no scheme") << u"ann:secret@127.0.0.1:99999"_qs << u"127.0.0.1:99999"_qs;
    QTest::newRow("user only, socks") << u"socks5h://ann@proxy:1080"_qs << u"socks5h://proxy:1080"_qs;
}

void TestPlainText::withoutCredentials()
{
    QFETCH(QString, setting);
    QFETCH(QString, shown);
    QCOMPARE(PlainText::withoutCredentials(setting), shown);
}

QTEST_APPLESS_MAIN(TestPlainText)
#include "tst_plaintext.moc"
