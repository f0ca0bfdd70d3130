#pragma once

#include "core/json.h"
#include "core/load_guard.h"

#include <QCoroTask>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>
#include <QThread>

#include <functional>
#include <optional>

namespace orvanta {

// The home section's content: a featured title, then the row "正在热播" and
// one row "最新<name>" per category of the menu, asked for one request
// after another.
class HomeFeed
{
public:
    struct Row
    {
        QString heading;
        json::array videos;
    };

    // Where a featured candidate came from: the featured request, or the
    // first title of "正在热播" (which only stands in when there is none).
    enum class Pick { Featured, FirstHot };
    using FeaturedSink = std::function<void(const json::object &title, Pick pick)>;

    // Runs the requests. featured is called as soon as a candidate is in,
    // while the ticket is current. The rows come back in order, a repeated
    // heading replacing the earlier row's titles in its place; a row without
    // titles is left out. Nothing comes back once the ticket has gone stale
    // (and no further request is made). A reply whose "list" is neither
    // absent nor a list throws std::runtime_error. A failed request for the
    // featured title or "正在热播" throws ApiRequestFailed; a failed category
    // row is left out, unless every one failed.
    //
    // menu: the sidebar's entries; each of the first kMaxCategoryRows whose
    // "type_id" is an integer of at least 1 gets a row, headed with its
    // "type_name" (decoded for display). Rows are asked one after another
    // and shown together, so a catalogue of thousands of sections would keep
    // the home section connecting for minutes; the rest are reported with
    // the console line "Home Page: <n> categories, rows for the first 20
    // only" and stay reachable from the sidebar. Each row keeps at most the
    // 12 titles asked for. A category that answers no titles while it has
    // sub-categories in categories gets the newest 12 of their union
    // (CategoryUnion).
    static constexpr int kMaxCategoryRows = 20;
    static constexpr int kRowTitles = 12;

    static QCoro::Task<std::optional<QList<Row>>> load(LoadGuard::Ticket ticket, QList<json::object> menu,
                                                       json::array categories, FeaturedSink featured);
};

// Runs HomeFeed::load on a thread of its own, with its own connections, so
// that each next request leaves as soon as the reply before it is decoded,
// whatever the UI thread is busy with (the first frame, building a row).
// One per browse screen; destroying it stops what is under way and waits
// for the thread.
class HomeFeedThread
{
public:
    HomeFeedThread();
    ~HomeFeedThread();
    HomeFeedThread(const HomeFeedThread &) = delete;
    HomeFeedThread &operator=(const HomeFeedThread &) = delete;

    using Rows = std::optional<QList<HomeFeed::Row>>;

    // HomeFeed::load there; featured is called on the calling thread, from
    // its event loop, while the ticket is current. What load throws is
    // thrown here.
    QCoro::Task<Rows> load(LoadGuard::Ticket ticket, QList<json::object> menu, json::array categories,
                           HomeFeed::FeaturedSink featured);

    // The start-up's two requests (site configuration and categories, which
    // leave together), then at once the home section's feed for the menu
    // menuFor makes of the categories, when there are any and it has more
    // than the home entry.
    // Each result is handed over as it comes; rows is empty when the ticket
    // went stale or there was no menu.
    struct StartUp
    {
        QFuture<json::object> config;
        QFuture<json::array> categories;
        QFuture<Rows> rows;
    };
    using MenuFor = QList<json::object> (*)(const json::array &categories);
    StartUp startUp(LoadGuard::Ticket ticket, MenuFor menuFor, HomeFeed::FeaturedSink featured);

    // Hands over at once the featured titles the feed has sent but this
    // thread has not taken yet. Rows that had come by the time they were
    // awaited arrive without an event, ahead of those picks; calling this
    // first keeps the order they were sent in.
    void takeSentFeatured();

private:
    // featured, called back on the owner's thread.
    HomeFeed::FeaturedSink toHere(LoadGuard::Ticket ticket, HomeFeed::FeaturedSink featured);

    QThread m_thread;
    QObject *m_worker = nullptr; // lives on m_thread
    QObject m_here;              // lives on the owner's thread
};

} // namespace orvanta
