#pragma once

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

#include <utility>

namespace orvanta {

// A flat list model for QML: its row count is the property `count`, which
// follows resets, insertions and removals on its own.
//
// A model derives from it, implements rowCount(), data() and roleNames(),
// and replaces its content inside reset(); it declares no count of its own.
class ListModelBase : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    explicit ListModelBase(QObject *parent = nullptr);

    int count() const { return rowCount(); }

signals:
    void countChanged();

protected:
    // Runs change between beginResetModel() and endResetModel().
    template <typename Change>
    void reset(Change &&change)
    {
        beginResetModel();
        std::forward<Change>(change)();
        endResetModel();
    }

    // Whether index names a row of this list: valid, top level, in range.
    bool isRow(const QModelIndex &index) const;

private:
    void syncCount();

    int m_lastCount = 0;
};

} // namespace orvanta
