/*
 * Tries a list of library names until one loads and keeps the outcome in one mutex-guarded State
 * for the whole process. ensureLoaded supplies the real loading step to load, which only walks the
 * list and collects errors, so the search works with any TryLoad. The other accessors read what
 * ensureLoaded left behind and never start a load.
 */
#include "libmpv_loader.h"

#include <QLibrary>

#include <mutex>

namespace orvanta::platform {

namespace {

struct State
{
    std::mutex mutex;
    QLibrary *library = nullptr;
    LibmpvLoader::Result result;
};

State &state()
{
    static State s;
    return s;
}

} // namespace

QStringList LibmpvLoader::defaultNames()
{
#if defined(Q_OS_WIN)
    return {QStringLiteral("libmpv-2.dll"), QStringLiteral("mpv-2.dll"), QStringLiteral("mpv-1.dll")};
#elif defined(Q_OS_MACOS)
    return {QStringLiteral("libmpv.2.dylib"), QStringLiteral("libmpv.dylib"), QStringLiteral("libmpv.1.dylib")};
#else
    return {QStringLiteral("libmpv.so.2"), QStringLiteral("libmpv.so.1")};
#endif
}

QStringList LibmpvLoader::candidates()
{
    QStringList names;
    const QString fromEnv = qEnvironmentVariable("LIBMPV_LIBRARY_PATH");
    if (!fromEnv.isEmpty())
        names << fromEnv;
    names << defaultNames();
    return names;
}

// Stops at the first success, so tried then holds one entry more than errors. An empty list gives
// a result that is not loaded and has no errors.
LibmpvLoader::Result LibmpvLoader::load(const QStringList &candidates, const TryLoad &tryLoad)
{
    Result result;
    for (const QString &candidate : candidates) {
        result.tried << candidate;
        const QString error = tryLoad(candidate);
        if (error.isEmpty()) {
            result.loaded = true;
            result.file = candidate;
            return result;
        }
        result.errors << error;
    }
    return result;
}

LibmpvLoader::Result LibmpvLoader::ensureLoaded()
{
    State &s = state();
    std::lock_guard lock(s.mutex);
    // Only success is final: after a failure library is still null, so the next call tries every
    // candidate again and replaces the result.
    if (s.library)
        return s.result;
    QLibrary *loaded = nullptr;
    s.result = load(candidates(), [&loaded](const QString &candidate) {
        auto *library = new QLibrary(candidate);
        // Symbols must resolve when called from the render thread later on.
        library->setLoadHints(QLibrary::ResolveAllSymbolsHint);
        // A file that loads but lacks mpv_create counts as failed, and the search moves on to the
        // next name.
        if (library->load() && library->resolve("mpv_create")) {
            loaded = library;
            return QString();
        }
        const QString error = library->errorString().isEmpty() ? QStringLiteral("mpv_create not found")
                                                               : library->errorString();
        delete library;
        return error;
    });
    s.library = loaded;
    return s.result;
}

bool LibmpvLoader::isLoaded()
{
    std::lock_guard lock(state().mutex);
    return state().library != nullptr;
}

QLibrary *LibmpvLoader::library()
{
    std::lock_guard lock(state().mutex);
    return state().library;
}

QStringList LibmpvLoader::failureReport(const Result &result)
{
    const QString rule(80, QLatin1Char('-'));
    QStringList lines;
    lines << rule;
    lines << QStringLiteral("Failed to load libmpv: the video engine library \"libmpv-2.dll\" was not found.");
    lines << QStringLiteral("Ship libmpv-2.dll in the same folder as the Orvanta executable "
                            "(on Linux install libmpv2, or set LIBMPV_LIBRARY_PATH to the library file).");
    // Errors pair with tried names by index because a success can only come last; the size check
    // covers that last entry, which has no error.
    for (qsizetype i = 0; i < result.tried.size(); ++i)
        lines << QStringLiteral("  tried %1: %2").arg(result.tried[i], i < result.errors.size() ? result.errors[i] : QString());
    lines << rule;
    return lines;
}

} // namespace orvanta::platform
