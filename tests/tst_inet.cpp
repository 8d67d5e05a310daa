#include "support/downloadrun.h"
#include "transfer/curlrequest.h"
#include "transfer/eventpump.h"
#include "transfer/inet.h"

#include <QDir>
#include <QElapsedTimer>
#include <QNetworkProxyFactory>
#include <QProcess>
#include <QSignalSpy>
#include <QSslKey>
#include <QSslServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

const QString headerBlock = QStringLiteral("Range: bytes=0-\r\nX-Empty:\r\n");
const QString someUrl = QStringLiteral("http://downloads.vorn.example/index.php?download=1:a&Itemid=10");
const QByteArray mirrorUrl = "http://mirror.vorn.example/files/a.rar";

// Pulls the whole body and returns the chunk sizes; the last size repeats.
QList<qint64> readAll(Inet &inet, QByteArray *body = nullptr, const QList<qint64> &sizes = {1024})
{
    QList<qint64> chunks;
    for (qsizetype i = 0;; ++i) {
        const qint64 wanted = sizes.at(std::min(i, sizes.size() - 1));
        const QByteArray chunk = inet.readChunk(wanted).toByteArray();
        chunks.append(chunk.size());
        if (body)
            body->append(chunk);
        // A short chunk only comes at the end: the transfer routine stops at one shorter than two bytes.
        if (chunk.size() < 2)
            break;
    }
    return chunks;
}

// Lets the events run for a while, as a reader that keeps away does.
void runEventsFor(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

void start(Inet &inet, const QString &url = someUrl)
{
    inet.setUrl(url);
    inet.execute(QStringLiteral("GET"), headerBlock);
    while (inet.stillExecuting())
        EventPump::waitForMoreEvents();
}

// The request as the transfer routine makes it: sent, its head awaited, then, after the reader has kept
// away for `readAfterMs`, the whole body read in chunks of `sizes`.
QByteArray fetch(Inet &inet, const QString &url = someUrl, QList<qint64> *chunks = nullptr,
    int readAfterMs = 0, const QList<qint64> &sizes = {1024})
{
    start(inet, url);
    runEventsFor(readAfterMs);
    QByteArray body;
    const QList<qint64> read = readAll(inet, &body, sizes);
    if (chunks)
        *chunks = read;
    return body;
}

using Responder = ScriptedHttpServer::Responder;
using Kind = TransferFailure::Kind;

using R = ScriptedResponse;

// The server's answer to every request: a generated body of `size` bytes.
Responder serving(qint64 size)
{
    return answering(R::generated(size));
}

// The answer `there` to requests for `target`, and `elsewhere` to every other.
Responder atTarget(const QByteArray &target, const R &there, const R &elsewhere)
{
    return [=](const ScriptedRequest &request) { return request.target == target ? there : elsewhere; };
}

// The chunks of a body of `size` bytes read 1,024 at a time: full ones, the rest, then an empty one.
QList<qint64> chunksOf(qint64 size)
{
    QList<qint64> chunks(size / 1024, 1024);
    if (size % 1024 != 0)
        chunks.append(size % 1024);
    return chunks << 0;
}

// One request, from the server's answer to the last read, and how it ended.
struct Answer
{
    Responder responder;
    int status;
    qint64 length; // libcurl's reading of Content-Length; -1: unknown
    QList<qint64> chunks; // of 1,024 bytes asked for each; empty: not compared
    qint64 body; // the generated body's first bytes that arrive; -1: another body
    Kind kind = Kind::None;
    QString systemReason = {};
    int timeout = 60; // seconds
    int readAfterMs = 0; // how long the reader keeps away at first
    QList<qint64> sizes = {1024}; // of the chunks asked for; the last one repeats
};

} // namespace

// An https request to a server whose throwaway certificate is trusted, or not, as a user's own
// certificate authority would be.
struct Tls
{
    bool closeNotify = true; // the server ends its answer, which has no length, with close_notify
    QByteArrayList protocols = {}; // the server would agree on, if asked
    QByteArray variable = "CURL_CA_BUNDLE"; // the one naming `trusted`; the other two are unset
    QString trusted = u"cert"_qs; // the server's, "other", "junk", "fifo"
    QString host = u"127.0.0.1"_qs;
    bool expired = false;
    Kind kind = Kind::None;
    // The server's redirects before the archive, one a request: its header lines, {http} for the scripted
    // server's address.
    QByteArrayList redirects = {};
    bool fromHttp = false; // the request starts at the scripted server, which redirects here
    bool viaProxy = false; // through the scripted server as a tunnelling proxy
    bool chunked = false;
    qint64 size = 100000; // of the body
    bool notifiedBefore = false; // the same Inet fetched an answer ended with close_notify just before
};

Q_DECLARE_METATYPE(Answer)
Q_DECLARE_METATYPE(Tls)

class TestInet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void requestIsExact();
    void answers_data();
    void answers();
    void reportsServerAnswer_data();
    void reportsServerAnswer();
    void followsRedirects_data();
    void followsRedirects();
    void networkFailures_data();
    void networkFailures();
    void proxyFromTheEnvironment_data();
    void proxyFromTheEnvironment();
    void squidsOwnAnswer();
    void cancel();
    void cancelWhileTheProxyScriptComes();
    void readBufferIsBounded();
    void idleConnectionStaysQuiet();
    void connectWakesOnTheSocket();
    void tls_data();
    void tls();

private:
    std::unique_ptr<ServedHome> m_served;
};

void TestInet::init()
{
    m_served = std::make_unique<ServedHome>();
    QVERIFY(m_served->isValid());
}

void TestInet::cleanup()
{
    m_served.reset();
}

void TestInet::requestIsExact()
{
    QNetworkProxy desktop = m_served->server.proxy();
    desktop.setUser(u"vorn"_qs);
    desktop.setPassword(u"pass word"_qs);
    QNetworkProxy::setApplicationProxy(desktop);
    m_served->server.setResponder(serving(10));
    Inet inet;
    start(inet); // its body left unread: the next request starts afresh
    QCOMPARE(fetch(inet), ScriptedHttpServer::patternBytes(0, 10));

    QCOMPARE(m_served->server.requestCount(), 2);
    const ScriptedRequest request = m_served->server.requests().last();
    QCOMPARE(request.method, "GET"_ba);
    QCOMPARE(request.target, someUrl.toLatin1());
    QCOMPARE(request.header("Range"), "bytes=0-"_ba);
    QCOMPARE(request.header("Accept-Encoding"), "identity"_ba);
    // The desktop's proxy with the user name and password set there; the answer is the server's.
    QCOMPARE(request.header("Proxy-Authorization"), "Basic " + "vorn:pass word"_ba.toBase64());
    QVERIFY(inet.failure().proxyCredentials && !inet.failure().atProxy);
    // The line end of the header block separates headers; it must never leak into the request.
    QVERIFY(!request.rawHead.contains("\r\n\r\n\r\n"));
    QCOMPARE(request.rawHead.count("Range:"), 1);
    // A header without a value is sent as one, not left out.
    QVERIFY(request.rawHead.contains("\r\nX-Empty:"));
}

void TestInet::answers_data()
{
    QTest::addColumn<Answer>("answer");

    QTest::newRow("2500 at once") << Answer{serving(2500), 200, 2500, {1024, 1024, 452, 0}, 2500};
    QTest::newRow("2048 at once") << Answer{serving(2048), 200, 2048, {1024, 1024, 0}, 2048};
    QTest::newRow("one byte at the end") << Answer{serving(2049), 200, 2049, {1024, 1024, 1}, 2049};
    QTest::newRow("empty body") << Answer{serving(0), 200, 0, {0}, 0};
    QTest::newRow("2500 in small pieces")
        << Answer{answering({.generatedSize = 2500, .splits = {1, 700, 5, 900, 3}, .splitIntervalMs = 5}),
               200, 2500, chunksOf(2500), 2500};
    QTest::newRow("2500 chunked") << Answer{
        answering({.chunked = true, .generatedSize = 2500, .splits = {100, 1000}, .splitIntervalMs = 5}), 200,
        -1, chunksOf(2500), 2500};

    QTest::newRow("redirect loop") << Answer{
        answering(R::redirect("http://downloads.vorn.example/again")), 0, -1, {0}, 0, Kind::TooManyRedirects};
    // The redirect is not the answer: what failed is the request to the mirror.
    const Responder mirrorFails
        = atTarget(mirrorUrl, {.closeWithoutResponse = true}, R::redirect(mirrorUrl, 302));
    QTest::newRow("failure after a redirect") << Answer{mirrorFails, 0, -1, {0}, 0, Kind::ConnectionClosed};

    // The idle time-out. What arrived before the server fell silent is still handed over in full chunks.
    QTest::newRow("server falls silent")
        << Answer{answering({.generatedSize = 100000, .stallAfterBodyBytes = 5000}), 200, 100000,
               chunksOf(5000), 5000, Kind::TimedOut, {}, 1};
    // Each arrival restarts the time-out: a steady transfer longer than it is not a silent one.
    QTest::newRow("steady trickle outlasting the time-out")
        << Answer{answering({.generatedSize = 25000, .trickleIntervalMs = 100, .trickleBytes = 1000}), 200,
               25000, chunksOf(25000), 25000, Kind::None, {}, 1};
    // A full buffer nobody reads holds the server back; that silence is ours, not the server's.
    QTest::newRow("reader away longer than the time-out")
        << Answer{serving(32 << 20), 200, 32 << 20, {}, 32 << 20, Kind::None, {}, 1, 2500};
    // Once the reader has caught up, the server's silence counts again.
    QTest::newRow("server falls silent after the reader caught up")
        << Answer{answering({.generatedSize = 32 << 20, .stallAfterBodyBytes = 2 << 20}), 200, 32 << 20,
               chunksOf(2 << 20), 2 << 20, Kind::TimedOut, {}, 1, 2500};
    // A reader that waits for a whole chunk while a few bytes still sit in the full buffer must still get
    // the whole body: the buffer's own rules are tst_bodyring's, this is the network paused and resumed.
    const auto behind = [](const QList<qint64> &sizes) {
        return Answer{serving(1 << 20), 200, 1 << 20, {}, 1 << 20, Kind::None, {}, 2, 200, sizes};
    };
    for (const qint64 size : {1024, 1000, 1023, 3000})
        QTest::addRow("reader behind, chunks of %lld", size) << behind({size});
    QTest::newRow("reader behind, one odd chunk, then 1024") << behind({1000, 1024});
    // A head that never ends is not an answer, however steadily it comes.
    const auto forEver = [](const QByteArray &interim, const QByteArray &headTrickle) {
        return answering(
            {.generatedSize = 10, .trickleIntervalMs = 100, .interim = interim, .headTrickle = headTrickle});
    };
    QTest::newRow("header lines for ever")
        << Answer{forEver("HTTP/1.1 200 OK\r\n", "X-More: 1\r\n"), 0, -1, {0}, 0, Kind::TimedOut, {}, 1};
    QTest::newRow("interim answers for ever")
        << Answer{forEver({}, "HTTP/1.1 102 Processing\r\n\r\n"), 0, -1, {0}, 0, Kind::TimedOut, {}, 1};

    const auto cut = [](bool reset) {
        return answering({.generatedSize = 10000, .closeAfterBodyBytes = 3000, .resetOnClose = reset});
    };
    QTest::newRow("closed mid-body") << Answer{
        cut(false), 200, 10000, chunksOf(3000), 3000, Kind::ConnectionClosed};
    QTest::newRow("reset mid-body") << Answer{
        cut(true), 200, 10000, chunksOf(3000), 3000, Kind::ConnectionClosed, u"Connection reset by peer"_qs};

    // Each would otherwise end as a short body that looks whole: a framing fault, not a broken connection.
    const auto chunkedAs = [](int status, const QByteArray &body, const QByteArray &header = {}) {
        R response{.status = status,
            .headers = {{"Transfer-Encoding", "chunked"}},
            .length = R::Length::Omit,
            .body = body,
            .closeAfterBodyBytes = body.size()};
        if (!header.isEmpty())
            response.headers.emplaceBack("X-Large"_ba, header);
        return answering(response);
    };
    // Not a status line: libcurl stops in the middle of the head.
    QTest::newRow("header line without a colon") << Answer{
        answering({.headers = {{"X-A: 1\r\nno colon here\r\nX-B", "2"}}}), 0, -1, {0}, -1, Kind::Protocol};
    QTest::newRow("bad chunk size") << Answer{
        chunkedAs(200, "5\r\nhello\r\nzz\r\n"), 200, -1, {5, 0}, -1, Kind::Protocol};
    // libcurl reads the first three digits; we read no status from it.
    QTest::newRow("four-digit status")
        << Answer{chunkedAs(2000, "0\r\n\r\n"), 0, -1, {0}, -1, Kind::BadStatusLine};
    QTest::newRow("head of 200 KB") << Answer{
        chunkedAs(200, "0\r\n\r\n", QByteArray(200 * 1024, 'h')), 0, -1, {0}, -1, Kind::HeadTooLarge};
}

void TestInet::answers()
{
    QFETCH(Answer, answer);

    m_served->server.setResponder(answer.responder);
    Inet inet;
    inet.setRequestTimeout(answer.timeout);
    QList<qint64> read;
    const QByteArray received = fetch(inet, someUrl, &read, answer.readAfterMs, answer.sizes);
    QCOMPARE(inet.statusCode(), answer.status);
    QCOMPARE(inet.contentLength(), answer.length);
    if (!answer.chunks.isEmpty())
        QCOMPARE(read, answer.chunks);
    if (answer.body >= 0)
        QVERIFY(received == ScriptedHttpServer::patternBytes(0, answer.body));
    QVERIFY2(inet.failure().kind == answer.kind, qPrintable(inet.failure().detail));
    QCOMPARE(inet.failure().systemReason, answer.systemReason);
    QCOMPARE(inet.failure().detail.isEmpty(), answer.kind == Kind::None);
    // The first request and every redirect the limit allows, not one more.
    if (answer.kind == Kind::TooManyRedirects)
        QCOMPARE(m_served->server.requestCount(), RedirectHop::maxHops + 1);
    // Exhausted: every later read is empty too.
    QVERIFY(inet.readChunk(1024).isEmpty());
    QVERIFY(!inet.wasCancelled());
}

void TestInet::reportsServerAnswer_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("reason");
    QTest::addColumn<QByteArray>("interim");
    QTest::addColumn<bool>("bodyHeldBack"); // the server sends the head only

    QTest::newRow("not found") << 404 << "Not Found"_ba << QByteArray() << false;
    // An interim block, with headers of its own, is not the answer; a name is a name in any case.
    QTest::newRow("103 before the answer")
        << 200 << "OK"_ba
        << "HTTP/1.1 103 Early Hints\r\nLink: </x.css>\r\nX-Mirror: hint\r\n\r\n"_ba << false;
    // Busy until the head is in, not until the body starts.
    QTest::newRow("body held back") << 200 << "OK"_ba << QByteArray() << true;
}

void TestInet::reportsServerAnswer()
{
    QFETCH(int, status);
    QFETCH(QByteArray, reason);
    QFETCH(QByteArray, interim);
    QFETCH(bool, bodyHeldBack);

    m_served->server.setResponder(answering({.status = status,
        .reason = reason,
        .headers = {{"x-mirror", "m1"}, {"X-MIRROR", "m2"}},
        .body = "<html>gone</html>",
        .stallAfterBodyBytes = bodyHeldBack ? 0 : -1,
        .interim = interim}));
    Inet inet;
    QVERIFY(!inet.stillExecuting());
    inet.setUrl(someUrl);
    inet.execute(QStringLiteral("GET"), headerBlock);
    QVERIFY(inet.stillExecuting());
    QTRY_VERIFY(!inet.stillExecuting());
    QCOMPARE(inet.statusCode(), status);
    QCOMPARE(inet.reasonPhrase(), QString::fromLatin1(reason));
    QCOMPARE(inet.head().values("link"), QByteArrayList());
    QCOMPARE(inet.head().values("x-mirror"), (QByteArrayList{"m1", "m2"}));
    QCOMPARE(inet.head().values("content-length"), QByteArrayList{"17"});
    QCOMPARE(inet.contentLength(), 17);
    inet.cancel();
}

void TestInet::followsRedirects_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("locationName");
    QTest::addColumn<bool>("chunked"); // the final answer

    QTest::newRow("301") << 301 << "Location"_ba << false;
    // As HTTP/2 spells every name: libcurl follows it, so it is not the answer.
    QTest::newRow("302 with lower-case location") << 302 << "location"_ba << false;
    // The redirect's own "Content-Length: 0" must not stand for the answer's unknown length.
    QTest::newRow("307 to a chunked answer") << 307 << "Location"_ba << true;
}

void TestInet::followsRedirects()
{
    QFETCH(int, status);
    QFETCH(QByteArray, locationName);
    QFETCH(bool, chunked);

    m_served->server.setResponder(atTarget(mirrorUrl, {.chunked = chunked, .generatedSize = 3000},
        {.status = status, .headers = {{locationName, mirrorUrl}}, .body = "<a>moved</a>"}));
    Inet inet;
    start(inet);
    QCOMPARE(inet.statusCode(), 200);
    QCOMPARE(inet.head().values("location"), QByteArrayList());
    QCOMPARE(inet.answerUrl(), QUrl(QString::fromLatin1(mirrorUrl)));
    QCOMPARE(inet.contentLength(), chunked ? -1 : 3000);
    QByteArray body;
    readAll(inet, &body);
    QCOMPARE(body.size(), 3000);
    QCOMPARE(m_served->server.requests().last().header("Range"), "bytes=0-"_ba);
}

void TestInet::networkFailures_data()
{
    QTest::addColumn<QString>("url"); // {dead}: a port nothing listens on; {server}: the scripted server's
    QTest::addColumn<QString>("proxy"); // the desktop's, at {dead} or {server}; empty: none
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("systemReason");
    QTest::addColumn<QString>("proxyAnswer"); // its refusal to open a tunnel

    const QString refused = u"Connection refused"_qs;
    QTest::newRow("connection refused")
        << u"http://127.0.0.1:{dead}/x"_qs << QString() << Kind::CouldNotConnect << refused << QString();
    QTest::newRow("proxy down") << someUrl << u"{dead}"_qs << Kind::CouldNotConnect << refused << QString();
    // The scripted server answers CONNECT with a redirect, which no tunnel is.
    QTest::newRow("proxy refuses CONNECT") << u"https://vorn.localhost:{dead}/x"_qs << u"{server}"_qs
                                           << Kind::Protocol << QString() << u"302"_qs;
    QTest::newRow("host not found") << u"http://no-such-host.invalid/x"_qs << QString() << Kind::NameNotFound
                                    << QString() << QString();
    // Followed, so it ends where the https address does, not as a refused redirect.
    QTest::newRow("redirect up to https")
        << u"http://127.0.0.1:{server}/up"_qs << QString() << Kind::CouldNotConnect << refused << QString();
}

void TestInet::networkFailures()
{
    QFETCH(QString, url);
    QFETCH(QString, proxy);
    QFETCH(Kind, kind);
    QFETCH(QString, systemReason);
    QFETCH(QString, proxyAnswer);

    const QString dead = freePort();
    const auto ports = [&](QString text) {
        return text.replace(u"{dead}"_qs, dead)
            .replace(u"{server}"_qs, QString::number(m_served->server.port()));
    };
    proxy = ports(proxy);
    QNetworkProxy::setApplicationProxy(proxy.isEmpty()
            ? QNetworkProxy(QNetworkProxy::NoProxy)
            : QNetworkProxy(QNetworkProxy::HttpProxy, u"127.0.0.1"_qs, proxy.toUShort()));
    m_served->server.setResponder([&](const ScriptedRequest &) {
        return ScriptedResponse::redirect("https://127.0.0.1:" + dead.toLatin1() + "/b");
    });

    Inet inet;
    start(inet, ports(url));
    const TransferFailure failure = inet.failure();
    QCOMPARE(failure.kind, kind);
    QCOMPARE(failure.systemReason, systemReason);
    QVERIFY(!failure.detail.isEmpty());
    // The proxy is named, from the desktop's settings (no variable), and blamed only when it failed.
    QCOMPARE(failure.atProxy, !proxy.isEmpty());
    QCOMPARE(failure.proxy, proxy.isEmpty() ? QString() : u"http://127.0.0.1:%1"_qs.arg(proxy));
    QCOMPARE(failure.serverText, proxyAnswer);
    QCOMPARE(failure.proxySource, QString());
    QVERIFY(!failure.proxyCredentials);
    QCOMPARE(inet.statusCode(), 0);
    QVERIFY(inet.readChunk(1024).isEmpty());
}

void TestInet::proxyFromTheEnvironment_data()
{
    QTest::addColumn<QByteArray>("httpProxy"); // {server}: the scripted server's port
    QTest::addColumn<QByteArray>("from"); // where the request starts; {mirror}: a mirror no_proxy covers
    QTest::addColumn<QByteArray>("location"); // where ".../start" redirects to; {other}: the other server
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QByteArrayList>("reached"); // what the proxy was asked, then what the mirror was

    // libcurl takes vorn.localhost for 127.0.0.1 without asking a name server. The other rules are
    // tst_proxyrules' rows; these show the request goes where they say.
    const QByteArray proxied = "http://vorn.localhost:{server}/start";
    const QByteArray mirror = "{mirror}/start";
    const auto row = [](const char *tag, const QByteArray &from, const QByteArray &location, Kind kind,
                         const QByteArrayList &reached, const QByteArray &httpProxy = "127.0.0.1:{server}") {
        QTest::newRow(tag) << httpProxy << from << location << kind << reached;
    };
    row("through http_proxy", proxied, "/a.rar", Kind::None,
        {proxied, "http://vorn.localhost:{server}/a.rar"});
    row("unreadable http_proxy", proxied, {}, Kind::ProxySetting, {}, "http://[127.0.0.1:{server}");
    // The proxy redirects to a mirror whose address no_proxy covers: that hop goes there directly.
    row("redirect to a mirror no_proxy covers", proxied, "{mirror}/a.rar", Kind::None, {proxied, "/a.rar"});
    // Each hop on a handle of its own, all of them counted against the one limit.
    row("back and forth between the proxy and a mirror", proxied, "{other}/start", Kind::TooManyRedirects,
        {});
    // From the mirror the next hop needs the proxy, on a handle of the program's own: never a guessed scheme.
    const Kind refused = Kind::NonWebRedirect;
    row("mailto, next hop through the proxy", mirror, "mailto:a@vorn.example", refused, {"/start"});
    row("news with a password", mirror, "news:alice:pw@mirror.vorn.example/evil.rar", refused, {"/start"});
    row("host and port without a scheme", mirror, "mirror.vorn.example:80/x.rar", refused, {"/start"});
    row("localhost and port without a scheme", mirror, "localhost:{server}/x", refused, {"/start"});
    // Where libcurl follows it on its own handle, the same rule.
    row("mailto, on libcurl's hop", proxied, "mailto:a@vorn.example", refused, {proxied});
    // Spelled as libcurl spells the hops it follows.
    row("raw byte, next hop through the proxy", mirror, "http://vorn.localhost:{server}/l\xe4.rar",
        Kind::None, {"http://vorn.localhost:{server}/l%e4.rar", "/start"});
    // Sent as libcurl sends them, but never reported or kept as where the archive came from.
    row("user and password, next hop through the proxy", mirror, "http://alice:pw@vorn.localhost:{server}/a",
        Kind::None, {"http://vorn.localhost:{server}/a", "/start"});
}

// Never a silent direct connection when the setting cannot be read; one redirect rule, whether libcurl
// follows the hop or the program does on a handle of its own; one GET with the same headers on every hop.
void TestInet::proxyFromTheEnvironment()
{
    QFETCH(QByteArray, httpProxy);
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, location);
    QFETCH(Kind, kind);
    QFETCH(QByteArrayList, reached);

    ScriptedHttpServer mirror;
    QVERIFY(mirror.listen());
    const auto ports = [&](QByteArray text) {
        return text.replace("{mirror}", mirror.baseUrl())
            .replace("{server}", QByteArray::number(m_served->server.port()));
    };
    const auto redirecting = [&](const QByteArray &other) {
        return [&, other](const ScriptedRequest &request) {
            return request.target.endsWith("/start")
                ? R::redirect(ports(QByteArray(location).replace("{other}", other)))
                : R::generated(3000);
        };
    };
    mirror.setResponder(redirecting("http://vorn.localhost:{server}"));
    m_served->server.setResponder(redirecting("{mirror}"));
    const EnvironmentGuard proxy{{"http_proxy", ports(httpProxy)}, {"no_proxy", "127.0.0.0/8"}};
    QNetworkProxyFactory::setUseSystemConfiguration(true); // as the program does
    Inet inet;
    start(inet, QString::fromLatin1(ports(from)));
    if (kind == Kind::None)
        QCOMPARE(readAll(inet), chunksOf(3000));
    QVERIFY2(inet.failure().kind == kind, qPrintable(inet.failure().detail));
    if (kind == Kind::ProxySetting)
        QCOMPARE(inet.failure().proxySource, u"http_proxy"_qs);
    QByteArrayList targets;
    for (const ScriptedRequest &request : m_served->server.requests() + mirror.requests()) {
        targets.append(request.target);
        QCOMPARE(request.header("Range"), "bytes=0-"_ba);
    }
    if (kind == Kind::TooManyRedirects)
        QCOMPARE(targets.size(), RedirectHop::maxHops + 1);
    else
        QCOMPARE(targets.join(' '), ports(reached.join(' ')));
    const QString told = inet.failure().detail + inet.answerUrl().toString();
    QVERIFY2(!told.contains(u"alice"_qs), qPrintable(told));
}

// The server is down: squid says so in an answer of its own, which names it as the proxy's. squid runs
// with a private configuration and no cache, and takes no password: the one in http_proxy is only offered.
void TestInet::squidsOwnAnswer()
{
    const QString port = freePort();
    QProcess squid; // killed and waited for when it goes
    squid.start(u"/usr/sbin/squid"_qs, {u"-N"_qs, u"-f"_qs, u"/dev/stdin"_qs});
    squid.write("http_port 127.0.0.1:" + port.toLatin1()
        + "\nhttp_access allow all\ncache deny all\ncache_mem 0 MB\naccess_log none\ncache_log "
          "/dev/stderr\npid_filename none\npinger_enable off\nvisible_hostname vorn\ndns_nameservers "
          "127.0.0.1\n");
    squid.closeWriteChannel();
    if (!squid.waitForStarted())
        QSKIP("needs squid (scripts/install-deps)");
    QByteArray log;
    QTRY_VERIFY_WITH_TIMEOUT((log += squid.readAllStandardError()).contains("Accepting HTTP"), 10000);
    const EnvironmentGuard proxy{{"http_proxy", "http://ann:pass%20word@127.0.0.1:" + port.toLatin1()}};
    Inet inet;
    start(inet, u"http://127.0.0.1:%1/tool.rar"_qs.arg(freePort()));
    QCOMPARE(inet.statusCode(), 503);
    QVERIFY(inet.failure().atProxy);
    QVERIFY(inet.failure().proxyCredentials);
}

void TestInet::cancel()
{
    m_served->server.setResponder(answering({.generatedSize = 1 << 20, .stallAfterBodyBytes = 4096}));
    Inet inet;
    start(inet);
    QCOMPARE(inet.readChunk(1024).size(), 1024);
    // Cancel while a read is waiting for data that never comes.
    QTimer::singleShot(50, &inet, [&] { inet.cancel(); });
    readAll(inet);
    QVERIFY(inet.wasCancelled());
    QVERIFY(!inet.stillExecuting());
    QVERIFY(!inet.hasFailed());
    QVERIFY(inet.readChunk(1024).isEmpty());

    // Cancel while still waiting for the headers.
    m_served->server.setResponder(serving(10));
    inet.execute(QStringLiteral("GET"), headerBlock);
    QVERIFY(inet.stillExecuting());
    inet.cancel();
    QVERIFY(!inet.stillExecuting());
    QVERIFY(inet.readChunk(1024).isEmpty());
}

// GNOME's proxy settings (a key file libproxy reads, before its first question in the process) name a proxy
// script that takes five seconds to come, from a server on the window thread: meanwhile the window's events
// run, and Cancel ends the request at once. The next request waits for the same script; the cancelled one's
// late answer opens nothing.
void TestInet::cancelWhileTheProxyScriptComes()
{
    const QByteArray script = "function FindProxyForURL(url, host) { return 'DIRECT'; }";
    m_served->server.setResponder(atTarget(
        "/a.pac", {.body = script, .splits = {script.size()}, .splitIntervalMs = 5000}, R::generated(10)));
    QVERIFY(QDir::home().mkpath(u".config/glib-2.0/settings"_qs));
    QVERIFY(writeFile(QDir::home().filePath(u".config/glib-2.0/settings/keyfile"_qs),
        "[system/proxy]\nmode='auto'\nignore-hosts=@as []\nautoconfig-url='" + m_served->server.baseUrl()
            + "/a.pac'\n"));
    qputenv("GNOME_DESKTOP_SESSION_ID", "vorn");
    qputenv("GSETTINGS_BACKEND", "keyfile");
    QNetworkProxyFactory::setUseSystemConfiguration(true);
    const auto restore = qScopeGuard([] { QNetworkProxyFactory::setUseSystemConfiguration(false); });
    const QString server = u"http://vorn.localhost:%1/"_qs.arg(m_served->server.port());
    Inet inet;
    QTimer::singleShot(50, &inet, [&] { inet.cancel(); });
    start(inet, server + u"cancelled"_qs);
    QTRY_COMPARE(m_served->server.requestCount(), 1);
    if (m_served->server.requests().constFirst().target != "/a.pac")
        QSKIP("needs libproxy's module for GNOME's settings (scripts/install-deps)");
    QVERIFY(inet.wasCancelled());
    QVERIFY(m_served->server.bodyBytesSent() < script.size()); // the script was still on its way
    QCOMPARE(fetch(inet, server + u"b"_qs), ScriptedHttpServer::patternBytes(0, 10));
    QCOMPARE(m_served->server.requests().constLast().target, "/b"_ba);
    QCOMPARE(m_served->server.requestCount(), 2);
}

void TestInet::readBufferIsBounded()
{
    const qint64 size = qint64(256) << 20;
    m_served->server.setResponder(serving(size));
    Inet inet;
    start(inet);
    QCOMPARE(inet.readChunk(1024).size(), 1024);
    // Let the events run for a while without reading: the reply must not swallow the body.
    runEventsFor(500);
    QVERIFY2(m_served->server.bodyBytesSent() < 32 * 1024 * 1024,
        qPrintable(QStringLiteral("%1 bytes went out unread").arg(m_served->server.bodyBytesSent())));
    inet.cancel();
}

// Counts the wake-ups of one request whose connection the server then closes while the program is idle.
// libcurl leaves a finished request's connection unwatched (CURL_POLL_REMOVE): an end-of-file on a
// socket that is still watched would wake the program without end.
void TestInet::idleConnectionStaysQuiet()
{
    m_served->server.setResponder(serving(2000));
    Inet inet;
    fetch(inet);
    QVERIFY(!inet.hasFailed());
    QCOMPARE(m_served->server.openConnectionCount(), 1); // kept alive for the next request

    m_served->server.close();
    const int before = inet.wakeUps().socket;
    runEventsFor(300);
    QVERIFY2(inet.wakeUps().socket - before <= 2,
        qPrintable(QStringLiteral("%1 wake-ups while idle").arg(inet.wakeUps().socket - before)));
}

// A connect in progress is told by the socket turning writable; without the write notifier it would
// only be seen on libcurl's next time-out.
void TestInet::connectWakesOnTheSocket()
{
    m_served->server.setResponder(serving(10));
    int timerWakeUps = 0;
    const int requests = 5;
    for (int i = 0; i < requests; ++i) {
        Inet inet; // a new one each time: a new connection each time
        start(inet);
        QCOMPARE(inet.statusCode(), 200);
        timerWakeUps += inet.wakeUps().timer;
    }
    QVERIFY2(timerWakeUps <= requests + 1, qPrintable(QStringLiteral("%1 timer wake-ups").arg(timerWakeUps)));
}

namespace {

// Made once for every row: the server's certificate for 127.0.0.1 ("cert", and the same expired as
// "expired"), another one ("other"), a file that holds none ("junk"), a FIFO, and a folder of hashed
// certificates holding "cert". Empty without openssl.
QString certificates()
{
    static QTemporaryDir keys;
    static const bool made = [] {
        QProcess shell;
        shell.setWorkingDirectory(keys.path());
        shell.start(u"sh"_qs,
            {u"-c"_qs,
                u"printf '[ca]\\ndefault_ca=c\\n[c]\\ndatabase=index\\nserial=serial\\nnew_certs_dir=.\\n"
                "policy=p\\ndefault_md=sha256\\ncopy_extensions=copy\\nunique_subject=no\\n[p]\\n"
                "commonName=supplied\\n' >config && : >index && openssl req -new -newkey ec -pkeyopt "
                "ec_paramgen_curve:prime256v1 -nodes -subj /CN=localhost -addext subjectAltName=IP:127.0.0.1 "
                "-keyout key -out request && ca='openssl ca -batch -notext -selfsign -rand_serial -config "
                "config -keyfile key -in request' && $ca -out cert -days 1 && $ca -out expired -startdate "
                "20200101000000Z -enddate 20200102000000Z && openssl req -x509 -newkey ec -pkeyopt "
                "ec_paramgen_curve:prime256v1 -nodes -days 1 -subj /CN=other -keyout otherkey -out other "
                "&& echo no certificate >junk && mkfifo fifo && mkdir certs && cp cert certs/cert.pem && "
                "openssl rehash certs"_qs});
        return shell.waitForFinished(60000) && shell.exitCode() == 0;
    }();
    return made ? keys.path() : QString();
}

} // namespace

void TestInet::tls_data()
{
    QTest::addColumn<Tls>("tls");

    for (const QByteArrayList &protocols : {QByteArrayList{}, QByteArrayList{"h2", "http/1.1"}}) {
        const char *suffix = protocols.isEmpty() ? "" : ", h2 offered";
        QTest::addRow("ended with close_notify%s", suffix) << Tls{.protocols = protocols};
        // What a cut made on the way looks like: without a length, only close_notify tells the end.
        QTest::addRow("closed without close_notify%s", suffix)
            << Tls{.closeNotify = false, .protocols = protocols, .kind = Kind::ConnectionClosed};
    }
    // Told as such, not as a connection the server closed.
    QTest::newRow("HTTP/2 only") << Tls{.protocols = {"h2"}, .kind = Kind::Http2Only};
    QTest::newRow("name does not match")
        << Tls{.host = u"vorn.localhost"_qs, .kind = Kind::CertificateNameMismatch};
    QTest::newRow("issuer not trusted") << Tls{.trusted = u"other"_qs, .kind = Kind::CertificateUntrusted};
    QTest::newRow("expired") << Tls{
        .trusted = u"expired"_qs, .expired = true, .kind = Kind::CertificateExpired};
    QTest::newRow("CA file unreadable")
        << Tls{.trusted = u"junk"_qs, .kind = Kind::CertificateFileUnreadable};
    // Opened on the window's thread, a FIFO would block it for good.
    QTest::newRow("CA file a FIFO") << Tls{
        .variable = "SSL_CERT_FILE", .trusted = u"fifo"_qs, .kind = Kind::CertificateFileSetting};
    QTest::newRow("CA folder a file")
        << Tls{.variable = "SSL_CERT_DIR", .kind = Kind::CertificateFolderSetting};
    QTest::newRow("CA folder of hashed certificates")
        << Tls{.variable = "SSL_CERT_DIR", .trusted = u"certs"_qs};
    // Framed by its chunks: the end of the connection says nothing of the body's end.
    QTest::newRow("chunked, closed without close_notify") << Tls{.closeNotify = false, .chunked = true};
    // Nothing came that could have been cut: no data is what the server sent.
    QTest::newRow("empty, closed without close_notify") << Tls{.closeNotify = false, .size = 0};
    // What the answer before learnt of its end is not this one's.
    QTest::newRow("closed without close_notify after one with it")
        << Tls{.closeNotify = false, .kind = Kind::ConnectionClosed, .notifiedBefore = true};
    // The proxy's own "200 Connection established" is not the server's answer.
    QTest::newRow("through a tunnelling proxy") << Tls{.viaProxy = true};
    const QByteArray down = "Location: {http}/down\r\n";
    QTest::newRow("redirect down to http") << Tls{.kind = Kind::InsecureRedirect, .redirects = {down}};
    // libcurl follows the first.
    QTest::newRow("two Locations, the first down to http")
        << Tls{.kind = Kind::InsecureRedirect, .redirects = {down + "Location: /tool.rar\r\n"}};
    // Up to https and down again: the second hop is judged from where the first led.
    QTest::newRow("redirected up, then down")
        << Tls{.kind = Kind::InsecureRedirect, .redirects = {down}, .fromHttp = true};
}

void TestInet::tls()
{
    QFETCH(Tls, tls);

    const QString keys = certificates();
    QFile key(keys + u"/key"_qs);
    if (keys.isEmpty() || !key.open(QIODevice::ReadOnly))
        QSKIP("needs openssl to make certificates");
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(
        QSslCertificate::fromPath(keys + (tls.expired ? u"/expired"_qs : u"/cert"_qs)).value(0));
    configuration.setPrivateKey(QSslKey(&key, QSsl::Ec));
    configuration.setAllowedNextProtocols(tls.protocols);
    QSslServer server;
    server.setSslConfiguration(configuration);
    QVERIFY(server.listen(QHostAddress::LocalHost));
    const QByteArray body = ScriptedHttpServer::patternBytes(0, tls.size);
    const QByteArray archive = "HTTP/1.1 200 OK\r\nConnection: close\r\n"
        + (tls.chunked ? "Transfer-Encoding: Chunked\r\n\r\n" + QByteArray::number(tls.size, 16) + "\r\n"
                    + body + "\r\n0\r\n\r\n"
                       : "\r\n" + body);
    for (QByteArray &redirect : tls.redirects)
        redirect = "HTTP/1.1 302 Found\r\n" + redirect.replace("{http}", m_served->server.baseUrl())
            + "Content-Length: 0\r\nConnection: close\r\n\r\n";
    QByteArray request; // every request's head, one after the other
    connect(&server, &QSslServer::pendingConnectionAvailable, this, [&] {
        auto *socket = static_cast<QSslSocket *>(server.nextPendingConnection());
        connect(socket, &QSslSocket::readyRead, socket, [socket, &archive, &request, &tls] {
            request += socket->readAll();
            if (request.endsWith("\r\n\r\n"))
                socket->write(tls.redirects.value(request.count("\r\n\r\n") - 1, archive));
        });
        connect(socket, &QSslSocket::encryptedBytesWritten, socket, [socket, &tls] {
            if (socket->encryptedBytesToWrite() == 0 && socket->bytesToWrite() == 0)
                tls.closeNotify ? socket->disconnectFromHost() : socket->abort();
        });
    });
    const QString https = u"https://%1:%2/tool.rar"_qs.arg(tls.host).arg(server.serverPort());
    m_served->server.setResponder([&](const ScriptedRequest &request) {
        return request.method == "CONNECT" ? R{.tunnel = true} : R::redirect(https.toLatin1());
    });
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    const QString trusted = keys + u'/' + tls.trusted;
    EnvironmentGuard environment{{"https_proxy", tls.viaProxy ? m_served->server.baseUrl() : ""_ba}};
    for (const char *variable : {"CURL_CA_BUNDLE", "SSL_CERT_FILE", "SSL_CERT_DIR"})
        environment.set(variable, variable == tls.variable ? QFile::encodeName(trusted) : ""_ba);

    Inet inet;
    if (tls.notifiedBefore) {
        const bool closeNotify = std::exchange(tls.closeNotify, true);
        fetch(inet, https);
        QCOMPARE(inet.failure().kind, Kind::None);
        tls.closeNotify = closeNotify;
    }
    const QByteArray received
        = fetch(inet, tls.fromHttp ? QString::fromLatin1(m_served->server.baseUrl() + "/up") : https);
    QCOMPARE(inet.failure().kind, tls.kind);
    // Nothing reaches an address a refused redirect leads to.
    QCOMPARE(m_served->server.requestCount(), int(tls.fromHttp || tls.viaProxy));
    // The kinds that name the setting come one after the other.
    const bool named
        = tls.kind >= Kind::CertificateFileSetting && tls.kind <= Kind::CertificateFileUnreadable;
    QCOMPARE(inet.failure().variable, named ? QString::fromLatin1(tls.variable) : QString());
    QCOMPARE(inet.failure().path, named ? trusted : QString());
    if (tls.kind != Kind::None && tls.kind != Kind::ConnectionClosed)
        return;
    QVERIFY(received == body);
    QCOMPARE(inet.head().values("connection"), QByteArrayList{"close"});
    QVERIFY2(request.startsWith("GET /tool.rar HTTP/1.1\r\n"), request.left(40).constData());
}

QTEST_GUILESS_MAIN(TestInet)
#include "tst_inet.moc"
