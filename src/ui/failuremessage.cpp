#include "failuremessage.h"

#include "common/datasize.h"
#include "common/plaintext.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <iterator>

namespace {

using Kind = TransferFailure::Kind;

// Each way a transfer can fail, in the program's own words. `withReason` adds the system's reason where
// it tells more than the sentence (why the address refused, what is wrong with a certificate).
struct Wording
{
    Kind kind;
    const char *phrase;
    bool withReason;
};

constexpr Wording wordings[] = {
    {Kind::NameNotFound, QT_TRANSLATE_NOOP("FailureMessage", "the server's name was not found"), true},
    {Kind::CouldNotConnect, QT_TRANSLATE_NOOP("FailureMessage", "could not reach the server"), true},
    {Kind::TimedOut, QT_TRANSLATE_NOOP("FailureMessage", "no answer from the server for %1 s"), false},
    {Kind::ConnectionClosed, QT_TRANSLATE_NOOP("FailureMessage", "the server closed the connection"), true},
    {Kind::Tls, QT_TRANSLATE_NOOP("FailureMessage", "the secure connection could not be set up"), true},
    {Kind::CertificateFileSetting,
        QT_TRANSLATE_NOOP("FailureMessage", "the certificate setting %1 does not name a file"), false},
    {Kind::CertificateFolderSetting,
        QT_TRANSLATE_NOOP("FailureMessage", "the certificate setting %1 does not name a folder"), false},
    {Kind::CertificateFileUnreadable,
        QT_TRANSLATE_NOOP("FailureMessage", "the certificates to trust could not be read from %1"), false},
    {Kind::CertificateNameMismatch,
        QT_TRANSLATE_NOOP("FailureMessage", "the server's certificate is not made out to its name"), false},
    {Kind::CertificateUntrusted,
        QT_TRANSLATE_NOOP("FailureMessage", "the server's certificate is not from an issuer trusted here"),
        true},
    {Kind::CertificateExpired, QT_TRANSLATE_NOOP("FailureMessage", "the server's certificate has expired"),
        false},
    {Kind::TooManyRedirects, QT_TRANSLATE_NOOP("FailureMessage", "the server redirected too many times"),
        false},
    {Kind::InsecureRedirect,
        QT_TRANSLATE_NOOP("FailureMessage", "refused a redirect from a secure address to an insecure one"),
        false},
    {Kind::Protocol, QT_TRANSLATE_NOOP("FailureMessage", "the server's answer could not be read"), true},
    {Kind::BadStatusLine, QT_TRANSLATE_NOOP("FailureMessage", "the server's status line cannot be read"),
        false},
    {Kind::HeadTooLarge, QT_TRANSLATE_NOOP("FailureMessage", "the server's answer head is too large"), false},
    {Kind::Other, QT_TRANSLATE_NOOP("FailureMessage", "the transfer failed"), true},
};

// A failure and the system's own few words on it, when it gave any: "could not reach the server
// (Connection refused)".
QString withSystemReason(const QString &phrase, const TransferFailure &failure)
{
    if (failure.systemReason.isEmpty())
        return phrase;
    //: A failure and the system's own few words on it, often in English: "could not reach the server
    //: (Connection refused)".
    return FailureMessage::tr("%1 (%2)").arg(phrase, PlainText::clean(failure.systemReason));
}

// A proxy setting may carry a user name and password ("http://ann:secret@proxy:3128"); they never reach
// the screen. Everything up to the last "@" goes, so a password holding "/" or "@" goes whole too.
QString withoutCredentials(const QString &setting)
{
    const qsizetype scheme = setting.indexOf(QLatin1String("://"));
    const qsizetype hostStart = scheme < 0 ? 0 : scheme + 3;
    const qsizetype at = setting.lastIndexOf(QLatin1Char('@'));
    return at < hostStart ? setting : setting.left(hostStart) + setting.mid(at + 1);
}

// The proxy as it was set: "http_proxy=http://127.0.0.1:3128", or the address the desktop's settings gave.
QString proxyNamed(const TransferFailure &failure)
{
    const QString address = PlainText::clean(withoutCredentials(failure.proxy));
    return failure.proxySource.isEmpty() ? FailureMessage::tr("%1 from the desktop's settings").arg(address)
                                         : failure.proxySource + QLatin1Char('=') + address;
}

// A failure of the proxy rather than of the server, which the user can only mend in the proxy setting.
QString proxyPhrase(const TransferFailure &failure)
{
    const QString proxy = proxyNamed(failure);
    QString phrase;
    switch (failure.kind) {
    case Kind::ProxySetting:
        return FailureMessage::tr("the proxy setting %1 cannot be read").arg(proxy);
    case Kind::NameNotFound:
        return FailureMessage::tr("the proxy's name in %1 was not found").arg(proxy);
    case Kind::CouldNotConnect:
        phrase = FailureMessage::tr("could not reach the proxy %1").arg(proxy);
        break;
    default:
        if (!failure.serverText.isEmpty())
            return FailureMessage::tr(
                "the proxy %1 refused to open a connection to the server (it answered %2)")
                .arg(proxy, PlainText::fromServer(failure.serverText));
        phrase = FailureMessage::tr("the proxy %1 failed").arg(proxy);
    }
    return withSystemReason(phrase, failure);
}

// What went wrong, without the sizes: "could not reach the server (Connection refused)".
QString failurePhrase(const TransferResult &result, const QLocale &locale)
{
    const TransferFailure &failure = result.failure;
    if (failure.atProxy || failure.kind == Kind::ProxySetting)
        return proxyPhrase(failure);
    // A failure the transfer did not classify is still a failure.
    const auto wording = std::find_if(
        std::begin(wordings), std::end(wordings), [&](const Wording &w) { return w.kind == failure.kind; });
    const Wording &chosen = wording != std::end(wordings) ? *wording : wordings[std::size(wordings) - 1];
    QString phrase = FailureMessage::tr(chosen.phrase);
    if (chosen.kind == Kind::TimedOut)
        phrase = phrase.arg(locale.toString(result.timeoutSeconds));
    // Where the certificates to trust were named: "CURL_CA_BUNDLE=/etc/corp/ca.pem".
    if (!failure.variable.isEmpty())
        phrase = phrase.arg(failure.variable + QLatin1Char('=') + PlainText::clean(failure.path));
    // The server's own words, when they are known, shown as the server's.
    if (!failure.serverText.isEmpty()) {
        //: A failure and the server's own words it is about: the server's status line cannot be read:
        //: "HTTP/1.1 2OO OK".
        phrase = FailureMessage::tr("%1: \"%2\"").arg(phrase, PlainText::fromServer(failure.serverText));
    }
    return chosen.withReason ? withSystemReason(phrase, failure) : phrase;
}

} // namespace

QString FailureMessage::text(const QString &toolName, const TransferResult &result)
{
    const QLocale locale;
    // The reason may come from the server: only ever plain text, and not a page long.
    const QString reason = PlainText::fromServer(result.reason);
    const QString path = PlainText::clean(result.path);
    switch (result.outcome) {
    case TransferResult::Outcome::Complete:
    case TransferResult::Outcome::Cancelled:
        return {};
    case TransferResult::Outcome::ServerRefused:
        return tr("%1 could not be downloaded: the server answered \"%2\". The earlier archive, if any, is "
                  "unchanged.")
            .arg(toolName, reason);
    case TransferResult::Outcome::NetworkFailed:
        return tr("%1 could not be downloaded: %2.").arg(toolName, failurePhrase(result, locale));
    case TransferResult::Outcome::NotTheArchive:
        return tr("%1 could not be downloaded: %2. The earlier archive, if any, is unchanged.")
            .arg(toolName, reason);
    case TransferResult::Outcome::Incomplete: {
        // The body fell short without any failure: the server ended it early in good order.
        const QString cause
            = !result.failure.failed() ? tr("the server ended the body") : failurePhrase(result, locale);
        const QString arrived = result.expected > 0
            ? DataSize::partOf(result.received, result.expected, locale)
            : DataSize::text(result.received, locale);
        //: %2 says why, e.g. "the server closed the connection"; %3 is how much arrived: "293.0 of
        //: 878.9 KiB", or "293.0 KiB" when the size was never told.
        return tr("The download of %1 is incomplete: %2 after %3.\nThe partial data is kept in %4.")
            .arg(toolName, cause, arrived, path);
    }
    case TransferResult::Outcome::CannotWrite:
        return tr("%1 could not be saved to %2: %3.").arg(toolName, path, reason);
    }
    return {};
}

QString FailureMessage::outcome(const QString &toolName, const TransferResult &result)
{
    const QLocale locale;
    const QString size = DataSize::text(result.received, locale);
    const QString where = homeShortened(PlainText::clean(result.path));
    QString words;
    switch (result.outcome) {
    case TransferResult::Outcome::Complete:
        words = tr("%1 saved in %2").arg(size, homeShortened(QFileInfo(result.path).absolutePath()));
        break;
    case TransferResult::Outcome::Cancelled:
        // Whatever had arrived went with the transfer.
        words = tr("cancelled");
        break;
    case TransferResult::Outcome::ServerRefused:
        words = tr("the server answered \"%1\"").arg(PlainText::fromServer(result.reason));
        break;
    case TransferResult::Outcome::NetworkFailed:
        words = failurePhrase(result, locale);
        break;
    case TransferResult::Outcome::NotTheArchive:
        words = PlainText::fromServer(result.reason);
        break;
    case TransferResult::Outcome::Incomplete:
        words = tr("incomplete, %1 kept in %2").arg(size, where);
        break;
    case TransferResult::Outcome::CannotWrite:
        words = tr("could not be saved to %1").arg(where);
        break;
    }
    //: How the last download ended, after the tool's name: "Vorn Scanner V1.40: 2.0 MiB saved in
    //: ~/Downloads".
    return tr("%1: %2").arg(toolName, words);
}

QString FailureMessage::homeShortened(const QString &path)
{
    const QString home = QDir::homePath();
    if (home.isEmpty() || home == QLatin1String("/"))
        return path;
    if (path == home)
        return QStringLiteral("~");
    if (path.startsWith(home + QLatin1Char('/')))
        return QLatin1Char('~') + path.mid(home.size());
    return path;
}
