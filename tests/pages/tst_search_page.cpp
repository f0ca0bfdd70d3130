/*
 * Tests search on two levels: a SearchPageState driven directly, and the search screen driven with
 * key events in the program's window. A fixture server answers the requests, and its handler waits
 * at a gate first, so a test can choose the order in which overlapping replies arrive. Reply
 * titles repeat the query, which shows whose reply is on display. Qt Test runs the slots in
 * declaration order, and openWindow stands among them as a slot: the tests above it work on states
 * alone, those below it need the window it opens. Preferences are made anew before a test and
 * dropped after it.
 */
#include "app/startup.h"
#include "catalogue/api.h"
#include "navigation/navigator.h"
#include "pages/search_page/search_page_state.h"
#include "store/persisted_keys.h"
#include "store/preferences_store.h"
#include "support/console_capture.h"
#include "support/fixture_server.h"
#include "support/program_window.h"
#include "support/run_task.h"
#include "support/scratch_preferences.h"
#include "support/screen_reader.h"
#include "widgets/focus_navigator.h"

#include <QAbstractItemModelTester>
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTest>
#include <QThreadPool>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>

using namespace orvanta;
using orvanta::test::ConsoleCapture;
using orvanta::test::FixtureServer;
using orvanta::test::depth;
using orvanta::test::findItem;
using orvanta::test::runTask;
using orvanta::test::settled;
using orvanta::test::shown;
using orvanta::test::top;
using orvanta::test::visibleTexts;

namespace {

// Titles named after the query that found them, so a reply tells which
// search it answers.
std::string titlesFor(const QString &query, int count)
{
    // Title i gets id 500 + i, so card 5 has id 505, which cardOpensDetailsAndBack expects. The
    // query goes into the JSON unescaped, so it must hold no double quote, backslash or control
    // character.
    std::string list;
    for (int i = 0; i < count; ++i) {
        const std::string id = std::to_string(500 + i);
        list += (i ? "," : "") + std::string(R"({"vod_id":)") + id + R"(,"vod_name":")" + query.toStdString() + " " +
                std::to_string(i) + R"(","vod_pic":"","vod_remarks":"HD"})";
    }
    return R"({"code":1,"pagecount":1,"list":[)" + list + "]}";
}

// Replies held on the server until the test lets them go.
class Gate
{
public:
    // Must come before the search is started: waitFor lets a query through at once if it is not
    // held when the request arrives.
    void hold(const QString &query)
    {
        std::lock_guard lock(m_mutex);
        m_held.insert(query);
    }
    void release(const QString &query)
    {
        {
            // The lock ends with this block, before the notification, so a woken waiter can take
            // the mutex at once.
            std::lock_guard lock(m_mutex);
            m_held.erase(query);
        }
        m_changed.notify_all();
    }
    void releaseAll()
    {
        {
            std::lock_guard lock(m_mutex);
            m_held.clear();
        }
        m_changed.notify_all();
    }
    void waitFor(const QString &query)
    {
        // The condition is tested again at each wake-up, so releasing one query does not let
        // another through. After 20 seconds the wait gives up and the reply goes out although the
        // query is still held, which keeps a forgotten release from hanging the run.
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, std::chrono::seconds(20), [&] { return !m_held.count(query); });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    // Guarded by m_mutex. As a set it holds a query once however often hold is called, and one
    // release lets through all the replies waiting for it.
    std::set<QString> m_held;
};

} // namespace

// One object serves the whole run, so the server, the gate and the window outlive single tests;
// init and cleanup reset what a test leaves in them.
class TestSearchPage : public QObject
{
    Q_OBJECT

    FixtureServer m_server;
    Gate m_gate;
    std::unique_ptr<test::ScratchPreferences> m_prefs;
    // Set back to 0 by overlapping and raised by the connection made in countReplies.
    int m_finishedReplies = 0;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    // Null until openWindow has run; cleanup takes null to mean that there are no screens to
    // close.
    QQuickWindow *m_window = nullptr;
    QQuickItem *m_screens = nullptr;

    QStringList videolistQueries() const
    {
        // Tests that compare this whole list catch a surplus or repeated search as well as a
        // missing one.
        QStringList out;
        for (const auto &request : m_server.requests(QStringLiteral("videolist")))
            out << request.value(QStringLiteral("wd"));
        return out;
    }

    // Counts the catalogue client's finished replies; see repliesDealtWith.
    void countReplies()
    {
        // Finds just the managers that exist at this moment, so it has to be called after the
        // first request has gone out.
        for (auto *manager :
             QCoreApplication::instance()->findChildren<QNetworkAccessManager *>(Qt::FindDirectChildrenOnly)) {
            // The mark stays on the manager between data rows. Without it the second row of
            // overlapping would connect again, one reply would count as 2, and repliesDealtWith(1)
            // would return false.
            if (manager->property("searchTestCounted").toBool())
                continue;
            manager->setProperty("searchTestCounted", true);
            // Requests to other paths through the same manager must not raise the count, hence the
            // test of the path.
            connect(manager, &QNetworkAccessManager::finished, this, [this](QNetworkReply *reply) {
                if (reply->url().path().contains(QLatin1String("/api.php")))
                    ++m_finishedReplies;
            });
        }
    }

    // Once this many replies have finished, the searches that awaited them
    // have dealt with them: each reply is decoded on the client's pool and
    // handed back through an event, so the pool must be idle and its events
    // delivered too.
    bool repliesDealtWith(int count)
    {
        if (!QTest::qWaitFor([&] { return m_finishedReplies >= count; }, 10000))
            return false;
        // The pool is found by its object name, so renaming it makes this function return false.
        auto *decoders = QCoreApplication::instance()->findChild<QThreadPool *>(QStringLiteral("reply decoders"));
        if (!decoders || !decoders->waitForDone(10000))
            return false;
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        // Compared for equality, not with >=: if a further reply finished while the events ran,
        // the caller's checks would no longer describe the moment after exactly this many replies.
        return m_finishedReplies == count;
    }

    static QStringList storedHistory()
    {
        // Reads the preferences, not a state, to show what was really saved. A missing key gives
        // an empty list, so a removed history and an empty one look alike here.
        return runTask(store::PreferencesStore::open())->readTextList(store::searchHistoryKey()).value_or(QStringList());
    }
    static void storeHistory(const QStringList &queries)
    {
        store::PreferencesStore *s = runTask(store::PreferencesStore::open());
        // For an empty list the key is removed rather than written, so the test starts as if no
        // history had been saved.
        if (queries.isEmpty())
            runTask(s->remove(store::searchHistoryKey()));
        else
            runTask(s->writeTextList(store::searchHistoryKey(), queries));
    }

    // A state with its stored history read, as the screen has it once open.
    std::unique_ptr<SearchPageState> openState()
    {
        auto state = std::make_unique<SearchPageState>();
        runTask(state->loadHistory());
        return state;
    }

    static QStringList shownHistory(SearchPageState &state)
    {
        // Read through the model's role, as a view would read it, so the check covers data() as
        // well as the order of the rows.
        QStringList out;
        auto *model = state.history();
        for (int i = 0; i < model->rowCount(); ++i)
            out << model->data(model->index(i), SearchHistoryModel::QueryRole).toString();
        return out;
    }
    static QStringList shownNames(SearchPageState &state)
    {
        QStringList out;
        auto *model = state.results();
        for (int i = 0; i < model->rowCount(); ++i)
            out << model->data(model->index(i), VideoListModel::NameRole).toString();
        return out;
    }

    // ---- The screen in the real window.
    QString focusedName() const { return test::focusedName(m_window); }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(m_window, key, modifiers);
    }
    QQuickItem *openSearchScreen()
    {
        // Needs the window from openWindow. A timeout in either wait gives null, so callers check
        // the page with QVERIFY before using it.
        Navigator::instance()->openSearch();
        if (!QTest::qWaitFor([this] { return top() && top()->objectName() == QLatin1String("searchPage") && settled(); },
                             10000))
            return nullptr;
        // Typing works once the first frame is drawn.
        if (!QTest::qWaitFor([this] { return focusedName() == QLatin1String("searchField"); }, 10000))
            return nullptr;
        return top();
    }
    void closeAll()
    {
        // The screen at depth 1 stays. The loop ends because back() lowers depth(); the wait after
        // it gives the screens up to 5 seconds to settle and ignores a timeout.
        while (depth() > 1)
            Navigator::instance()->back();
        (void)QTest::qWaitFor([this] { return settled(); }, 5000);
    }
    // The name a result card shows.
    QString cardName(int index) const
    {
        // A missing card gives a placeholder text instead of a null access, so a failed comparison
        // prints which card was not there.
        QQuickItem *card = findItem(top(), QStringLiteral("resultCard_%1").arg(index));
        QQuickItem *name = card ? findItem(card, QStringLiteral("cardName")) : nullptr;
        return name ? name->property("text").toString() : QStringLiteral("<no card %1>").arg(index);
    }
    // Latin letters, one key each.
    void typeText(const QString &text)
    {
        // toLatin1() gives 0 for a character outside Latin-1, so Chinese text has to be pasted or
        // sent as an input method event.
        for (QChar c : text)
            QTest::keyClick(m_window, c.toLatin1());
    }
    SearchPageState *stateOf(QQuickItem *page) { return page->property("search").value<SearchPageState *>(); }
    QString textAt(const QString &name) const
    {
        QQuickItem *item = findItem(top(), name);
        return item ? item->property("text").toString() : QStringLiteral("<missing %1>").arg(name);
    }

private slots:
    void initTestCase()
    {
        // Sends QStandardPaths to its test locations, so the run stays off the user's own files.
        // It has to come before anything looks up such a path.
        QStandardPaths::setTestModeEnabled(true);
        Api::setBaseAddress(m_server.baseAddress());
        m_server.setReply("config", FixtureServer::json(R"({"code":1,"data":{"app_name":"测试站"}})"));
        m_server.setReply("list", FixtureServer::json(
            R"({"code":1,"class":[{"type_id":1,"type_name":"电影","type_pid":0}]})"));
        // The same record, id 500, answers whichever card was opened, so a test must look at the
        // ids in the request to see which one it was.
        m_server.setReply("detail", FixtureServer::json(
            R"({"code":1,"list":[{"vod_id":500,"vod_name":"详情","vod_play_from":"a","vod_play_url":"1$u"}]})"));
        // Returning nullopt declines a request: this handler answers nothing but videolist
        // requests that carry a wd value.
        m_server.setHandler([this](const FixtureServer::Request &request) -> std::optional<FixtureServer::Reply> {
            if (request.value(QStringLiteral("ac")) != QLatin1String("videolist") || !request.has(QStringLiteral("wd")))
                return std::nullopt;
            const QString wd = request.value(QStringLiteral("wd"));
            // Waits before the reply is chosen, so failures and empty lists can be held back just
            // like normal results.
            m_gate.waitFor(wd);
            // Matching by prefix lets different queries share an outcome; further down, "none
            // here" and "none y" both find nothing.
            if (wd.startsWith(QLatin1String("fail")))
                return FixtureServer::Reply{500, "oops", "text/plain", 0, {}};
            if (wd == QLatin1String("not a list"))
                return FixtureServer::json(R"({"code":1,"list":{"vod_id":1}})");
            // Four records that are not objects and one whose fields have unexpected types.
            // badReplyKeepsResults expects five titles from them: four without a name and one
            // named "5".
            if (wd == QLatin1String("wrong types"))
                return FixtureServer::json(
                    R"({"code":1,"list":[1,"x",null,[],{"vod_id":{},"vod_name":5,"vod_pic":[],"vod_remarks":true}]})");
            if (wd == QLatin1String("not json"))
                return FixtureServer::json("closed");
            if (wd.startsWith(QLatin1String("none")))
                return FixtureServer::json(R"({"code":1,"list":[]})");
            if (wd == QLatin1String("flood"))
                return FixtureServer::json(titlesFor(wd, 10000));
            // Eight titles fill more than one row of cards, which the tests of the arrow keys
            // need; two are enough elsewhere.
            return FixtureServer::json(titlesFor(wd, wd.startsWith(QLatin1String("many")) ? 8 : 2));
        });
    }

    void init()
    {
        // Qt Test calls init before each data row as well, so rows do not see one another's
        // history or requests.
        m_prefs = std::make_unique<test::ScratchPreferences>();
        m_server.clearRequests();
        m_gate.releaseAll();
    }

    void cleanup()
    {
        // Opened first, so that a test that failed while holding a query leaves no handler waiting
        // out its 20 seconds. The screens are then closed while their preferences still exist.
        m_gate.releaseAll();
        if (m_window)
            closeAll();
        m_prefs.reset();
    }

    void cleanupTestCase()
    {
        m_gate.releaseAll();
        m_engine.reset();
    }

    // Each change of the text asks for page 1, newest first, with the text
    // percent-encoded so that the service receives it exactly as typed.
    void requestCarriesQuery_data()
    {
        QTest::addColumn<QString>("query");
        // The characters &, #, %, + and = have a meaning of their own in a URL; left unencoded
        // they would cut the query short or change it.
        QTest::newRow("chinese") << QStringLiteral("三体");
        QTest::newRow("ampersand") << QStringLiteral("tom & jerry");
        QTest::newRow("hash") << QStringLiteral("#1");
        QTest::newRow("percent") << QStringLiteral("100%");
        QTest::newRow("plus") << QStringLiteral("c++");
        // The %20 here is typed text: it must arrive as those three characters, not as a space.
        // The spaces at both ends must survive too.
        QTest::newRow("all of them") << QStringLiteral(" a&b=c#d%20e+f  ");
        // Spaces count as a query: they are neither trimmed nor treated like the empty text.
        QTest::newRow("spaces only") << QStringLiteral("  ");
        QTest::newRow("2,000 characters") << QString(2000, QLatin1Char('x'));
    }
    void requestCarriesQuery()
    {
        QFETCH(QString, query);
        auto state = openState();
        state->edit(query);
        QTRY_VERIFY(!state->isLoading());
        // One edit must send exactly one request. The keys are compared as an ordered list, so a
        // parameter that is added, dropped or moved fails the test.
        const auto requests = m_server.requests(QStringLiteral("videolist"));
        QCOMPARE(requests.size(), size_t(1));
        QCOMPARE(requests[0].keys(), (QStringList{"ac", "at", "t_rnd", "pg", "num", "pagesize", "by", "wd"}));
        QCOMPARE(requests[0].value(QStringLiteral("pg")), QStringLiteral("1"));
        QCOMPARE(requests[0].value(QStringLiteral("num")), QStringLiteral("25"));
        QCOMPARE(requests[0].value(QStringLiteral("by")), QStringLiteral("time"));
        QCOMPARE(requests[0].value(QStringLiteral("wd")), query);
        // value(0) gives an empty string when there are no results, so that case fails the
        // comparison instead of stopping the run.
        QCOMPARE(shownNames(*state).value(0), query + QStringLiteral(" 0"));
    }

    // Deleting the last character clears the results at once, without a request.
    void emptyTextShowsPrompt()
    {
        auto state = openState();
        // Checks the model's signals and row counts while the results are filled and cleared, and
        // reports a breach as a test failure.
        QAbstractItemModelTester tester(state->results());
        state->edit(QStringLiteral("x"));
        QTRY_COMPARE(state->results()->count(), 2);
        QCOMPARE(state->emptyText(), QString());
        state->edit(QString());
        // Compared without waiting, because the results have to be gone by the time edit()
        // returns.
        QCOMPARE(state->results()->count(), 0);
        QVERIFY(!state->isLoading());
        QCOMPARE(state->emptyText(), QStringLiteral("想看点什么呢？"));
        QCOMPARE(videolistQueries(), QStringList{"x"});
        // With a query in the field, an empty list has a different text from the prompt shown when
        // nothing is typed.
        state->edit(QStringLiteral("none"));
        QTRY_VERIFY(!state->isLoading());
        QCOMPARE(state->emptyText(), QStringLiteral("未找到相关视频"));
    }

    // The history through the screen's own actions, and what is stored.
    void history_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("action");
        // The argument is a text for the submit and type actions, a row number for "entry", and
        // not read for "clear".
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QStringList>("expected");
        // The queries the server must have received. Submitting stores a query without searching,
        // so the plain submit rows expect none.
        QTest::addColumn<QStringList>("searched");

        QStringList ten;
        for (int i = 0; i < 10; ++i)
            ten << QStringLiteral("q%1").arg(i);
        QTest::newRow("Enter adds to the top") << QStringList{"a", "b"} << "submit" << "c" << QStringList{"c", "a", "b"}
                                               << QStringList{};
        // The list is newest first. With q0 to q9 stored, "new" goes on top, mid(0, 9) keeps q0 to
        // q8, and q9 drops out.
        QTest::newRow("ten kept, the oldest dropped")
            << ten << "submit" << "new" << (QStringList{"new"} + ten.mid(0, 9)) << QStringList{};
        QTest::newRow("stored one moves to the top")
            << QStringList{"a", "b", "c"} << "submit" << "c" << QStringList{"c", "a", "b"} << QStringList{};
        QTest::newRow("empty not stored") << QStringList{"a"} << "submit" << "" << QStringList{"a"} << QStringList{};
        // Duplicates are found by exact text, so " a " does not replace "a".
        QTest::newRow("stored as typed, spaces kept")
            << QStringList{"a"} << "submit" << " a " << QStringList{" a ", "a"} << QStringList{};
        QTest::newRow("Enter stores a query that found nothing")
            << QStringList{} << "type and submit" << "none here" << QStringList{"none here"}
            << QStringList{"none here"};
        // Row 2 of a, b, c is "c": it is searched for but stays last, unlike a submitted query,
        // which moves to the top.
        QTest::newRow("entry searches without reordering")
            << QStringList{"a", "b", "c"} << "entry" << "2" << QStringList{"a", "b", "c"} << QStringList{"c"};
        QTest::newRow("a card stores the current text")
            << QStringList{"a"} << "type and open a card" << "many" << QStringList{"many", "a"}
            << QStringList{"many"};
        QTest::newRow("clear") << QStringList{"a", "b"} << "clear" << "" << QStringList{} << QStringList{};
    }
    void history()
    {
        QFETCH(QStringList, stored);
        QFETCH(QString, action);
        QFETCH(QString, argument);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, searched);
        storeHistory(stored);
        auto state = openState();
        QAbstractItemModelTester tester(state->history());
        QCOMPARE(shownHistory(*state), stored);

        if (action == QLatin1String("submit")) {
            state->submit(argument);
        } else if (action == QLatin1String("type and submit")) {
            state->edit(argument);
            QTRY_VERIFY(!state->isLoading());
            // Makes sure that the search has really found nothing before the query is submitted.
            QCOMPARE(state->emptyText(), QStringLiteral("未找到相关视频"));
            state->submit(state->searchText());
        } else if (action == QLatin1String("entry")) {
            state->useHistoryEntry(argument.toInt());
            QCOMPARE(state->searchText(), stored.value(argument.toInt()));
            QTRY_VERIFY(!state->isLoading());
        } else if (action == QLatin1String("type and open a card")) {
            state->edit(argument);
            QTRY_VERIFY(!state->isLoading());
            // 500 is the id of the first title in the reply. What counts here is that opening it
            // stores the text "many".
            state->openResult(QStringLiteral("500"));
        } else if (action == QLatin1String("clear")) {
            runTask(state->clearHistoryTask());
        }
        QCOMPARE(shownHistory(*state), expected);
        // The state shows the new list at once, but saving it takes a task of its own, so the
        // stored list is waited for.
        QTRY_COMPARE(storedHistory(), expected);
        QCOMPARE(videolistQueries(), searched);

        // What was stored is what the next opening shows, from the file.
        state.reset();
        // With the shared store still open, the list could come from memory, and a write that
        // missed the file would go unnoticed.
        store::PreferencesStore::closeShared();
        auto reopened = openState();
        QCOMPARE(shownHistory(*reopened), expected);
    }

    // A query saved before the stored history was read joins it.
    void saveBeforeLoad()
    {
        storeHistory({QStringLiteral("a"), QStringLiteral("b")});
        // Built directly because openState would read the history first. Submitting gives [b];
        // loading then adds [a, b] below it without a second b, which leaves [b, a].
        SearchPageState state;
        state.submit(QStringLiteral("b"));
        runTask(state.loadHistory());
        QCOMPARE(shownHistory(state), (QStringList{"b", "a"}));
        QTRY_COMPARE(storedHistory(), (QStringList{"b", "a"}));
    }

    // Overlapping searches: only the newest query's reply is shown, and the
    // spinner stays until it has come, whichever reply arrives first.
    void overlapping_data()
    {
        QTest::addColumn<bool>("newestFirst");
        QTest::newRow("the newest reply first, the older one late") << true;
        QTest::newRow("the older reply first, the newest one later") << false;
    }
    void overlapping()
    {
        QFETCH(bool, newestFirst);
        m_finishedReplies = 0;
        auto state = openState();
        // Both are held before the first edit, so neither reply can finish before countReplies has
        // connected.
        m_gate.hold(QStringLiteral("older"));
        m_gate.hold(QStringLiteral("newer"));
        state->edit(QStringLiteral("older"));
        state->edit(QStringLiteral("newer"));
        // By now both requests have reached the server, so the network manager that countReplies
        // looks for exists.
        QTRY_COMPARE(m_server.requests(QStringLiteral("videolist")).size(), size_t(2));
        countReplies();
        QVERIFY(state->isLoading());

        const QString first = newestFirst ? QStringLiteral("newer") : QStringLiteral("older");
        const QString second = newestFirst ? QStringLiteral("older") : QStringLiteral("newer");
        m_gate.release(first);
        QVERIFY(repliesDealtWith(1));
        if (newestFirst) {
            // The newest reply ends the spinner even though the older one is still outstanding.
            QVERIFY(!state->isLoading());
            QCOMPARE(shownNames(*state), (QStringList{"newer 0", "newer 1"}));
        } else {
            // The older reply has been dealt with but must change nothing: the spinner goes on and
            // the list stays empty.
            QVERIFY(state->isLoading());
            QCOMPARE(shownNames(*state), QStringList());
        }
        m_gate.release(second);
        QVERIFY(repliesDealtWith(2));
        QVERIFY(!state->isLoading());
        // In the first row this shows that a late, older reply does not replace the newer results.
        QCOMPARE(shownNames(*state), (QStringList{"newer 0", "newer 1"}));
    }

    // A reply that brings nothing usable keeps the results on screen, ends
    // the spinner and says why on the console.
    void badReplyKeepsResults_data()
    {
        QTest::addColumn<QString>("query");
        // The start of the expected console line, whose remainder may vary; empty means that the
        // console is not checked.
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("names");
        const QStringList earlier{"ok 0", "ok 1"};
        QTest::newRow("server error") << "fail" << "Network Error (videolist): " << earlier;
        QTest::newRow("not JSON") << "not json" << "JSON Decode Error: " << earlier;
        QTest::newRow("list not an array") << "not a list" << "Search Error: " << earlier;
        QTest::newRow("records of wrong types") << "wrong types" << "" << QStringList{"", "", "", "", "5"};
        QStringList firstPage;
        // 25 is the page size sent as num, so titles 0 to 24 of the 10,000 are kept.
        for (int i = 0; i < 25; ++i)
            firstPage << QStringLiteral("flood %1").arg(i);
        QTest::newRow("10,000 titles for a page of 25")
            << "flood" << "Search: Reply held 10000 titles, 25 asked for; the rest are dropped" << firstPage;
        // Each of these characters takes three UTF-8 bytes, nine characters once percent-encoded,
        // so the query grows to 18,000 characters. The 2,000 Latin letters in requestCarriesQuery
        // stay at 2,000 and are answered.
        QTest::newRow("2,000 Chinese characters") << QString(2000, QChar(0x6D4B)) << "Network Error (videolist): "
                                                  << earlier;
    }
    void badReplyKeepsResults()
    {
        QFETCH(QString, query);
        QFETCH(QString, line);
        QFETCH(QStringList, names);
        auto state = openState();
        state->edit(QStringLiteral("ok"));
        QTRY_VERIFY(!state->isLoading());
        // Created after the "ok" search, so it holds the lines of the tested reply and not those
        // of the search before it.
        ConsoleCapture console;
        state->edit(query);
        // Loading has to start inside edit(); otherwise the wait on the next line could pass
        // before the reply has come.
        QVERIFY(state->isLoading());
        QTRY_VERIFY(!state->isLoading());
        QCOMPARE(shownNames(*state), names);
        if (!line.isEmpty())
            QVERIFY2(!console.linesStartingWith(line).isEmpty(), qPrintable(console.lines().join(QLatin1Char('\n'))));
        QCOMPARE(state->searchText(), query);
    }

    // ---- The screen in the program's window.
    void openWindow()
    {
        // From here on m_window is set, so cleanup also closes the screens that a test leaves
        // open.
        QVERIFY(test::openProgramWindow(m_engine, m_window, m_screens));
    }

    // Text reaches the search by typing, by pasting and from an input method.
    void textEntry_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("text");
        QTest::newRow("typed") << "type" << "abc";
        QTest::newRow("pasted Chinese") << "paste" << "三体 第二部";
        QTest::newRow("input method") << "input method" << "流浪地球";
    }
    void textEntry()
    {
        QFETCH(QString, how);
        QFETCH(QString, text);
        QQuickItem *page = openSearchScreen();
        QVERIFY(page);
        QCOMPARE(visibleTexts(findItem(page, QStringLiteral("resultsArea"))), QStringList{"想看点什么呢？"});
        QVERIFY(shown(findItem(page, QStringLiteral("searchHint"))));
        QQuickItem *field = findItem(page, QStringLiteral("searchField"));
        if (how == QLatin1String("type")) {
            typeText(text);
        } else if (how == QLatin1String("paste")) {
            QGuiApplication::clipboard()->setText(text);
            press(Qt::Key_V, Qt::ControlModifier);
        } else {
            // The first two characters are shown as uncommitted text. The commit event replaces
            // them with the whole text, so the field ends with 流浪地球 and the start is not doubled.
            QInputMethodEvent preedit(text.left(2), {});
            QCoreApplication::sendEvent(field, &preedit);
            QInputMethodEvent commit;
            commit.setCommitString(text);
            QCoreApplication::sendEvent(field, &commit);
        }
        QTRY_COMPARE(stateOf(page)->searchText(), text);
        QTRY_VERIFY(!stateOf(page)->isLoading());
        // Checked with contains, since typing "abc" may also search for "a" and "ab" on the way.
        QVERIFY(videolistQueries().contains(text));
        QCOMPARE(cardName(0), text + QStringLiteral(" 0"));
        QVERIFY(shown(findItem(page, QStringLiteral("resultCard_1"))));
        QVERIFY(!shown(findItem(page, QStringLiteral("searchHint"))));

        // The caret moves inside the field; Backspace deletes there.
        const int end = field->property("cursorPosition").toInt();
        // The caret stands at the end, so Left has room to move. One Right brings it back; a
        // second would leave the field for the results, as keys() shows.
        press(Qt::Key_Left);
        QCOMPARE(field->property("cursorPosition").toInt(), end - 1);
        press(Qt::Key_Right);
        QCOMPARE(field->property("cursorPosition").toInt(), end);
        press(Qt::Key_Backspace);
        // Backspace must not act as a Back key here: the focus stays in the field, and depth 2
        // means that the search screen is still open.
        QCOMPARE(focusedName(), QStringLiteral("searchField"));
        QCOMPARE(depth(), 2);
        QTRY_COMPARE(stateOf(page)->searchText(), text.chopped(1));
        QTRY_COMPARE(cardName(0), text.chopped(1) + QStringLiteral(" 0"));
        QVERIFY(videolistQueries().contains(text.chopped(1)));
    }

    // Down leaves the field for the history, else for the results; Up from
    // the first row comes back; Escape closes the screen.
    void keys_data()
    {
        QTest::addColumn<QStringList>("stored");
        // The item that Down reaches from the field; Up from it has to lead back to the field.
        QTest::addColumn<QString>("below");
        QTest::newRow("history below the field") << QStringList{"many 甲", "乙"} << "historyEntry_0";
        QTest::newRow("no history: the results") << QStringList{} << "resultCard_0";
    }
    void keys()
    {
        QFETCH(QStringList, stored);
        QFETCH(QString, below);
        storeHistory(stored);
        QQuickItem *page = openSearchScreen();
        QVERIFY(page);
        QTRY_COMPARE(shown(findItem(page, QStringLiteral("historySection"))), !stored.isEmpty());
        typeText(QStringLiteral("many"));
        // Card 7 is the last of the eight, so the whole reply is on screen before the arrow keys
        // are tried.
        QTRY_VERIFY(shown(findItem(page, QStringLiteral("resultCard_7"))));
        press(Qt::Key_Down);
        QCOMPARE(focusedName(), below);
        press(Qt::Key_Up);
        QCOMPARE(focusedName(), QStringLiteral("searchField"));
        // Right at the end of the text goes to the results.
        press(Qt::Key_Right);
        QCOMPARE(focusedName(), QStringLiteral("resultCard_0"));
        press(Qt::Key_Right);
        // There are three cards to a row: Right goes from 0 to 1, Down from 1 to 4, Up back to 1,
        // and Up from that first row to the field.
        press(Qt::Key_Down);
        QCOMPARE(focusedName(), QStringLiteral("resultCard_4"));
        press(Qt::Key_Up);
        QCOMPARE(focusedName(), QStringLiteral("resultCard_1"));
        press(Qt::Key_Up);
        QCOMPARE(focusedName(), QStringLiteral("searchField"));
        press(Qt::Key_Escape);
        QTRY_COMPARE(depth(), 1);
    }

    // With no history and no results nothing lies below or beside the
    // field: Down and Right leave the focus there, and typing goes on.
    void nothingBelowTheEmptyField()
    {
        QQuickItem *page = openSearchScreen();
        QVERIFY(page);
        // The caret in an empty field is already at the end, so Right would leave at once if there
        // were anything to go to.
        for (Qt::Key key : {Qt::Key_Down, Qt::Key_Right})
            press(key);
        QCOMPARE(focusedName(), QStringLiteral("searchField"));
        typeText(QStringLiteral("ab"));
        QCOMPARE(textAt(QStringLiteral("searchField")), QStringLiteral("ab"));
        QCOMPARE(depth(), 2);
    }

    // A card opens the details and stores the text; Back shows the screen
    // as it was, with the focus on that card.
    void cardOpensDetailsAndBack()
    {
        storeHistory({QStringLiteral("old")});
        QQuickItem *page = openSearchScreen();
        QVERIFY(page);
        typeText(QStringLiteral("many"));
        QTRY_VERIFY(shown(findItem(page, QStringLiteral("resultCard_5"))));
        // Puts the focus straight on a card in the second row, so the check after coming back
        // cannot pass merely because the first card got the focus.
        FocusNavigator::instance()->focusTile(findItem(page, QStringLiteral("resultCard_5")));
        QCOMPARE(focusedName(), QStringLiteral("resultCard_5"));
        press(Qt::Key_Return);
        QTRY_VERIFY(top() && top()->objectName() == QLatin1String("detailPage") && settled());
        // Card 5 has id 500 + 5. The last detail request is read, as it belongs to the page just
        // opened.
        QCOMPARE(m_server.requests(QStringLiteral("detail")).back().value(QStringLiteral("ids")), QStringLiteral("505"));
        QTRY_COMPARE(storedHistory(), (QStringList{"many", "old"}));
        press(Qt::Key_Escape);
        // Compares pointers: Back has to show the same page object, not a new page with the same
        // text.
        QTRY_VERIFY(top() == page && settled());
        QCOMPARE(focusedName(), QStringLiteral("resultCard_5"));
        QCOMPARE(stateOf(page)->searchText(), QStringLiteral("many"));
        QCOMPARE(findItem(page, QStringLiteral("searchField"))->property("text").toString(), QStringLiteral("many"));
        // The open screen's own history must show the new entry too, not just the stored list.
        QCOMPARE(findItem(findItem(page, QStringLiteral("historyEntry_0")), QStringLiteral("historyQuery"))
                     ->property("text").toString(),
                 QStringLiteral("many"));
    }

    // A history entry searches for its query; 清除 hides the section, gives
    // the focus to the field, and a reopened screen shows no history.
    void historyEntryAndClear()
    {
        storeHistory({QStringLiteral("many x"), QStringLiteral("none y")});
        QQuickItem *page = openSearchScreen();
        QVERIFY(page);
        QTRY_VERIFY(shown(findItem(page, QStringLiteral("historyEntry_1"))));
        // The first Down goes from the field to entry 0, the second to entry 1.
        press(Qt::Key_Down);
        press(Qt::Key_Down);
        QCOMPARE(focusedName(), QStringLiteral("historyEntry_1"));
        press(Qt::Key_Return);
        QTRY_COMPARE(textAt(QStringLiteral("searchEmptyText")), QStringLiteral("未找到相关视频"));
        QCOMPARE(findItem(page, QStringLiteral("searchField"))->property("text").toString(), QStringLiteral("none y"));
        // The entry is searched for as a whole, with one request rather than one per letter, and
        // the stored order stays as it was.
        QCOMPARE(videolistQueries(), QStringList{"none y"});
        QCOMPARE(storedHistory(), (QStringList{"many x", "none y"}));

        FocusNavigator::instance()->focusTile(findItem(page, QStringLiteral("clearHistory")));
        press(Qt::Key_Return);
        QTRY_VERIFY(!shown(findItem(page, QStringLiteral("historySection"))));
        // The button that had the focus is hidden with its section, so the focus has to move to an
        // item that is still shown.
        QCOMPARE(focusedName(), QStringLiteral("searchField"));
        QTRY_COMPARE(storedHistory(), QStringList());
        // Closes the screen first, so that the next check looks at a newly opened page that has
        // read the cleared history.
        closeAll();
        page = openSearchScreen();
        QVERIFY(page);
        QVERIFY(!shown(findItem(page, QStringLiteral("historySection"))));
    }
};

// Creates the application object that the helpers search for managers and pools, then runs the
// slots. The moc file has to be included because the Q_OBJECT class is defined in a source file,
// not a header.
QTEST_MAIN(TestSearchPage)
#include "tst_search_page.moc"
