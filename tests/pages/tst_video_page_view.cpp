#include "app/startup.h"
#include "catalogue/api.h"
#include "media/media_engine.h"
#include "navigation/navigator.h"
#include "pages/video_page/video_page_state.h"
#include "store/preferences_store.h"
#include "support/fake_media_engine.h"
#include "support/fixture_server.h"
#include "support/program_window.h"
#include "support/screen_reader.h"
#include "widgets/focus_navigator.h"

#include <QColor>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <memory>

using namespace orvanta;
using orvanta::test::FakeMediaEngine;
using orvanta::test::FixtureServer;
using orvanta::test::depth;
using orvanta::test::findItem;
using orvanta::test::settled;
using orvanta::test::shown;
using orvanta::test::top;

namespace {

// A title with as many sources as names, two episodes each.
std::string titleWithSources(const QStringList &names)
{
    QStringList lists;
    for (int i = 0; i < names.size(); ++i)
        lists << QStringLiteral("第1集$http://v.test/%1/1.mp4#第2集$http://v.test/%1/2.mp4").arg(i);
    const QString record = QStringLiteral(R"({"vod_id":42,"vod_name":"测试影片","vod_play_from":"%1","vod_play_url":"%2"})")
                               .arg(names.join(QStringLiteral("$$$")), lists.join(QStringLiteral("$$$")));
    return R"({"code":1,"list":[)" + record.toStdString() + "]}";
}

const char *kConfig = "{\"code\":1,\"data\":{\"app_name\":\"测试站\"}}";

// One source of count episodes.
std::string longSeries(int count)
{
    QStringList episodes;
    for (int i = 1; i <= count; ++i)
        episodes << QStringLiteral("第%1集$http://v.test/0/%1.mp4").arg(i);
    const QString record = QStringLiteral(R"({"vod_id":42,"vod_name":"长剧","vod_play_from":"m3u8","vod_play_url":"%1"})")
                               .arg(episodes.join(QLatin1Char('#')));
    return R"({"code":1,"list":[)" + record.toStdString() + "]}";
}

// An announcement far wider than the strip, so it scrolls.
std::string configWithLongNotice()
{
    return "{\"code\":1,\"data\":{\"app_notice\":\"" + std::string(80, 'x') + "公告" + std::string(200, 'y') + "\"}}";
}

} // namespace

// The player screen in the real window, with a fake engine: what keys do to
// the bar and to playback, and what the side panel shows.
class TestVideoPageView : public QObject
{
    Q_OBJECT

    FixtureServer m_server;
    QTemporaryDir m_dir;
    std::unique_ptr<QQmlApplicationEngine> m_qml;
    QQuickWindow *m_window = nullptr;
    QQuickItem *m_screens = nullptr;
    QPointer<FakeMediaEngine> m_engine;

    VideoPageState *state() const
    {
        QQuickItem *page = top();
        return page ? page->findChild<VideoPageState *>(QStringLiteral("playerState")) : nullptr;
    }
    QTimer *hideTimer() const { return state() ? state()->findChild<QTimer *>(QStringLiteral("hideTimer")) : nullptr; }
    QString focusedName() const { return test::focusedName(m_window); }
    int toggleCount() const { return m_engine ? int(m_engine->calls().count(QStringLiteral("togglePause"))) : -1; }

    // Opens the player on the title's first episode and waits until it plays.
    bool openPlayer()
    {
        if (!Navigator::instance()->openPlayer(QStringLiteral("42"), 0, 0))
            return false;
        return QTest::qWaitFor(
            [this] {
                return top() && top()->objectName() == QLatin1String("videoPage") && settled() && state()
                       && !state()->isLoading() && m_engine && !m_engine->calls().filter(QStringLiteral("open ")).isEmpty();
            },
            10000);
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
        store::PreferencesStore::setFolder(m_dir.path());
        test::serveSite(m_server, {.config = kConfig});
        m_server.setReply("detail", FixtureServer::json(titleWithSources({QStringLiteral("a"), QStringLiteral("b")})));
        media::setEngineFactory([this] {
            auto engine = std::make_unique<FakeMediaEngine>();
            engine->setAutoComplete(true);
            m_engine = engine.get();
            return engine;
        });

        QVERIFY(test::openProgramWindow(m_qml, m_window, m_screens));
    }

    void cleanupTestCase()
    {
        m_qml.reset();
        media::setEngineFactory({});
    }

    void cleanup()
    {
        m_server.setReply("config", FixtureServer::json(kConfig));
        while (depth() > 1)
            Navigator::instance()->back();
        QTRY_VERIFY(settled());
    }

    // Every key event that reaches the player area starts the bar's three
    // seconds again; only a first press of Enter or Select plays or pauses,
    // and the rest still moves the focus.
    void keysKeepTheBarUpAndOnlyEnterToggles_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("release"); // a release, else a press
        QTest::addColumn<bool>("repeat");
        QTest::addColumn<int>("toggles");
        QTest::addColumn<bool>("focusMoves");
        QTest::newRow("Enter press") << int(Qt::Key_Return) << false << false << 1 << false;
        QTest::newRow("keypad Enter press") << int(Qt::Key_Enter) << false << false << 1 << false;
        QTest::newRow("Select press") << int(Qt::Key_Select) << false << false << 1 << false;
        QTest::newRow("Enter held: repeats") << int(Qt::Key_Return) << false << true << 0 << false;
        QTest::newRow("Enter release") << int(Qt::Key_Return) << true << false << 0 << false;
        QTest::newRow("Left press moves to the panel") << int(Qt::Key_Left) << false << false << 0 << true;
        QTest::newRow("Down release") << int(Qt::Key_Down) << true << false << 0 << false;
        QTest::newRow("a letter") << int(Qt::Key_Q) << false << false << 0 << false;
    }
    void keysKeepTheBarUpAndOnlyEnterToggles()
    {
        QFETCH(int, key);
        QFETCH(bool, release);
        QFETCH(bool, repeat);
        QFETCH(int, toggles);
        QFETCH(bool, focusMoves);

        QVERIFY(openPlayer());
        QQuickItem *tile = findItem(top(), QStringLiteral("playerAreaTile"));
        QVERIFY(tile);
        QVERIFY(FocusNavigator::instance()->focusTile(tile));
        QTRY_VERIFY(tile->hasActiveFocus());
        QTimer *timer = hideTimer();
        QVERIFY(timer);
        // A moment into the bar's three seconds, so a restart shows.
        QTRY_VERIFY(timer->isActive() && timer->remainingTime() < 2500);
        const int before = toggleCount();

        QTest::simulateEvent(m_window, !release, key, Qt::NoModifier, QString(), repeat);

        QVERIFY(timer->isActive());
        QVERIFY2(timer->remainingTime() > 2500, qPrintable(QString::number(timer->remainingTime())));
        QVERIFY(state()->showControls());
        QTest::qWait(50);
        QCOMPARE(toggleCount() - before, toggles);
        QCOMPARE(!tile->hasActiveFocus(), focusMoves);
    }

    // With keys alone the bar's buttons are the way to skip: Down from the
    // picture reaches them, and the forward one skips.
    void downFromThePictureReachesTheBar()
    {
        QVERIFY(openPlayer());
        QQuickItem *tile = findItem(top(), QStringLiteral("playerAreaTile"));
        QVERIFY(tile && FocusNavigator::instance()->focusTile(tile));
        QTRY_VERIFY(state()->showControls());
        QVERIFY(test::pressAndWait(m_window, Qt::Key_Down));
        QCOMPARE(focusedName(), QStringLiteral("playPauseButton"));
        QVERIFY(test::pressAndWait(m_window, Qt::Key_Right));
        QCOMPARE(focusedName(), QStringLiteral("skipForwardButton"));
        QTest::keyClick(m_window, Qt::Key_Return);
        QTRY_COMPARE(m_engine->calls().filter(QStringLiteral("seek ")).size(), 1);
    }

    // The bar goes after three quiet seconds and comes back with any key.
    void barHidesWhenQuiet()
    {
        QVERIFY(openPlayer());
        QQuickItem *bar = findItem(top(), QStringLiteral("remoteProgressBar"));
        QVERIFY(bar);
        QVERIFY(state()->showControls());
        QTRY_VERIFY_WITH_TIMEOUT(!state()->showControls(), 5000);
        QTRY_COMPARE(bar->opacity(), 0.0);
        QTest::keyClick(m_window, Qt::Key_Left);
        QVERIFY(state()->showControls());
        QTRY_COMPARE(bar->opacity(), 1.0);
    }

    // The mouse's strip shows while the pointer moves over the video and
    // goes once it rests, even while the scrolling announcement keeps the
    // window drawing (Qt repeats a resting pointer's hover with each frame).
    void pointerStripLeavesWhenThePointerRests()
    {
        m_server.setReply("config", FixtureServer::json(configWithLongNotice()));
        QVERIFY(openPlayer());
        QQuickItem *strip = findItem(top(), QStringLiteral("pointerControls"));
        QVERIFY(strip);
        QObject *scroller = top()->findChild<QObject *>(QStringLiteral("marqueeState"));
        QVERIFY(scroller);
        QTRY_VERIFY_WITH_TIMEOUT(scroller->property("scrolling").toBool(), 3000);

        const QPoint over = strip->mapToScene(QPointF(strip->width() / 2, -strip->height())).toPoint();
        QTest::mouseMove(m_window, over - QPoint(10, 10));
        QTest::mouseMove(m_window, over);
        QTRY_COMPARE(strip->opacity(), 1.0);
        QTRY_VERIFY_WITH_TIMEOUT(strip->opacity() == 0.0, 5000);
        // Frames go on: a second later it has not come back.
        QTest::qWait(1000);
        QCOMPARE(strip->opacity(), 0.0);
    }

    // Up and Down in the episode list move between its rows and always
    // leave one of them focused.
    void episodeListArrowsKeepATileFocused()
    {
        QVERIFY(openPlayer());
        QQuickItem *first = findItem(top(), QStringLiteral("episodeRow0"));
        QVERIFY(first && FocusNavigator::instance()->focusTile(first));
        for (int i = 0; i < 6; ++i) {
            const bool down = i % 2 == 0;
            QVERIFY(test::pressAndWait(m_window, down ? Qt::Key_Down : Qt::Key_Up));
            QCOMPARE(focusedName(), down ? QStringLiteral("episodeRow1") : QStringLiteral("episodeRow0"));
        }
    }

    // Full screen hides the panel: the keys go to the picture (Enter plays
    // or pauses, nothing restarts) and come back to the panel's tile after.
    void fullScreenTakesTheKeysFromThePanel()
    {
        QVERIFY(openPlayer());
        QQuickItem *second = findItem(top(), QStringLiteral("episodeRow1"));
        QVERIFY(second && FocusNavigator::instance()->focusTile(second));
        QTest::keyClick(m_window, Qt::Key_Return);
        QTRY_COMPARE(state()->currentEpisodeIndex(), 1);
        QTRY_COMPARE(m_engine->calls().filter(QStringLiteral("open ")).size(), 2);
        const QStringList opened = m_engine->calls().filter(QStringLiteral("open "));

        QTest::keyClick(m_window, Qt::Key_F);
        QVERIFY(top()->property("fullScreen").toBool());
        QCOMPARE(focusedName(), QStringLiteral("playerAreaTile"));
        const int before = toggleCount();
        QTest::keyClick(m_window, Qt::Key_Return);
        QCOMPARE(toggleCount() - before, 1);
        QCOMPARE(m_engine->calls().filter(QStringLiteral("open ")), opened);
        // The bar comes back with a key.
        QTRY_VERIFY_WITH_TIMEOUT(!state()->showControls(), 5000);
        QTest::keyClick(m_window, Qt::Key_Up);
        QVERIFY(state()->showControls());

        QTest::keyClick(m_window, Qt::Key_F);
        QVERIFY(!top()->property("fullScreen").toBool());
        QCOMPARE(focusedName(), QStringLiteral("episodeRow1"));
    }

    // One set of controls at a time: the pointer's strip when the pointer
    // moved last, the remote's bar when a key was pressed last.
    void pointerStripAndRemoteBarTakeTurns()
    {
        QVERIFY(openPlayer());
        QQuickItem *strip = findItem(top(), QStringLiteral("pointerControls"));
        QQuickItem *bar = findItem(top(), QStringLiteral("remoteProgressBar"));
        QQuickItem *tile = findItem(top(), QStringLiteral("playerAreaTile"));
        QVERIFY(strip && bar && tile);
        QVERIFY(FocusNavigator::instance()->focusTile(tile));
        QTRY_COMPARE(bar->opacity(), 1.0);

        // Well inside the bar's three seconds and the strip's rest, so
        // neither goes by itself while this looks.
        state()->resetHideTimer();
        const QPoint over = tile->mapToScene(QPointF(tile->width() / 2, tile->height() / 2)).toPoint();
        QTest::mouseMove(m_window, over - QPoint(10, 10));
        QTest::mouseMove(m_window, over);
        // What each shows is decided at once; the fades follow.
        const auto stripShown = [strip] { return strip->parentItem()->property("shown").toBool(); };
        QTRY_VERIFY_WITH_TIMEOUT(stripShown(), 1000);
        QVERIFY(!state()->showControls());
        QTRY_COMPARE(strip->opacity(), 1.0);
        QTRY_COMPARE(bar->opacity(), 0.0);

        QTest::keyClick(m_window, Qt::Key_Q);
        QVERIFY(state()->showControls());
        QVERIFY(!stripShown());
        QTRY_COMPARE(strip->opacity(), 0.0);
        QTRY_COMPARE(bar->opacity(), 1.0);
    }

    // The list opens on the episode playing and follows it to the next.
    void episodeListShowsTheEpisodePlaying()
    {
        m_server.setReply("detail", FixtureServer::json(longSeries(60)));
        QVERIFY(Navigator::instance()->openPlayer(QStringLiteral("42"), 0, 43));
        QTRY_VERIFY_WITH_TIMEOUT(top() && top()->objectName() == QLatin1String("videoPage") && state() &&
                                     state()->currentEpisodeIndex() == 43 && !state()->isLoading(),
                                 10000);
        QQuickItem *list = findItem(top(), QStringLiteral("playerEpisodeList"));
        QVERIFY(list);
        const auto inView = [this, list](int index) {
            QQuickItem *row = findItem(top(), QStringLiteral("episodeRow%1").arg(index));
            if (!row || !row->isVisible())
                return false;
            const QRectF box = row->mapRectToItem(list, QRectF(0, 0, row->width(), row->height()));
            return box.top() >= 0 && box.bottom() <= list->height();
        };
        QTRY_VERIFY(inView(43));
        state()->playEpisode(58);
        QTRY_VERIFY(inView(58));
        m_server.setReply("detail", FixtureServer::json(titleWithSources({QStringLiteral("a"), QStringLiteral("b")})));
    }

    // One click on a button of the pointer's strip is one action: play or
    // pause once, and mute or full screen without touching playback.
    void pointerStripButtonsActOnce()
    {
        QVERIFY(openPlayer());
        QQuickItem *strip = findItem(top(), QStringLiteral("pointerControls"));
        QQuickItem *tile = findItem(top(), QStringLiteral("playerAreaTile"));
        QVERIFY(strip && tile);
        const QPoint over = tile->mapToScene(QPointF(tile->width() / 2, tile->height() / 2)).toPoint();
        QTest::mouseMove(m_window, over - QPoint(10, 10));
        QTest::mouseMove(m_window, over);
        QTRY_COMPARE(strip->opacity(), 1.0);
        // As a hand does it: onto the button (the strip stays while the
        // pointer is over it), then a click.
        const auto click = [this, strip](const char *name) {
            QQuickItem *item = findItem(top(), QString::fromLatin1(name));
            QVERIFY(item);
            const QPoint at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
            QTest::mouseMove(m_window, at - QPoint(4, 0));
            QTest::mouseMove(m_window, at);
            QTRY_COMPARE(strip->opacity(), 1.0);
            QTest::mouseClick(m_window, Qt::LeftButton, {}, at);
        };
        const int before = toggleCount();
        click("pointerPlayPause");
        QTRY_COMPARE(toggleCount() - before, 1);
        QTest::qWait(300); // a second toggle would come with the release's delivery
        QCOMPARE(toggleCount() - before, 1);

        click("pointerMute");
        QTRY_COMPARE(m_engine->calls().count(QStringLiteral("muted true")), 1);
        click("pointerFullScreen");
        QTRY_VERIFY(top()->property("fullScreen").toBool());
        QTest::qWait(300);
        QCOMPARE(toggleCount() - before, 1);
    }

    // The chips name the first source 主线路 and the rest by number.
    void sourceChips_data()
    {
        QTest::addColumn<QStringList>("from");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("one source") << QStringList{"m3u8"} << QStringList{"主线路"};
        QTest::newRow("four sources") << QStringList{"a", "b", "c", "d"}
                                      << QStringList{"主线路", "线路2", "线路3", "线路4"};
    }
    void sourceChips()
    {
        QFETCH(QStringList, from);
        QFETCH(QStringList, labels);
        m_server.setReply("detail", FixtureServer::json(titleWithSources(from)));
        QVERIFY(openPlayer());
        // The chips, one label each, as the list lays them out at its next polish.
        const auto shownLabels = [this] {
            QStringList shownLabels;
            for (int i = 0;; ++i) {
                QQuickItem *chip = findItem(top(), QStringLiteral("sourceChip%1").arg(i));
                if (!chip)
                    break;
                const QStringList texts = test::visibleTexts(chip);
                shownLabels << (shown(chip) && texts.size() == 1 ? texts.first() : QStringLiteral("?"));
            }
            return shownLabels;
        };
        QTRY_COMPARE(shownLabels(), labels);
        // Nothing is focused when the screen opens.
        QQuickItem *focused = m_window->activeFocusItem();
        QVERIFY(!focused || !focused->inherits("orvanta::TVFocusableState"));
    }

    // Sources that do not fit fade out at the cut edge, and the wheel and
    // the keys bring the rest; the focused chip stays clear of the fade.
    void sourceChipsScroll()
    {
        m_server.setReply("detail", FixtureServer::json(titleWithSources({"a", "b", "c", "d", "e", "f", "g", "h"})));
        QVERIFY(openPlayer());
        QQuickItem *chips = findItem(top(), QStringLiteral("playerSourceChips"));
        QQuickItem *on = findItem(top(), QStringLiteral("playerSourcesOn"));
        QVERIFY(chips && on);
        QTRY_VERIFY(on->isVisible());
        const auto at = [chips] { return chips->property("contentX").toReal(); };
        const qreal start = at();
        const QPointF over = chips->mapToScene(QPointF(chips->width() / 2, chips->height() / 2));
        QWheelEvent wheel(over, m_window->mapToGlobal(over), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QGuiApplication::sendEvent(m_window, &wheel);
        QTRY_VERIFY(at() > start);

        // The list makes its chips at its next layout.
        QTRY_VERIFY(findItem(top(), QStringLiteral("sourceChip7")) && findItem(top(), QStringLiteral("sourceChip0")));
        QQuickItem *last = findItem(top(), QStringLiteral("sourceChip7"));
        QVERIFY(FocusNavigator::instance()->focusTile(findItem(top(), QStringLiteral("sourceChip0")), false));
        for (int i = 0; i < 7; ++i) {
            QVERIFY(test::pressAndWait(m_window, Qt::Key_Right));
            // Clear of the fade at the right edge while there is more.
            QQuickItem *focused = m_window->activeFocusItem();
            const qreal right = FocusNavigator::sceneRect(focused).right();
            if (on->property("shown").toBool())
                QVERIFY2(right <= FocusNavigator::sceneRect(on).left() + 0.5, qPrintable(focused->objectName()));
        }
        QCOMPARE(m_window->activeFocusItem(), last);
        QTRY_VERIFY(!on->isVisible());
    }

    // Pictures under the player let go of their image while it is open and
    // ask for it again when it closes; the player's own do not.
    void coveredPicturesAreReleased()
    {
        QQmlComponent component(m_qml.get());
        component.setData("import QtQuick\nimport Orvanta\nItem { width: 100; height: 100\n"
                          "CoverImage { objectName: \"under\"; anchors.fill: parent; address: \"http://127.0.0.1:9/p.jpg\" }\n"
                          "Poster { objectName: \"underPoster\"; y: 100; width: 100; height: 100; source: \"http://127.0.0.1:9/q.jpg\" } }",
                          QUrl());
        std::unique_ptr<QObject> made(component.create());
        auto *pictures = qobject_cast<QQuickItem *>(made.get());
        QVERIFY2(pictures, qPrintable(component.errorString()));
        pictures->setParentItem(top()); // the browse screen, soon covered
        QQuickItem *under = findItem(pictures, QStringLiteral("under"));
        QQuickItem *poster = findItem(pictures, QStringLiteral("underPoster"));
        QVERIFY(under && poster);
        const auto sourceOf = [](QQuickItem *item) { return item->property("source").toUrl().toString(); };
        const auto posterSource = [&] {
            for (QQuickItem *child : poster->childItems())
                if (child->property("address").isValid())
                    return sourceOf(child);
            return QStringLiteral("none");
        };
        QCOMPARE(sourceOf(under), QStringLiteral("http://127.0.0.1:9/p.jpg"));
        QCOMPARE(posterSource(), QStringLiteral("http://127.0.0.1:9/q.jpg"));

        QVERIFY(openPlayer());
        QTRY_COMPARE(sourceOf(under), QString());
        QCOMPARE(posterSource(), QString());
        Navigator::instance()->back();
        QTRY_VERIFY(settled());
        QTRY_COMPARE(sourceOf(under), QStringLiteral("http://127.0.0.1:9/p.jpg"));
        QCOMPARE(posterSource(), QStringLiteral("http://127.0.0.1:9/q.jpg"));
    }

    // The mouse's back button leaves the player from over the picture too:
    // the picture's tile takes the left button only.
    void backButtonOverThePicture()
    {
        QVERIFY(openPlayer());
        QQuickItem *tile = findItem(top(), QStringLiteral("playerAreaTile"));
        QVERIFY(tile);
        const int depth = Navigator::instance()->depth();
        const int toggles = toggleCount();
        const QPoint over = tile->mapToScene(QPointF(tile->width() / 2, tile->height() / 2)).toPoint();
        QTest::mouseMove(m_window, over);
        QTest::mouseClick(m_window, Qt::BackButton, {}, over);
        QTRY_COMPARE(Navigator::instance()->depth(), depth - 1);
        QCOMPARE(toggleCount(), toggles);
    }

    // The focused picture is marked as plainly as a focused card: a white
    // frame as wide as the cards' ring.
    void focusedPictureFrame()
    {
        QVERIFY(openPlayer());
        QQuickItem *tile = findItem(top(), QStringLiteral("playerAreaTile"));
        QQuickItem *frame = findItem(top(), QStringLiteral("playerAreaFrame"));
        QVERIFY(tile && frame);
        QVERIFY(!frame->isVisible());
        QVERIFY(FocusNavigator::instance()->focusTile(tile, false));
        QTRY_VERIFY(frame->isVisible());
        QObject *border = frame->property("border").value<QObject *>();
        QVERIFY(border);
        QCOMPARE(border->property("color").value<QColor>(), QColor(Qt::white));
        // The cards' ring: 3 units, a unit being the window's height / 720.
        QCOMPARE(border->property("width").toReal(), 3 * m_window->height() / 720.0);
    }
};

QTEST_MAIN(TestVideoPageView)
#include "tst_video_page_view.moc"
