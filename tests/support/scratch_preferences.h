#pragma once

// A preferences folder of the test's own: a new, empty temporary folder that
// the store keeps its file in while this lives; on the way out the store is
// closed (pending writes finished) and its folder forgotten before the
// folder goes.

#include "store/preferences_store.h"

#include <QTemporaryDir>

namespace orvanta::test {

class ScratchPreferences
{
public:
    ScratchPreferences()
    {
        if (m_dir.isValid())
            store::PreferencesStore::setFolder(m_dir.path());
    }
    ~ScratchPreferences()
    {
        store::PreferencesStore::closeShared();
        store::PreferencesStore::setFolder({});
    }
    ScratchPreferences(const ScratchPreferences &) = delete;
    ScratchPreferences &operator=(const ScratchPreferences &) = delete;

    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name = QStringLiteral("preferences.json")) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

} // namespace orvanta::test
