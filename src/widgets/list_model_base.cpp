/*
 * Turns the model's reset, insert and remove signals into one count signal, sent only when the
 * number of rows has changed.
 */
#include "list_model_base.h"

namespace orvanta {

ListModelBase::ListModelBase(QObject *parent) : QAbstractListModel(parent)
{
    // rowCount() is not callable yet here: the derived part does not exist.
    connect(this, &QAbstractItemModel::modelReset, this, &ListModelBase::syncCount);
    connect(this, &QAbstractItemModel::rowsInserted, this, &ListModelBase::syncCount);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &ListModelBase::syncCount);
}

bool ListModelBase::isRow(const QModelIndex &index) const
{
    // A default-made index or a row past the end gives false.
    return checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid);
}

void ListModelBase::syncCount()
{
    const int now = rowCount();
    // Replacing 5 rows with 5 others stays silent.
    if (now == m_lastCount)
        return;
    m_lastCount = now;
    emit countChanged();
}

} // namespace orvanta
