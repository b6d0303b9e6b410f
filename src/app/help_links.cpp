/*
 * Turns environment variables or built-in defaults into the help and home page addresses, and
 * passes addresses to the desktop's default handler through QDesktopServices; OpenViewUrl can
 * report a failure, while URLLauncher drops it.
 */
#include "app/help_links.h"

#include <QDesktopServices>
#include <QUrl>

#include "app/message_box.h"

namespace loomgate {

namespace {
// Hosts under the reserved ".example" name: nothing is contacted unless the environment
// names a real address.
constexpr char kDefaultHelpBase[] = "https://help.kestrun-media.example/HelpOnline/Loomgate/";
constexpr char kDefaultHomePage[] = "https://www.kestrun-media.example/";
}  // namespace

QString HelpBaseUrl() {
    QString base = qEnvironmentVariable(kHelpUrlEnvironmentVariable);
    if (base.isEmpty()) return QString::fromLatin1(kDefaultHelpBase);
    if (!base.endsWith(QLatin1Char('/'))) base += QLatin1Char('/');
    return base;
}

QString HomePageUrl() {
    const QString home = qEnvironmentVariable(kHomeUrlEnvironmentVariable);
    return home.isEmpty() ? QString::fromLatin1(kDefaultHomePage) : home;
}

QString GetHelpUrlWeb(const QString& langCode) {
    return HelpBaseUrl() + langCode.toUpper() + QStringLiteral("/index.htm");
}

bool OpenViewUrl(const QString& target, bool showErrors, QWidget* parent,
                 const TextTranslator& translate) {
    Q_ASSERT(!target.isEmpty());
    const auto tr = [&](const QString& text) { return translate ? translate(text) : text; };
    // fromUserInput also accepts a local path or a bare host name, not only a full URL.
    const QUrl url = QUrl::fromUserInput(target);
    QString problem;
    // An empty problem means success. The invalid-URL reason comes from QUrl and is not passed
    // through the translator.
    if (!url.isValid()) problem = url.errorString();
    else if (!QDesktopServices::openUrl(url))
        problem = tr(QStringLiteral("No program could open \"%1\".")).arg(target);
    if (problem.isEmpty()) return true;
    if (showErrors) {
        ShowMessage(parent, tr(QStringLiteral("Error:")) + u' ' + problem,
                    QStringLiteral("UrlMessage"), {}, QMessageBox::Critical);
    }
    return false;
}

void URLLauncher(const QString& url) { QDesktopServices::openUrl(QUrl::fromUserInput(url)); }

}  // namespace loomgate
