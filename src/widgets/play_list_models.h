#pragma once

#include "catalogue/records.h"
#include "widgets/list_model_base.h"

#include <QtQml/qqmlregistration.h>

namespace orvanta {

// A title's play sources as a row of tiles, labelled by position; the
// current one is marked in place, so a tile keeps its focus when chosen.
class SourceListModel : public ListModelBase
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by a screen's state")

public:
    // The detail screen writes the second and third in words, the player
    // in digits.
    enum class Labels { Words, Digits };
    enum Role { LabelRole = Qt::UserRole + 1, CurrentRole };

    explicit SourceListModel(Labels labels, QObject *parent = nullptr) : ListModelBase(parent), m_labels(labels) {}
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // A new set of sources, the first one current.
    void setCount(int count);
    void setCurrent(int index);

    // Words: "主线路", "线路二", "线路三", then "线路4", ...
    // Digits: "主线路", "线路2", "线路3", ...
    static QString labelFor(int index, Labels labels);

private:
    Labels m_labels;
    int m_count = 0;
    int m_current = 0;
};

// One source's episodes in play-list order; names decoded for display,
// addresses as sent. The episode playing, if any, is marked in place.
class EpisodeListModel : public ListModelBase
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by a screen's state")

public:
    enum Role { NameRole = Qt::UserRole + 1, UrlRole, CurrentRole };

    using ListModelBase::ListModelBase;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // current -1: none is marked.
    void setEpisodes(QList<Episode> episodes, int current = -1);
    void setCurrent(int index);
    const QList<Episode> &episodes() const { return m_episodes; }

private:
    QList<Episode> m_episodes;
    int m_current = -1;
};

// A row of chips for one choice (a track, a speed): labels in order, the
// chosen one marked in place, so the chip keeps its focus when chosen. The
// same labels again change nothing but the mark.
class ChoiceListModel : public ListModelBase
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by a screen's state")

public:
    enum Role { LabelRole = Qt::UserRole + 1, CurrentRole };

    using ListModelBase::ListModelBase;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // current -1: none is marked.
    void setChoices(QStringList labels, int current);
    void setCurrent(int index);
    int current() const { return m_current; }
    const QStringList &labels() const { return m_labels; }

private:
    QStringList m_labels;
    int m_current = -1;
};

} // namespace orvanta
