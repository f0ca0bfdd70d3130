#include "console.h"

#include <QByteArray>

#include <cstdio>
#include <mutex>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace orvanta::console {

namespace {
std::mutex &mutex()
{
    static std::mutex m;
    return m;
}
Sink &sink()
{
    static Sink s;
    return s;
}
} // namespace

void line(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    bytes.append('\n');
    // The preferences writer runs on its own thread and may log too.
    std::lock_guard lock(mutex());
    if (sink())
        sink()(text);
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

void setSink(Sink s)
{
    std::lock_guard lock(mutex());
    sink() = std::move(s);
}

void prepareConsole()
{
#ifdef Q_OS_WIN
    SetConsoleOutputCP(CP_UTF8);
#endif
}

} // namespace orvanta::console
