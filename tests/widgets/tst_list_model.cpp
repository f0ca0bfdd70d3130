/*
 * Drives a small list model through resets, appends and removals, and checks that its count
 * property and countChanged signal keep up. A row lists its steps as text; the test replays them
 * on a fresh model while a spy counts the signals. Texts emits no countChanged itself, so the
 * announcements have to come from ListModelBase.
 */
#include "widgets/list_model_base.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace orvanta;

namespace {

// A list of texts changed in every way a model can change.
class Texts : public ListModelBase
{
public:
    using ListModelBase::ListModelBase;
    // A valid parent gives 0, as a flat list's rows have no children.
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_items.size()); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        return isRow(index) && role == Qt::DisplayRole ? QVariant(m_items[index.row()]) : QVariant();
    }
    void setAll(QStringList items)
    {
        reset([&] { m_items = std::move(items); });
    }
    void append(const QString &item)
    {
        // First and last row are inclusive, so equal numbers announce one new row. Both are read
        // before the append changes the size.
        beginInsertRows({}, int(m_items.size()), int(m_items.size()));
        m_items.append(item);
        endInsertRows();
    }
    void removeFirst()
    {
        // Needs at least one item; the table removes only after a set.
        beginRemoveRows({}, 0, 0);
        m_items.removeFirst();
        endRemoveRows();
    }

private:
    QStringList m_items;
};

} // namespace

class TestListModel : public QObject
{
    Q_OBJECT

private slots:
    // What QML sees of `count`: the new value, announced only when it moved.
    void countFollowsEveryChange_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("announced");
        QTest::newRow("reset to three") << QStringList{"set:a,b,c"} << 3 << 1;
        // The count goes from 0 to 2 and stays there, so the second reset is silent.
        QTest::newRow("reset to the same size") << QStringList{"set:a,b", "set:c,d"} << 2 << 1;
        // Nothing follows the prefix in the second step, and SkipEmptyParts makes that an empty
        // list instead of one empty item. The count goes 0, 1, 0: two signals.
        QTest::newRow("reset to empty") << QStringList{"set:a", "set:"} << 0 << 2;
        QTest::newRow("append twice") << QStringList{"append", "append"} << 2 << 2;
        QTest::newRow("remove after reset") << QStringList{"set:a,b", "remove"} << 1 << 2;
    }
    void countFollowsEveryChange()
    {
        QFETCH(QStringList, steps);
        QFETCH(int, count);
        QFETCH(int, announced);
        Texts model;
        // Attached before the first step so that it checks the model's signals and answers through
        // every change.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy spy(&model, &ListModelBase::countChanged);
        for (const QString &step : steps) {
            if (step.startsWith(QLatin1String("set:")))
                model.setAll(step.mid(4).split(u',', Qt::SkipEmptyParts));
            else if (step == QLatin1String("append"))
                model.append(QStringLiteral("x"));
            else
                model.removeFirst();
        }
        QCOMPARE(model.property("count").toInt(), count);
        QCOMPARE(spy.count(), announced);
    }
};

QTEST_GUILESS_MAIN(TestListModel)
#include "tst_list_model.moc"
