/*
 * Builds the home section from a chain of catalogue requests and runs that chain on a separate
 * thread. HomeFeed::load asks for the featured title, the hot titles and then the category rows,
 * testing the ticket after it resumes so that a stale load stops early. HomeFeedThread posts this
 * work to its worker object; results and exceptions travel back through promises, while featured
 * picks are posted as calls to an object on the owner's thread. The thread's network manager is
 * set up before any load can run, because its setup call is queued first.
 */
#include "home_feed.h"

#include "catalogue/api.h"
#include "catalogue/display_text.h"
#include "catalogue/fields.h"
#include "category_pager.h"
#include "core/console.h"

#include <QCoroFuture>
#include <QCoreApplication>
#include <QFuture>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPromise>

#include <memory>
#include <stdexcept>
#include <utility>

namespace orvanta {

namespace {

// An absent or null "list" gives nullptr, while an empty list gives a valid pointer; the category
// loop relies on that difference. The pointer refers into reply, so it must not be used after
// reply is assigned again.
const json::array *listOf(const json::object &reply)
{
    const json::value *list = member(reply, "list");
    if (!list || list->is_null())
        return nullptr;
    if (!list->is_array())
        throw std::runtime_error("\"list\" is not a list");
    return &list->get_array();
}

// The reply's body; a failed request fails the whole section.
json::object bodyOf(ApiReply reply, int asked)
{
    // Throwing here ends the whole load, so the category loop tests failed itself before it calls
    // this.
    if (reply.failed)
        throw ApiRequestFailed("the catalogue did not answer");
    if (reply.listReceived > size_t(asked))
        CategoryPager::reportSurplus(reply.listReceived, asked);
    return std::move(reply.body);
}

// A linear search is enough for the few rows there are. Two categories with the same name share
// one row, which keeps the first one's position and shows the later one's titles.
void addRow(QList<HomeFeed::Row> &rows, const QString &heading, const json::array &videos)
{
    for (HomeFeed::Row &row : rows) {
        if (row.heading == heading) {
            row.videos = videos;
            return;
        }
    }
    rows.append({heading, videos});
}

} // namespace

QCoro::Task<std::optional<QList<HomeFeed::Row>>>
HomeFeed::load(LoadGuard::Ticket ticket, QList<json::object> menu, json::array categories,
               FeaturedSink featured)
{
    VideoListQuery featuredQuery;
    featuredQuery.level = 9;
    featuredQuery.num = 1;
    // The task is kept in a variable, apart from its co_await, so that later steps can start a
    // request, do other work and only then wait for it.
    QCoro::Task<ApiReply> next = Api::requestVideoList(featuredQuery);
    ApiReply answer = co_await next;
    json::object reply = bodyOf(std::move(answer), featuredQuery.num);
    if (!ticket)
        co_return std::nullopt;
    // The title is copied out because reply is overwritten by the next answer before the rows are
    // finished.
    std::optional<json::object> pick;
    if (const json::array *list = listOf(reply); list && !list->empty() && list->front().is_object())
        pick = list->front().get_object();

    // Each request leaves before the screen is given the reply before it,
    // so that building the featured block does not hold the next one back.
    QList<Row> rows;
    VideoListQuery hotQuery;
    hotQuery.num = kRowTitles;
    next = Api::requestVideoList(hotQuery);
    // The exchange empties pick, so the FirstHot call further down happens only if the hot list
    // supplies a title of its own. Without it, an empty hot list would send the featured title a
    // second time.
    if (pick)
        featured(*std::exchange(pick, std::nullopt), Pick::Featured);
    answer = co_await next;
    reply = bodyOf(std::move(answer), hotQuery.num);
    if (!ticket)
        co_return std::nullopt;
    if (const json::array *list = listOf(reply); list && !list->empty()) {
        addRow(rows, QStringLiteral("正在热播"), *list);
        if (list->front().is_object())
            pick = list->front().get_object();
    }

    // The pointers refer to entries of menu, which this coroutine holds by value and leaves
    // unchanged from here on, so they stay valid across the waits.
    QList<std::pair<QString, const json::object *>> wanted;
    for (const json::object &entry : menu) {
        bool ok = false;
        const qint64 id = textOf(entry, fields::typeId).toLongLong(&ok);
        // Entries without a positive id, such as the sidebar's home and search entries with ids 0
        // and -2, get no row.
        if (ok && id >= 1)
            wanted.append({QString::number(id), &entry});
    }
    if (wanted.size() > kMaxCategoryRows) {
        console::line(QStringLiteral("Home Page: %1 categories, rows for the first %2 only")
                          .arg(wanted.size())
                          .arg(kMaxCategoryRows));
        wanted.resize(kMaxCategoryRows);
    }
    const auto rowQueryFor = [](const QString &id) {
        VideoListQuery query;
        query.typeId = id;
        query.num = kRowTitles;
        return query;
    };
    // The first row's request leaves before the FirstHot call, which is why the loop below starts
    // requests only from its second round.
    if (!wanted.isEmpty())
        next = Api::requestVideoList(rowQueryFor(wanted.front().first));
    if (pick)
        featured(*pick, Pick::FirstHot);
    // One category that cannot be read costs its row, not the section; the
    // section fails only when every row failed too.
    qsizetype failedRows = 0;
    for (qsizetype i = 0; i < wanted.size(); ++i) {
        const json::object &entry = *wanted[i].second;
        const VideoListQuery rowQuery = rowQueryFor(wanted[i].first);
        if (i > 0)
            next = Api::requestVideoList(rowQuery);
        answer = co_await next;
        if (!ticket)
            co_return std::nullopt;
        if (answer.failed) {
            ++failedRows;
            continue;
        }
        reply = bodyOf(std::move(answer), rowQuery.num);
        const QString heading = QStringLiteral("最新") + displayText(entry, fields::typeName);
        const json::array *list = listOf(reply);
        if (list && !list->empty()) {
            addRow(rows, heading, *list);
            continue;
        }
        // Only a list that is present and empty leads to the union; a reply without a list simply
        // leaves the row out.
        if (!list)
            continue;
        const std::shared_ptr<CategoryUnion> united =
            CategoryUnion::standingFor(categories, *rowQuery.typeId, rowQuery);
        if (!united)
            continue;
        // The union may need several requests, so it is given the ticket to test before each one.
        // The captured copy keeps the test usable while the task runs.
        QCoro::Task<std::optional<CategoryPager::Page>> reading =
            CategoryUnion::page(united, 1, [ticket] { return bool(ticket); });
        std::optional<CategoryPager::Page> newest;
        try {
            newest = co_await reading;
        } catch (const ApiRequestFailed &) {
            // A union that cannot be read costs its row too.
            ++failedRows;
        }
        // A stopped union also comes back empty, so the ticket is tested here to tell a stale load
        // from a category without titles.
        if (!ticket)
            co_return std::nullopt;
        if (newest && !newest->videos.empty())
            addRow(rows, heading, newest->videos);
    }
    // With three categories, two failures still return the remaining rows, while three throw, even
    // if the hot row was read. The first test keeps an empty menu, where both counts are 0, from
    // counting as a failure.
    if (failedRows > 0 && failedRows == wanted.size())
        throw ApiRequestFailed("the catalogue did not answer");
    co_return rows;
}

namespace {

using Rows = HomeFeedThread::Rows;

// On the feed's thread: the feed, its outcome handed to the promise.
QCoro::Task<> loadInto(std::shared_ptr<QPromise<Rows>> promise, LoadGuard::Ticket ticket, QList<json::object> menu,
                       json::array categories, HomeFeed::FeaturedSink featured)
{
    // This coroutine's task is not awaited when it is posted from load, so an exception must be
    // stored in the promise to reach the caller. The finish call is placed after both branches, as
    // the waiting side needs it either way.
    try {
        QCoro::Task<Rows> loading = HomeFeed::load(std::move(ticket), std::move(menu), std::move(categories),
                                                   std::move(featured));
        Rows rows = co_await loading;
        promise->addResult(std::move(rows));
    } catch (...) {
        promise->setException(std::current_exception());
    }
    promise->finish();
}

// On the feed's thread: the start-up's requests, then the feed.
QCoro::Task<> startUpInto(std::shared_ptr<QPromise<json::object>> config,
                          std::shared_ptr<QPromise<json::array>> categories, std::shared_ptr<QPromise<Rows>> rows,
                          LoadGuard::Ticket ticket, HomeFeedThread::MenuFor menuFor, HomeFeed::FeaturedSink featured)
{
    // Both requests are started before either is awaited, so they overlap. The categories are
    // awaited first because the menu, and with it the feed, depends on them.
    QCoro::Task<json::object> configLoad = Api::getConfig();
    QCoro::Task<json::array> categoriesLoad = Api::getCategories();
    std::optional<json::array> classes;
    try {
        classes = co_await categoriesLoad;
    } catch (...) {
        categories->setException(std::current_exception());
    }
    if (classes)
        categories->addResult(*classes);
    categories->finish();
    try {
        json::object body = co_await configLoad;
        config->addResult(std::move(body));
    } catch (...) {
        config->setException(std::current_exception());
    }
    config->finish();

    // No categories leave the menu as it was, and the start-up fails there.
    QList<json::object> menu = classes && !classes->empty() ? menuFor(*classes) : QList<json::object>();
    // A menu of two or more entries also implies that classes holds a value, because menuFor is
    // called only then; the move out of *classes below depends on it. The promise is still given
    // an empty result, so its reader does not wait forever.
    if (!ticket || menu.size() < 2) {
        rows->addResult(Rows());
        rows->finish();
        co_return;
    }
    QCoro::Task<> feeding = loadInto(rows, std::move(ticket), std::move(menu), std::move(*classes),
                                     std::move(featured));
    co_await feeding;
}

} // namespace

HomeFeedThread::HomeFeedThread()
{
    m_thread.setObjectName(QStringLiteral("home feed"));
    // The worker has no parent, because Qt cannot move an object with a parent to another thread.
    // It is deleted through the finished signal instead.
    m_worker = new QObject;
    m_worker->moveToThread(&m_thread);
    QObject::connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.start();
    // The thread's own connections, made and kept there.
    QObject *worker = m_worker;
    // Being queued to the worker, this runs on the new thread, where the manager must be created
    // to be used there. The worker owns it as its parent.
    QMetaObject::invokeMethod(m_worker, [worker] {
        auto *network = new QNetworkAccessManager(worker);
        network->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
        Api::setThreadNetwork(network);
    });
}

HomeFeedThread::~HomeFeedThread()
{
    // A feed waiting on a reply ends now (its ticket has gone stale with
    // the screen), so that nothing is left suspended when the thread stops.
    QObject *worker = m_worker;
    // The call blocks until the replies are aborted, so it must come before quit, while the event
    // loop still runs, and the destructor must not run on the feed's own thread. The replies are
    // found because the search includes children of the network manager.
    QMetaObject::invokeMethod(
        m_worker,
        [worker] {
            for (QNetworkReply *reply : worker->findChildren<QNetworkReply *>())
                reply->abort();
            Api::setThreadNetwork(nullptr);
        },
        Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

QCoro::Task<std::optional<QList<HomeFeed::Row>>>
HomeFeedThread::load(LoadGuard::Ticket ticket, QList<json::object> menu, json::array categories,
                     HomeFeed::FeaturedSink featured)
{
    // The promise is shared between this coroutine and the posted call, so it lives until the
    // slower of the two is done with it.
    auto promise = std::make_shared<QPromise<Rows>>();
    QFuture<Rows> future = promise->future();
    promise->start();
    HomeFeed::FeaturedSink aside = toHere(ticket, std::move(featured));
    QMetaObject::invokeMethod(m_worker, [promise, ticket, menu = std::move(menu), categories = std::move(categories),
                                         aside = std::move(aside)]() mutable {
        loadInto(promise, ticket, std::move(menu), std::move(categories), std::move(aside));
    });
    // Waiting on the future rethrows here what loadInto stored in the promise.
    Rows rows = co_await future;
    co_return rows;
}

void HomeFeedThread::takeSentFeatured()
{
    // Only calls posted to m_here are delivered, so other pending events of the thread are left
    // for its event loop.
    QCoreApplication::sendPostedEvents(&m_here, QEvent::MetaCall);
}

HomeFeed::FeaturedSink HomeFeedThread::toHere(LoadGuard::Ticket ticket, HomeFeed::FeaturedSink featured)
{
    // A call that arrives after this object has gone is dropped with it.
    QObject *here = &m_here;
    return [here, ticket, featured](const json::object &title, HomeFeed::Pick pick) {
        QMetaObject::invokeMethod(here, [ticket, featured, title, pick] {
            // The ticket is tested on arrival, not on sending, since it may go stale while the
            // call waits in the queue.
            if (ticket)
                featured(title, pick);
        });
    };
}

HomeFeedThread::StartUp HomeFeedThread::startUp(LoadGuard::Ticket ticket, MenuFor menuFor,
                                                HomeFeed::FeaturedSink featured)
{
    auto config = std::make_shared<QPromise<json::object>>();
    auto categories = std::make_shared<QPromise<json::array>>();
    auto rows = std::make_shared<QPromise<Rows>>();
    // The futures are taken before the work is posted, and the function returns without waiting.
    // menuFor later runs on the feed's thread, so it must not touch objects of the calling thread.
    StartUp futures{config->future(), categories->future(), rows->future()};
    config->start();
    categories->start();
    rows->start();
    HomeFeed::FeaturedSink aside = toHere(ticket, std::move(featured));
    QMetaObject::invokeMethod(m_worker, [config, categories, rows, ticket, menuFor, aside = std::move(aside)]() mutable {
        startUpInto(config, categories, rows, ticket, menuFor, std::move(aside));
    });
    return futures;
}

} // namespace orvanta
