#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QLibrary;

namespace orvanta::platform {

// Finds and loads libmpv at run time, once per process, so that a missing
// library gives our own report instead of a loader error before main().
class LibmpvLoader
{
public:
    struct Result
    {
        bool loaded = false;
        QString file;     // the candidate that loaded
        QStringList tried; // every candidate, in the order tried
        QStringList errors; // one per failed candidate
    };

    // Tries one candidate; returns the error text or an empty text on success.
    using TryLoad = std::function<QString(const QString &candidate)>;

    // The platform's default names, in the order they are tried.
    static QStringList defaultNames();
    // LIBMPV_LIBRARY_PATH first, when set, then the default names.
    static QStringList candidates();

    static Result load(const QStringList &candidates, const TryLoad &tryLoad);

    // Loads from candidates() unless an earlier call succeeded.
    static Result ensureLoaded();
    static bool isLoaded();
    // The loaded library (null before a successful load); it stays loaded.
    static QLibrary *library();

    // The framed console report for a failed load.
    static QStringList failureReport(const Result &result);
};

} // namespace orvanta::platform
