#include "support/environmentguard.h"
#include "wording/failuremessage.h"

#include <QMetaEnum>
#include <QScopeGuard>
#include <QTest>

#include <cerrno>
#include <limits>

namespace {

const QString tool = u"Vorn Scanner V1.40"_qs;

TransferResult ending(TransferResult::Outcome outcome, const Refusal &refusal = {})
{
    TransferResult result;
    result.outcome = outcome;
    result.refusal = refusal;
    result.received = 300000;
    result.expected = 900000;
    result.partial = u"/d/Vorn Scanner V1.40.rar.part"_qs;
    return result;
}

} // namespace

// The window's words for how a transfer ended, as rows of the wording table.
class TestFailureMessage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void wording_data();
    void wording();
    void serverText_data();
    void serverText();
    void outcome_data();
    void outcome();
};

// The kinds of failure the scripted server cannot cause cheaply (a name, a certificate), and the locale's
// numbers.
void TestFailureMessage::wording_data()
{
    using Kind = TransferFailure::Kind;
    using Outcome = TransferResult::Outcome;
    QTest::addColumn<TransferResult>("result");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");

    const QString failed = tool + u" could not be downloaded: "_qs;
    const QString unchanged = u". The earlier archive, if any, is unchanged."_qs;
    const auto row
        = [](const char *tag, const TransferResult &result, const QString &text, const char *locale = "C") {
              QTest::newRow(tag) << result << QString::fromLatin1(locale) << text;
          };
    // libcurl's message is the detail, for the log: never shown, with its unformatted numbers.
    const auto failure = [](Kind kind, const QString &systemReason = {},
                             Outcome outcome = Outcome::NetworkFailed) {
        TransferResult result = ending(outcome);
        result.failure = {.kind = kind, .systemReason = systemReason, .detail = u"libcurl: 600000 bytes"_qs};
        return result;
    };
    row("name not found", failure(Kind::NameNotFound), failed + u"the server's name was not found."_qs);
    row("certificate refused", failure(Kind::Tls, u"self-signed certificate"_qs),
        failed + u"the secure connection could not be set up (self-signed certificate)."_qs);
    // Each certificate failure says which; where the certificates to trust were named, it names them.
    const auto certificate = [&](const char *tag, Kind kind, const QString &reason, const QString &text) {
        TransferResult result = failure(kind, reason);
        if (text.contains(u"CURL_CA_BUNDLE"_qs)) {
            result.failure.variable = u"CURL_CA_BUNDLE"_qs;
            result.failure.path = u"/tmp/ca\x1b.pem"_qs;
        }
        row(tag, result, failed + text);
    };
    certificate("certificate file setting", Kind::CertificateFileSetting, {},
        u"the certificate setting CURL_CA_BUNDLE=/tmp/ca.pem does not name a file."_qs);
    certificate("certificate folder setting", Kind::CertificateFolderSetting, {},
        u"the certificate setting CURL_CA_BUNDLE=/tmp/ca.pem does not name a folder."_qs);
    certificate("certificate file unreadable", Kind::CertificateFileUnreadable, {},
        u"the certificates to trust could not be read from CURL_CA_BUNDLE=/tmp/ca.pem."_qs);
    certificate("certificate name", Kind::CertificateNameMismatch, {},
        u"the server's certificate is not made out to its name."_qs);
    certificate("certificate issuer", Kind::CertificateUntrusted, u"self-signed certificate"_qs,
        u"the server's certificate is not from an issuer trusted here (self-signed certificate)."_qs);
    certificate("certificate expired", Kind::CertificateExpired, u"certificate has expired"_qs,
        u"the server's certificate has expired."_qs);
    TransferResult closed = failure(Kind::ConnectionClosed, {}, Outcome::Incomplete);
    row("closed mid-body, German numbers", closed,
        u"The download of Vorn Scanner V1.40 is incomplete: the server closed the connection after "
        "293,0 of 878,9 KiB.\nThe partial data is kept in /d/Vorn Scanner V1.40.rar.part."_qs,
        "de_DE");
    closed.received = 0;
    row("closed before the body", closed,
        failed + u"the server closed the connection before any of the archive arrived"_qs + unchanged);
    // Refusals, one row per kind: the answer is not the archive, or the file or the folder cannot be had.
    // Their words are clauses, which the sentence around them ends.
    using Refused = Refusal::Kind;
    const auto refused = [&](const Refusal &refusal, const QString &phrase,
                             const QString &path = u"/d/t.part"_qs) {
        const bool answer = refusal.kind < Refused::FolderUnknown;
        TransferResult result = ending(answer ? Outcome::NotTheArchive : Outcome::CannotWrite, refusal);
        // The file named is the one the download ended at: the folder, the archive put in place, or the
        // .part file written.
        const bool atArchive = QList{Refused::NoRoom, Refused::TooLarge, Refused::Replaced,
            Refused::GivenAnotherName, Refused::NotConfirmed}
                                   .contains(refusal.kind);
        result.partial.clear();
        (refusal.kind >= Refused::NoHome ? result.folder
                : atArchive              ? result.archive
                                         : result.partial)
            = path;
        const QString where = path.isEmpty() ? u": "_qs : u" to "_qs + path + u": "_qs;
        row(QMetaEnum::fromType<Refused>().valueToKey(int(refusal.kind)), result,
            answer ? failed + phrase + unchanged : tool + u" could not be saved"_qs + where + phrase + u'.');
    };
    const auto saying
        = [](Refused kind, const QString &text) { return Refusal{.kind = kind, .serverText = text}; };
    const QString userDirs = u"/h/user-dirs.dirs"_qs;
    refused({Refused::NoData}, u"the server sent no data"_qs);
    refused({Refused::Empty}, u"the archive on the server is empty"_qs);
    refused({.kind = Refused::OtherSuccess, .status = 226},
        u"the server answered with status 226 instead of sending the archive"_qs);
    refused(saying(Refused::Encoded, u"gzip"_qs),
        u"the server sent the archive encoded (gzip) although it was asked not to"_qs);
    refused({Refused::WebPage}, u"the server sent a web page instead of the archive"_qs);
    refused(saying(Refused::BadLength, u"2.5e3"_qs),
        u"the server announced a size that cannot be right (\"2.5e3\")"_qs);
    refused(saying(Refused::PartOnly, u"bytes 1-9/10"_qs),
        u"the server sent only part of the archive (\"bytes 1-9/10\")"_qs);
    refused({Refused::PartWithoutRange}, u"the server sent only part of the archive"_qs);
    refused({Refused::Multipart},
        u"the server sent the archive wrapped in parts (multipart/byteranges) instead of as it is"_qs);
    refused(saying(Refused::UnknownTotal, u"bytes 0-9/*"_qs),
        u"the server did not say how large the whole archive is (it sent \"bytes 0-9/*\")"_qs);
    refused({.kind = Refused::TwoSizes, .size = 200, .otherSize = 100},
        u"the server announced two different sizes: 200 bytes as its length and 100 in its range"_qs);
    refused({Refused::UnreadableDigest}, u"the server gave a checksum of the archive that cannot be read"_qs);
    // The plural forms are tst_translations'.
    refused({.kind = Refused::MoreThanAnnounced, .size = 5000000000},
        u"the server sent more than the 5000000000 bytes it announced"_qs);
    refused({Refused::DigestMismatch}, u"the archive did not match the checksum the server gave"_qs);
    refused({Refused::FolderUnknown}, u"the folder to save in is unknown"_qs);
    refused({Refused::Link}, u"it is a link, and a download never writes through a link"_qs);
    refused({Refused::NotRegularFile}, u"it is not a regular file"_qs);
    refused({Refused::OtherUsersFile},
        u"it belongs to another user, and a download only writes files of its own"_qs);
    refused({Refused::HardLinked},
        u"it has other names as well (hard links), and a download never writes into such a file"_qs);
    refused({Refused::BeingWritten}, u"another download is writing this file"_qs);
    refused({Refused::ChangedAtOpen}, u"someone changed the file as soon as it was opened"_qs);
    refused({Refused::ChangedWhileWritten}, u"the file was changed while it was being written"_qs);
    refused({.kind = Refused::ChangedSize, .size = 1024, .otherSize = 2098176},
        u"the file was changed while it was being written (it holds 1024 bytes, not 2098176)"_qs);
    const QString archive = u"/d/t.rar"_qs;
    refused({Refused::Replaced}, u"the file was replaced while it was being written"_qs, archive);
    refused({Refused::GivenAnotherName}, u"the file was given another name while it was being written"_qs,
        archive);
    refused({.kind = Refused::NotConfirmed, .systemReason = u"Input/output error"_qs},
        u"the new archive is in place, but the system could not confirm that it is on the disk "
        "(Input/output error)"_qs,
        archive);
    refused({.kind = Refused::NoRoom, .size = 67108864, .otherSize = 21076377, .path = u"/media/a\u202Eb"_qs},
        u"needs 64.0 MiB; the disk of /media/ab has 20.1 MiB free"_qs, archive);
    refused({.kind = Refused::TooLarge, .size = std::numeric_limits<qint64>::max(), .path = u"/"_qs},
        u"needs 8.0 EiB; the disk of / cannot hold a file that large"_qs, archive);
    refused(Refusal::system(ENOSPC), u"No space left on device"_qs);
    refused({Refused::NoHome}, u"there is no home folder to find the download folder in"_qs, {});
    refused({.kind = Refused::DownloadFolderRelative, .path = userDirs},
        u"the download folder set in /h/user-dirs.dirs is not an absolute path"_qs, u"\"dl\""_qs);
    refused({.kind = Refused::DownloadFolderUnspellable, .path = userDirs},
        u"the name of the download folder set in /h/user-dirs.dirs is not valid in the system's "
        "encoding of file names"_qs,
        u"/h/dl\ufffd"_qs);
    refused({.kind = Refused::ConfigNotRegularFile, .path = userDirs},
        u"the download folder cannot be read from /h/user-dirs.dirs, which is not a regular file"_qs, {});
    refused({.kind = Refused::FolderNotMade, .systemReason = u"Not a directory"_qs},
        u"the folder could not be created (Not a directory)"_qs, u"/h/file/Downloads"_qs);
    // A status by its number and standard meaning; the server's own phrase is never shown.
    const auto status = [&](const char *tag, int status, const QString &phrase, const QString &proxy = {},
                            const TransferFailure &facts = {}) {
        TransferResult result = ending(Outcome::ServerRefused);
        result.status = status;
        result.failure = facts;
        result.failure.proxy = proxy;
        result.failure.proxySource = u"http_proxy"_qs;
        row(tag, result, failed + phrase + unchanged);
    };
    status("404", 404, u"the server answered 404, Not Found"_qs);
    status("unknown status", 599, u"the server answered 599"_qs);
    // The proxy setting to mend, without its password.
    status("407 from the proxy", 407,
        u"the proxy http_proxy=http://127.0.0.1:3128 asks for a user name and password (it answered "
        "407, Proxy Authentication Required)"_qs,
        u"http://ann:secret@127.0.0.1:3128"_qs);
    const QString proxy = u"http://127.0.0.1:3128"_qs;
    status("407 to the password sent", 407,
        u"the proxy http_proxy=http://127.0.0.1:3128 did not accept the user name and password (it answered "
        "407, Proxy Authentication Required)"_qs,
        proxy, {.proxyCredentials = true});
    // The party that made the answer is named: the proxy where it says so, else neither alone.
    status("503 the proxy made", 503,
        u"the proxy http_proxy=http://127.0.0.1:3128 answered 503, Service Unavailable instead of "
        "the server"_qs,
        proxy, {.atProxy = true});
    status("500 through a proxy", 500,
        u"the answer through the proxy http_proxy=http://127.0.0.1:3128 was 500, Internal Server Error"_qs,
        proxy);
    // The proxy and the setting it came from are named, whether the setting cannot be read (malformed,
    // a port out of range) or the proxy fails.
    const auto atProxy
        = [&](Kind kind, const QString &source, const QString &address, const QString &why = {}) {
              TransferResult result = failure(kind, why);
              result.failure.proxy = address;
              result.failure.proxySource = source;
              result.failure.atProxy = kind != Kind::ProxySetting;
              return result;
          };
    row("proxy port closed",
        atProxy(Kind::CouldNotConnect, u"http_proxy"_qs, u"http://127.0.0.1:9"_qs, u"Connection refused"_qs),
        failed + u"could not reach the proxy http_proxy=http://127.0.0.1:9 (Connection refused)."_qs);
    row("proxy name unknown", atProxy(Kind::NameNotFound, u"HTTPS_PROXY"_qs, u"http://proxy.invalid:3128"_qs),
        failed + u"the proxy's name in HTTPS_PROXY=http://proxy.invalid:3128 was not found."_qs);
    row("proxy setting out of range",
        atProxy(Kind::ProxySetting, u"all_proxy"_qs, u"http://127.0.0.1:99999"_qs),
        failed + u"the proxy setting all_proxy=http://127.0.0.1:99999 cannot be read."_qs);
    row("proxy with a password",
        atProxy(Kind::CouldNotConnect, u"http_proxy"_qs, u"http://ann:se/cr@t@127.0.0.1:9"_qs),
        failed + u"could not reach the proxy http_proxy=http://127.0.0.1:9."_qs);
    TransferResult connect = atProxy(Kind::Protocol, QString(), u"http://10.0.0.1:8080"_qs);
    connect.failure.serverText = u"403"_qs;
    const QString fromDesktop = failed + u"the proxy http://10.0.0.1:8080 from the desktop's settings "_qs;
    row("proxy refuses CONNECT", connect,
        fromDesktop + u"refused to open a connection to the server (it answered 403, Forbidden)."_qs);
    connect.failure.serverText = u"407"_qs;
    row("proxy asks for a password at CONNECT", connect,
        fromDesktop
            + u"asks for a user name and password (it answered 407, Proxy Authentication Required)."_qs);
    row("HTTP/2 only", failure(Kind::Http2Only), failed + u"the server only speaks HTTP/2."_qs);
    row("head too large", failure(Kind::HeadTooLarge), failed + u"the server's answer head is too large."_qs);
    TransferResult notWeb = failure(Kind::NonWebRedirect);
    notWeb.failure.serverText = u"mailto:\u2026"_qs;
    row("redirect to another scheme", notWeb,
        failed + u"redirected to mailto:\u2026, which is not a web address it downloads from."_qs);
    row("redirect that cannot be used", failure(Kind::UnusableRedirect),
        failed + u"the server redirected to an address that cannot be used."_qs);
    TransferResult statusLine = failure(Kind::BadStatusLine);
    statusLine.failure.serverText = u"HTTP/1.1 2000 \x1b[2JOK"_qs;
    row("status line", statusLine,
        failed + u"the server's status line cannot be read: \"HTTP/1.1 2000 [2JOK\"."_qs);
}

void TestFailureMessage::wording()
{
    QFETCH(TransferResult, result);
    QFETCH(QString, locale);
    QFETCH(QString, text);

    const QLocale before;
    QLocale::setDefault(QLocale(locale));
    const auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
    QCOMPARE(FailureMessage::text(tool, result), text);
}

void TestFailureMessage::serverText_data()
{
    QTest::addColumn<QString>("serverText");
    QTest::addColumn<QString>("shown");

    // Server text is never markup: no big green "success" and no live link in the message, which shows
    // it as plain text.
    QTest::newRow("markup") << u"<h2><font color=green>Download complete - all OK</font></h2>"
                               "<a href=\"http://evil.example/fix\">Click here</a>"_qs
                            << u"(\"<h2><font color=green>Download complete - all OK</font></h2><a href="_qs;
    QTest::newRow("control characters") << u"bytes\x1b[2J\x07\x08 0-9/20"_qs << u"(\"bytes[2J 0-9/20\")"_qs;
    QTest::newRow("a page-long text") << QString(5000, u'x') << u"(\"xxxx"_qs;
}

void TestFailureMessage::serverText()
{
    QFETCH(QString, serverText);
    QFETCH(QString, shown);

    const QString text = FailureMessage::text(tool,
        ending(TransferResult::Outcome::NotTheArchive,
            {.kind = Refusal::Kind::PartOnly, .serverText = serverText}));
    QVERIFY2(text.startsWith(tool), qPrintable(text));
    QVERIFY2(text.contains(shown), qPrintable(text));
    QVERIFY2(text.size() < 400, qPrintable(text));
    for (const QChar c : text)
        QVERIFY2(c.category() != QChar::Other_Control, qPrintable(text));
}

// The progress bar's line for the last outcome, with the home folder written as "~".
void TestFailureMessage::outcome_data()
{
    using Outcome = TransferResult::Outcome;
    QTest::addColumn<int>("outcome");
    QTest::addColumn<qint64>("received");
    QTest::addColumn<QString>("path"); // the folder of a complete download, else the .part file
    QTest::addColumn<QString>("told");

    const auto row
        = [](const char *tag, Outcome outcome, qint64 received, const QString &path, const QString &told) {
              QTest::newRow(tag) << int(outcome) << received << path << u"Vorn Scanner V1.40: "_qs + told;
          };
    const QString part = u"/home/ann/tools/Vorn Scanner V1.40.rar.part"_qs;
    row("complete, under the home", Outcome::Complete, 2 << 20, u"/home/ann/tools"_qs,
        u"2.0 MiB saved in ~/tools"_qs);
    // Another account's home that starts with the same letters is not under this one.
    row("complete, beside the home", Outcome::Complete, 2 << 20, u"/home/ann2"_qs,
        u"2.0 MiB saved in /home/ann2"_qs);
    // Nothing of a cancelled download is kept, however much had arrived.
    row("cancelled mid-body", Outcome::Cancelled, 10 * 1024, part, u"cancelled"_qs);
    row("cancelled before the body", Outcome::Cancelled, 0, part, u"cancelled"_qs);
    row("incomplete", Outcome::Incomplete, 6000, part,
        u"incomplete, 5.9 KiB kept in ~/tools/Vorn Scanner V1.40.rar.part"_qs);
}

void TestFailureMessage::outcome()
{
    QFETCH(int, outcome);
    QFETCH(qint64, received);
    QFETCH(QString, path);
    QFETCH(QString, told);

    const EnvironmentGuard home{{"HOME", "/home/ann"}};
    TransferResult result = ending(TransferResult::Outcome(outcome));
    result.received = received;
    (result.outcome == TransferResult::Outcome::Complete ? result.folder : result.partial) = path;
    QCOMPARE(FailureMessage::outcome(tool, result), told);
}

QTEST_GUILESS_MAIN(TestFailureMessage)
#include "tst_failuremessage.moc"
