/*
 * Holds the process-wide table of platform services and the start-up steps that fill it.
 * defaultRegistrations builds a list of named steps, registerAll runs them in order, and each
 * built-in step stores a new object in the table that services() returns. The implementations here
 * lean on Qt for version, paths and links, while the system UI one only records requests.
 */
#include "platform.h"

#include "core/console.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QStandardPaths>

#include <exception>

namespace orvanta::platform {

// Built on first use with null pointers; a member can be used only after its registration has run
// without failing.
Services &services()
{
    static Services s;
    return s;
}

int registerAll(const std::vector<Registration> &registrations)
{
    int failures = 0;
    for (const Registration &registration : registrations) {
        QString error;
        try {
            registration.run();
            // Success skips the reporting below, which both handlers share. An empty run function
            // throws too, so it counts as a failure.
            continue;
        } catch (const std::exception &e) {
            error = QString::fromUtf8(e.what());
        } catch (...) {
            error = QStringLiteral("unknown error");
        }
        ++failures;
        console::line(QStringLiteral("Failed to register plugin %1: %2. The application may not work as expected.")
                          .arg(registration.name, error));
    }
    return failures;
}

namespace {

class AppVersionReader final : public VersionReader
{
public:
    QString version() const override { return QCoreApplication::applicationVersion(); }
};

class StandardPathProvider final : public PathProvider
{
public:
    QString appDataDir() const override
    {
        return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    }
    QString cacheDir() const override { return QStandardPaths::writableLocation(QStandardPaths::CacheLocation); }
};

class DesktopUrlOpener final : public UrlOpener
{
public:
    bool canOpen(const QUrl &url) const override { return isWebAddress(url); }
    // Repeats the check made by canOpen, so a caller that skips canOpen still cannot hand another
    // kind of URL to the desktop.
    bool open(const QUrl &url) override { return isWebAddress(url) && QDesktopServices::openUrl(url); }
};

// A desktop window has no orientation or system bars to hide; the requests
// are kept so the start-up order stays visible and testable.
class DesktopSystemUi final : public SystemUi
{
public:
    void setPreferredOrientations(const QList<Orientation> &orientations) override
    {
        QStringList names;
        for (Orientation o : orientations)
            names << (o == Orientation::LandscapeLeft    ? QStringLiteral("landscape-left")
                      : o == Orientation::LandscapeRight ? QStringLiteral("landscape-right")
                      : o == Orientation::PortraitUp     ? QStringLiteral("portrait-up")
                                                         : QStringLiteral("portrait-down"));
        // Both landscape values give "orientations:landscape-left,landscape-right"; an empty list
        // leaves just "orientations:".
        m_requests << QStringLiteral("orientations:") + names.join(QLatin1Char(','));
    }
    void setImmersiveSticky() override { m_requests << QStringLiteral("immersive-sticky"); }
    QStringList requests() const override { return m_requests; }

private:
    QStringList m_requests;
};

} // namespace

bool isWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    // The host test turns away an http URL that names no server, and the scheme test turns away
    // file and mailto links.
    return url.isValid() && !url.host().isEmpty() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

std::unique_ptr<VersionReader> makeVersionReader()
{
    return std::make_unique<AppVersionReader>();
}
std::unique_ptr<PathProvider> makePathProvider()
{
    return std::make_unique<StandardPathProvider>();
}
std::unique_ptr<UrlOpener> makeUrlOpener()
{
    return std::make_unique<DesktopUrlOpener>();
}
std::unique_ptr<SystemUi> makeSystemUi()
{
    return std::make_unique<DesktopSystemUi>();
}

std::vector<Registration> defaultRegistrations(std::vector<Registration> usingPaths)
{
    // The lambdas create nothing yet; each service appears when its step runs. The path provider
    // must precede usingPaths, whose steps may read it from services().
    std::vector<Registration> all{
        {QStringLiteral("application version reader"), [] { services().versionReader = makeVersionReader(); }},
        {QStringLiteral("path provider"), [] { services().pathProvider = makePathProvider(); }},
    };
    for (Registration &registration : usingPaths)
        all.push_back(std::move(registration));
    all.push_back({QStringLiteral("URL opener"), [] { services().urlOpener = makeUrlOpener(); }});
    all.push_back({QStringLiteral("wake lock"), [] { services().wakeLock = makeWakeLock(); }});
    return all;
}

} // namespace orvanta::platform
