#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <future>
#include <memory>
#include <vector>

// One small interface per platform facility; src/platform/*_<os>.cpp hold the
// real implementations and tests install fakes through services().
namespace orvanta::platform {

class VersionReader
{
public:
    virtual ~VersionReader() = default;
    virtual QString version() const = 0;
};

class PathProvider
{
public:
    virtual ~PathProvider() = default;
    // Per-user, roaming on Windows, under organisation and product name.
    virtual QString appDataDir() const = 0;
    virtual QString cacheDir() const = 0;
};

class UrlOpener
{
public:
    virtual ~UrlOpener() = default;
    virtual bool canOpen(const QUrl &url) const = 0;
    virtual bool open(const QUrl &url) = 0;
};

class WakeLock
{
public:
    virtual ~WakeLock() = default;
    // Keeps the display on while true; false releases the request.
    virtual void setKeepAwake(bool keepAwake) = 0;
};

enum class Orientation { LandscapeLeft, LandscapeRight, PortraitUp, PortraitDown };

class SystemUi
{
public:
    virtual ~SystemUi() = default;
    virtual void setPreferredOrientations(const QList<Orientation> &orientations) = 0;
    virtual void setImmersiveSticky() = 0;
    // What was asked, in order; a desktop only records the requests.
    virtual QStringList requests() const = 0;
};

struct Services
{
    std::unique_ptr<VersionReader> versionReader;
    std::unique_ptr<PathProvider> pathProvider;
    std::unique_ptr<UrlOpener> urlOpener;
    std::unique_ptr<WakeLock> wakeLock;
    std::unique_ptr<SystemUi> systemUi;
};

Services &services();

struct Registration
{
    QString name;
    std::function<void()> run;
};

// Runs each registration on its own guard: a failure writes one console line
// and the next one still runs. Returns the number of failures.
int registerAll(const std::vector<Registration> &registrations);

// The facilities in their start-up order: version reader, path provider, then
// `usingPaths` (what the layers above set up from the paths), URL opener,
// wake lock.
std::vector<Registration> defaultRegistrations(std::vector<Registration> usingPaths = {});

std::unique_ptr<VersionReader> makeVersionReader();
std::unique_ptr<PathProvider> makePathProvider();
std::unique_ptr<UrlOpener> makeUrlOpener();
std::unique_ptr<WakeLock> makeWakeLock();
std::unique_ptr<SystemUi> makeSystemUi();

// The heap once start-up's burst of allocations is over: what start-up freed
// goes back to the system, and so does every large block (a picture decoded
// at full size, a texture) as soon as it is freed, instead of staying with
// the process. Earlier it would slow start-up down.
void settleHeap();

// Connects to the desktop's session bus on a thread of its own, so that the
// accessibility bridge, which connects on the UI thread, finds it ready.
// Done once the future is.
std::future<void> connectSessionBus();

// Only web addresses leave the program.
bool isWebAddress(const QUrl &url);

} // namespace orvanta::platform
