/*
 * Collects the lines sent to the console sink in a list that tests can read, filter by prefix and
 * empty.
 */
#pragma once

#include "core/console.h"

#include <QStringList>

namespace orvanta::test {

// Collects console lines for the lifetime of the object.
class ConsoleCapture
{
public:
    ConsoleCapture()
    {
        console::setSink([this](const QString &line) { m_lines << line; });
    }
    // The sink holds a bare this, so it is replaced before m_lines is destroyed.
    ~ConsoleCapture() { console::setSink({}); }
    QStringList lines() const { return m_lines; }
    QStringList linesStartingWith(const QString &prefix) const
    {
        QStringList out;
        for (const QString &l : m_lines)
            if (l.startsWith(prefix))
                out << l;
        return out;
    }
    void clear() { m_lines.clear(); }

private:
    QStringList m_lines;
};

} // namespace orvanta::test
