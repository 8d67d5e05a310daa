#pragma once

#include <QString>

// Text from outside the program (a server's words, the system's error texts, file names) made fit to
// be shown as plain text in a message.
namespace PlainText {

// Control characters and direction overrides removed: they could redraw or reorder what the user reads.
QString clean(const QString &text);

// clean(), and cut to a length a message box can show, with an ellipsis where it was cut.
QString fromServer(const QString &text);

// A proxy setting ("http://ann:secret@proxy:3128", "ann@proxy:3128") without its user name and password,
// wherever it is shown or logged: everything from the scheme to the last "@" goes, so a password holding
// "/" or "@" goes whole too.
QString withoutCredentials(const QString &setting);

} // namespace PlainText
