/*
 * Sends catalogue queries over HTTP and turns the replies into JSON objects, as coroutines. The
 * calls for titles, details, categories and settings all pass through request to requestAt, which
 * builds the address, times the transfer and collects the body on the calling thread. A thread of
 * the decoders pool then runs decode, and the coroutine resumes with an ApiReply that the plain
 * calls reduce to its body. The base addresses are shared between threads, so they are read and
 * written under baseLock. Time limits and the size limit are read as a request starts, so a change
 * affects later requests.
 */
#include "api.h"

#include "core/console.h"

#include <QMutex>
#include <QCoreApplication>
#include <QCoroFuture>
#include <QCoroNetworkReply>
#include <QtConcurrent/QtConcurrentRun>
#include <QThread>
#include <QThreadPool>
#include <QDateTime>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <algorithm>

#ifndef ORVANTA_DEFAULT_API_BASE
#define ORVANTA_DEFAULT_API_BASE "https://catalogue.example.com"
#endif

namespace orvanta {

namespace {

// A longer chain ends the reply with an error, which requestAt reports like a lost connection.
constexpr int kMaxRedirects = 5;

// The addresses are read by the home feed's thread too, and may change
// while it runs (a new address saved, a test's server).
QMutex &baseLock()
{
    // QMutex is not recursive: code that holds this lock must not call baseOrigin or baseAddress,
    // which take it again and would wait for ever. That is why both go through originLocked.
    static QMutex lock;
    return lock;
}

QString &overrideBase()
{
    static QString base;
    return base;
}

QString &storedBase()
{
    static QString base;
    return base;
}

// Starts with a slash and ends without one: endpointFor appends it to a base stripped of trailing
// slashes, and normaliseBaseAddress looks for it after stripping them.
constexpr auto kEndpointPath = "/api.php/provide/vod";

// Milliseconds for making a connection; a redirect starts the span afresh.
int &connectTimeout()
{
    static int ms = 10000;
    return ms;
}

// The longest silence in milliseconds once the request has gone out; arriving data starts it
// again.
int &stallTimeout()
{
    static int ms = 15000;
    return ms;
}

// Milliseconds from when the request first goes out to the end of the reply. Redirects do not
// restart it: one that comes after 12 s leaves 18 s of the default 30.
int &totalTimeout()
{
    static int ms = 30000;
    return ms;
}

// The largest page of titles with long synopses is well under a megabyte; a
// reply beyond this is a broken or hostile server, not a catalogue.
qint64 &replyLimit()
{
    static qint64 bytes = 32 * 1024 * 1024;
    return bytes;
}

// Replaces the value where the key already stands, so the order is kept and a key is not sent
// twice; a new key goes to the end.
void put(Query &query, const QString &key, const QString &value)
{
    for (auto &entry : query) {
        if (entry.first == key) {
            entry.second = value;
            return;
        }
    }
    query.append({key, value});
}

} // namespace

namespace {

// Under baseLock.
Api::BaseOrigin originLocked()
{
    if (!overrideBase().isEmpty())
        return Api::BaseOrigin::Test;
    // A variable that holds only blanks counts as unset, and the choice falls through to the
    // stored address.
    if (!qEnvironmentVariable("ORVANTA_API_BASE").trimmed().isEmpty())
        return Api::BaseOrigin::Environment;
    return storedBase().isEmpty() ? Api::BaseOrigin::BuiltIn : Api::BaseOrigin::Stored;
}

} // namespace

Api::BaseOrigin Api::baseOrigin()
{
    const QMutexLocker locker(&baseLock());
    return originLocked();
}

QString Api::baseAddress()
{
    const QMutexLocker locker(&baseLock());
    switch (originLocked()) {
    case BaseOrigin::Test:
        return overrideBase();
    case BaseOrigin::Environment:
        return qEnvironmentVariable("ORVANTA_API_BASE").trimmed();
    case BaseOrigin::Stored:
        return storedBase();
    case BaseOrigin::BuiltIn:
        break;
    }
    return QStringLiteral(ORVANTA_DEFAULT_API_BASE);
}

void Api::setBaseAddress(const QString &base)
{
    const QMutexLocker locker(&baseLock());
    overrideBase() = base;
}

void Api::setStoredBaseAddress(const QString &base)
{
    const QMutexLocker locker(&baseLock());
    storedBase() = base;
}

std::optional<QString> Api::normaliseBaseAddress(const QString &text)
{
    QString base = text.trimmed();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    if (base.endsWith(QLatin1String(kEndpointPath), Qt::CaseInsensitive))
        base.chop(int(qstrlen(kEndpointPath)));
    // Taking the path off can bare more slashes: a typed "host/shop//api.php/provide/vod/" loses
    // its last slash, then the path, which leaves "host/shop/", and ends as "host/shop".
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    const QUrl url(base, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        url.host().isEmpty() || url.hasQuery() || url.hasFragment() || !url.userInfo().isEmpty())
        return std::nullopt;
    return base;
}

void Api::setConnectTimeoutMs(int ms)
{
    connectTimeout() = ms;
}

int Api::connectTimeoutMs()
{
    return connectTimeout();
}

void Api::setTransferTimeoutsMs(int stallMs, int totalMs)
{
    stallTimeout() = stallMs;
    totalTimeout() = totalMs;
}

void Api::setReplyLimitBytes(qint64 bytes)
{
    replyLimit() = bytes;
}

qint64 Api::replyLimitBytes()
{
    return replyLimit();
}

QUrl Api::endpoint()
{
    return endpointFor(baseAddress());
}

QUrl Api::endpointFor(QString base)
{
    // A test's or the environment's address has not been through normaliseBaseAddress; a trailing
    // slash left on would double the one that starts the path.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return QUrl(base + QLatin1String(kEndpointPath));
}

Query Api::composeQuery(const QString &action, const Query &params)
{
    // The defaults go in first, so that a caller's parameter of the same name replaces one. The
    // time in milliseconds makes the address differ between requests, so a cache that goes by
    // address does not answer with an old reply.
    Query query{{QStringLiteral("ac"), action},
                {QStringLiteral("at"), QStringLiteral("json")},
                {QStringLiteral("t_rnd"), QString::number(QDateTime::currentMSecsSinceEpoch())}};
    for (const auto &[key, value] : params)
        put(query, key, value);
    return query;
}

QByteArray Api::encodeQuery(const Query &query)
{
    QByteArray out;
    for (const auto &[key, value] : query) {
        if (!out.isEmpty())
            out.append('&');
        // Encoding key and value separately keeps a typed "&" or "=" from splitting the query: the
        // value "a&b" is sent as "a%26b".
        out.append(QUrl::toPercentEncoding(key));
        out.append('=');
        out.append(QUrl::toPercentEncoding(value));
    }
    return out;
}

QString Api::widenYear(const QString &year)
{
    if (year == QLatin1String("older"))
        return QStringLiteral("1900-2000");
    // A decade comes as its first three digits: "199" becomes "1990-1999" and "201" becomes
    // "2010-2019". A full year such as "2024" passes unchanged.
    if (year.size() == 3 && (year.startsWith(QLatin1String("19")) || year.startsWith(QLatin1String("20"))))
        return year + QStringLiteral("0-") + year + QLatin1Char('9');
    return year;
}

Query Api::videoListParams(const VideoListQuery &q)
{
    Query params{{QStringLiteral("pg"), QString::number(q.page)},
                 {QStringLiteral("num"), QString::number(q.num)},
                 {QStringLiteral("pagesize"), QString::number(q.num)}};
    if (q.level)
        params.append({QStringLiteral("level"), QString::number(*q.level)});
    // Sent as a plain positive number: "007" goes out as "7", while "0", "-3" or "abc" leave the
    // parameter out and the titles are not narrowed by type.
    if (q.typeId) {
        bool ok = false;
        const qint64 id = q.typeId->toLongLong(&ok, 10);
        if (ok && id > 0)
            params.append({QStringLiteral("t"), QString::number(id)});
    }
    if (q.year && !q.year->isEmpty())
        params.append({QStringLiteral("year"), widenYear(*q.year)});
    if (q.area && !q.area->isEmpty())
        params.append({QStringLiteral("area"), *q.area});
    if (q.order && !q.order->isEmpty())
        params.append({QStringLiteral("by"), *q.order});
    if (q.wd && !q.wd->isEmpty())
        params.append({QStringLiteral("wd"), *q.wd});
    return params;
}

QThreadPool &Api::decoders()
{
    // The home feed's thread may ask first: made once, whichever thread
    // asks, and handed to the application, which stops it on the way out.
    static QThreadPool *const pool = [] {
        auto *made = new QThreadPool;
        made->setMaxThreadCount(2);
        made->setObjectName(QStringLiteral("reply decoders"));
        QCoreApplication *app = QCoreApplication::instance();
        // A parent must live in the same thread as its child, so the pool moves to the
        // application's thread first. The call that sets the parent then runs at once on that
        // thread, or is queued to it from another.
        made->moveToThread(app->thread());
        QMetaObject::invokeMethod(app, [made, app] { made->setParent(app); });
        return made;
    }();
    return *pool;
}

namespace {
// Starts null in each thread, so a manager set for one thread is not seen by the others.
thread_local QNetworkAccessManager *t_network = nullptr;
}

void Api::setThreadNetwork(QNetworkAccessManager *manager)
{
    // The pointer is not owned. A thread that destroys its manager must pass null first, or its
    // next request would use a dead object.
    t_network = manager;
}

QNetworkAccessManager &Api::network()
{
    if (t_network)
        return *t_network;
    Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
    // Becomes null when the application object deletes the manager, so a later application object
    // gets a new one.
    static QPointer<QNetworkAccessManager> manager;
    if (!manager) {
        manager = new QNetworkAccessManager(QCoreApplication::instance());
        manager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    }
    return *manager;
}

// The tasks are made before they are awaited: GCC 12 mishandles
// temporaries that live across a co_await in the same expression.
QCoro::Task<json::object> Api::get(QString action, Query params)
{
    // Drops the failed flag: to the caller a failed request and an empty reply look the same.
    QCoro::Task<ApiReply> pending = request(std::move(action), std::move(params));
    ApiReply reply = co_await pending;
    co_return std::move(reply.body);
}

QCoro::Task<ApiReply> Api::requestVideoList(VideoListQuery query)
{
    // A negative count must not reach the cast, which would turn -1 into a huge limit that cuts
    // nothing; it becomes 0 and keeps no titles.
    const size_t asked = size_t(std::max(query.num, 0));
    QCoro::Task<ApiReply> pending = request(QStringLiteral("videolist"), videoListParams(query), asked);
    ApiReply reply = co_await pending;
    co_return reply;
}

QCoro::Task<ApiReply> Api::request(QString action, Query params, std::optional<size_t> listLimit)
{
    // The base address is read once here; a new one saved while this request runs applies to the
    // next.
    co_return co_await requestAt(endpoint(), std::move(action), std::move(params), listLimit);
}

QCoro::Task<ApiReply> Api::requestAt(QUrl url, QString action, Query params, std::optional<size_t> listLimit)
{
    const Query query = composeQuery(action, params);
    console::line(QStringLiteral("Requesting API: ") + action);

    // The text is already percent-encoded ASCII, so Latin-1 loses nothing and strict mode leaves
    // it unrepaired.
    url.setQuery(QString::fromLatin1(encodeQuery(query)), QUrl::StrictMode);
    QNetworkRequest request(url);
    // Refuses a redirect from https to http. Set on the request as well, because a thread's own
    // manager may have another policy.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    request.setTransferTimeout(0); // timed below, from when the request is really under way

    QNetworkReply *reply = network().get(request);
    // The connection is timed from when Qt starts it (a request may wait
    // first behind the other connections to the host) until the request has
    // gone out, and again for each redirect's new connection. From then on a
    // reply must keep coming, and come whole within a bound.
    QString timedOut;
    // The timers are children of the reply and go with it. The reason is stored before abort,
    // since abort emits finished, which can resume the coroutine at once.
    const auto timer = [reply, &timedOut](int ms, QString why) {
        auto *t = new QTimer(reply);
        t->setSingleShot(true);
        t->setInterval(ms);
        QObject::connect(t, &QTimer::timeout, reply, [reply, &timedOut, why] {
            timedOut = why;
            reply->abort();
        });
        return t;
    };
    QTimer *connectTimer = timer(connectTimeout(), QStringLiteral("Connection timed out after %1 ms").arg(connectTimeout()));
    QTimer *stallTimer = timer(stallTimeout(), QStringLiteral("No data for %1 ms").arg(stallTimeout()));
    QTimer *totalTimer = timer(totalTimeout(), QStringLiteral("Reply not complete after %1 ms").arg(totalTimeout()));
    // Runs on whichever sign comes first that the request is out, and again on later ones. Over a
    // connection kept open there may have been no connecting step; stopping the idle connectTimer
    // then does nothing.
    const auto sent = [connectTimer, stallTimer, totalTimer] {
        connectTimer->stop();
        stallTimer->start();
        if (!totalTimer->isActive())
            totalTimer->start();
    };
    // A timer already started by a redirect is left running, so the new socket's own signal does
    // not lengthen the span.
    const auto connecting = [connectTimer] {
        if (!connectTimer->isActive())
            connectTimer->start();
    };
    QObject::connect(reply, &QNetworkReply::socketStartedConnecting, connectTimer, connecting);
    // The silence limit must not run while the next connection is being made; connectTimer covers
    // that part, and totalTimer keeps counting.
    QObject::connect(reply, &QNetworkReply::redirected, connectTimer, [connectTimer, stallTimer] {
        stallTimer->stop();
        connectTimer->start();
    });
    QObject::connect(reply, &QNetworkReply::requestSent, stallTimer, sent);
    QObject::connect(reply, &QNetworkReply::encrypted, stallTimer, sent);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, stallTimer, sent);
    // Restarts a running timer but does not arm a stopped one, so late progress from a redirecting
    // reply cannot start the silence limit during the next connection.
    const auto progressed = [stallTimer] {
        if (stallTimer->isActive())
            stallTimer->start();
    };
    QObject::connect(reply, &QNetworkReply::readyRead, stallTimer, progressed);
    QObject::connect(reply, &QNetworkReply::downloadProgress, stallTimer, progressed);
    // Stop reading a reply that grows past the limit instead of holding it all.
    bool tooLarge = false;
    const qint64 limit = replyLimit();
    // An unknown length comes as -1 and passes the second test, so the bytes received decide; a
    // declared length over the limit ends the reply at the first progress signal. The flag is set
    // before abort, which may signal again.
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, &tooLarge, limit](qint64 received, qint64 total) {
        if (tooLarge || (received <= limit && total <= limit))
            return;
        tooLarge = true;
        reply->abort();
    });

    // Taken as it comes: one read of a large reply at the end would copy it
    // whole on this thread.
    QList<QByteArray> chunks;
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, &chunks] { chunks.append(reply->readAll()); });

    // The event loop runs from here until the reply finishes. The lambdas above refer to timedOut,
    // tooLarge and chunks, which stay alive in the coroutine's frame.
    co_await reply;
    // The coroutine may be resumed from inside the reply's own finished signal, so the reply is
    // deleted later by the event loop and not here.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> guard(reply, [](QNetworkReply *r) { r->deleteLater(); });
    for (QTimer *t : {connectTimer, stallTimer, totalTimer})
        t->stop();

    const auto failed = [](const QString &why) { return ApiReply{{}, true, 0, why}; };
    // Also writes the console line; failed alone is used where another line is written, as for
    // JSON errors.
    const auto networkError = [&action, &failed](const QString &text) {
        console::line(QStringLiteral("Network Error (") + action + QStringLiteral("): ") + text);
        return failed(text);
    };
    // Our own aborts are checked before the reply's error: abort sets a cancelled error, whose
    // text would hide the real reason.
    if (!timedOut.isEmpty())
        co_return networkError(timedOut);
    if (tooLarge)
        co_return networkError(QStringLiteral("Reply larger than %1 bytes").arg(limit));
    if (reply->error() != QNetworkReply::NoError)
        co_return networkError(reply->errorString());

    // Without a status the attribute converts to 0 and is refused here. Statuses from 400 up have
    // already ended above as Qt errors.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || status > 299)
        co_return networkError(QStringLiteral("HTTP status %1").arg(status));
    // Another success status, such as 204, counts as an empty reply and not as a failure.
    if (status != 200)
        co_return ApiReply{};

    // The bytes go to the worker, which joins and frees them there too.
    // (Built outside the co_await: GCC 12 mishandles a lambda capture made
    // inside one.)
    chunks.append(reply->readAll());
    QFuture<Decoded> decoding = QtConcurrent::run(
        &decoders(),
        [](QList<QByteArray> parts, std::optional<size_t> limit) {
            std::string text;
            qsizetype size = 0;
            for (const QByteArray &part : std::as_const(parts))
                size += part.size();
            text.reserve(size_t(size));
            for (const QByteArray &part : std::as_const(parts))
                text.append(part.constData(), size_t(part.size()));
            // Frees the pieces before parsing, so that the body is not held twice beside the
            // parsed values.
            parts.clear();
            return decode(text, limit);
        },
        std::move(chunks), listLimit);
    // The reply is no longer needed while the worker parses; nothing below may touch it.
    guard.reset();
    Decoded decoded = co_await decoding;
    // Too many JSON values is reported as a network error, unlike malformed JSON, which has its
    // own line.
    if (decoded.tooLarge)
        co_return networkError(decoded.error);
    if (!decoded.error.isEmpty()) {
        console::line(QStringLiteral("JSON Decode Error: ") + decoded.error);
        co_return failed(QStringLiteral("JSON Decode Error: ") + decoded.error);
    }
    co_return ApiReply{std::move(decoded.body), false, decoded.listReceived, {}};
}

Api::Decoded Api::decode(std::string_view body, std::optional<size_t> listLimit)
{
    Decoded result;
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    // True for a body of no bytes as well, so an empty reply gives an empty object without an
    // error.
    if (std::all_of(body.begin(), body.end(), blank))
        return result;
    // Built in one arena and freed at once; what is kept is copied out.
    json::monotonic_resource arena;
    boost::system::error_code error;
    // Holds a plain pointer to the arena and is declared after it, so it is destroyed first.
    json::value parsed = parseJson(body, error, json::storage_ptr(&arena), kMaxReplyValues);
    if (error == boost::system::errc::value_too_large) {
        result.tooLarge = true;
        result.error = QStringLiteral("Reply holds more than %1 JSON values").arg(kMaxReplyValues);
        return result;
    }
    if (error) {
        result.error = QString::fromStdString(error.message());
        return result;
    }
    // Valid JSON of another kind, such as a bare array, counts as an empty reply without an error.
    if (!parsed.is_object())
        return result;
    json::object &object = parsed.get_object();
    // Uses the default storage, not the arena, so it can outlive this call.
    json::object kept(object.size());
    for (auto &member : object) {
        if (member.key() == "list" && member.value().is_array()) {
            const json::array &list = member.value().get_array();
            result.listReceived = list.size();
            // With a limit of 25 and 100 entries received, 25 are copied and listReceived stays
            // 100.
            const size_t count = listLimit ? std::min(*listLimit, list.size()) : list.size();
            kept.emplace(member.key(), json::array(list.begin(), list.begin() + std::ptrdiff_t(count)));
        } else {
            // A "list" that is no array is kept as it came, so that getDetail can see the wrong
            // type and raise.
            kept.emplace(member.key(), member.value());
        }
    }
    result.body = std::move(kept);
    return result;
}

QCoro::Task<json::object> Api::getVideoList(VideoListQuery query)
{
    QCoro::Task<ApiReply> pending = requestVideoList(std::move(query));
    ApiReply reply = co_await pending;
    co_return std::move(reply.body);
}

QCoro::Task<json::object> Api::getDetail(QString videoId)
{
    Query params;
    params.append({QStringLiteral("ids"), videoId});
    // Only the first record is read.
    QCoro::Task<ApiReply> pending = request(QStringLiteral("detail"), std::move(params), 1);
    json::object reply = std::move((co_await pending).body);
    // Points into reply, which must stay in place until the record has been moved out. A failed
    // request has an empty body and so ends as an empty object below.
    json::value *list = reply.if_contains("list");
    if (!list || list->is_null())
        co_return json::object();
    if (!list->is_array())
        throw ApiTypeError(std::string("the reply's \"list\" is not a list"));
    json::array &items = list->get_array();
    if (items.empty())
        co_return json::object();
    // A null first record raises too, whereas a null or empty "list" means no such title.
    if (!items.front().is_object())
        throw ApiTypeError(std::string("the first element of \"list\" is not an object"));
    co_return std::move(items.front().get_object());
}

QCoro::Task<json::array> Api::getCategories()
{
    json::object reply = co_await get(QStringLiteral("list"));
    json::value *classes = reply.if_contains("class");
    if (!classes)
        co_return json::array();
    if (classes->is_array())
        co_return std::move(classes->get_array());
    // Categories may also come as an object; its values are taken in order and the keys dropped,
    // so {"1": A, "2": B} becomes [A, B].
    if (classes->is_object()) {
        json::array flattened;
        flattened.reserve(classes->get_object().size());
        for (auto &entry : classes->get_object())
            flattened.push_back(std::move(entry.value()));
        co_return flattened;
    }
    co_return json::array();
}

QCoro::Task<json::object> Api::getConfig()
{
    // An empty object stands for a failed request as well as for an empty reply.
    co_return co_await get(QStringLiteral("config"));
}

} // namespace orvanta
