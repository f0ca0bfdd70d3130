/*
 * Runs an HTTP server on a loopback port in its own thread and answers GET requests from scripted
 * replies. Each request is parsed, recorded and then matched against the handler, the queued
 * replies and the standing replies, in the order the lookup below gives. The Reply's fields then
 * decide how the body is sent. Server threads and the test share the scripts and the request log,
 * which m_mutex guards. The functions at the end load fixture files and script a whole site.
 */
#include "fixture_server.h"

#include "catalogue/api.h"

#include <QFile>
#include <QUrl>

#include <httplib.h>

#include <algorithm>
#include <chrono>

namespace orvanta::test {

QString FixtureServer::Request::value(const QString &key) const
{
    // The first match wins when a key is repeated. A missing key and a key without a value look
    // the same here; has() tells them apart.
    for (const auto &[k, v] : query)
        if (k == key)
            return v;
    return {};
}

QStringList FixtureServer::Request::keys() const
{
    QStringList out;
    for (const auto &entry : query)
        out << entry.first;
    return out;
}

bool FixtureServer::Request::has(const QString &key) const
{
    return keys().contains(key);
}

QStringList FixtureServer::Request::headerValues(const QString &name) const
{
    QStringList out;
    for (const auto &[k, v] : headers)
        if (k.compare(name, Qt::CaseInsensitive) == 0)
            out << v;
    return out;
}

FixtureServer::Reply FixtureServer::file(const QString &path, const std::string &contentType)
{
    QFile f(path);
    // qFatal ends the program, so a wrong path cannot pass for an empty body.
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return Reply{200, f.readAll().toStdString(), contentType, 0, {}};
}

FixtureServer::FixtureServer() : m_server(std::make_unique<httplib::Server>())
{
    m_server->Get(".*", [this](const httplib::Request &req, httplib::Response &res) {
        Request recorded;
        recorded.path = req.path;
        for (const auto &[name, value] : req.headers)
            recorded.headers.append({QString::fromStdString(name), QString::fromStdString(value)});
        // The raw target is split by hand to keep the order and repeats of keys. "ac=list&t=1&x"
        // gives (ac, list), (t, 1) and x with no value; "a=b=c" gives a the value "b=c". Percent
        // escapes are decoded, but a plus sign stays a plus.
        const auto q = req.target.find('?');
        if (q != std::string::npos) {
            const QByteArray raw = QByteArray::fromStdString(req.target.substr(q + 1));
            for (const QByteArray &pair : raw.split('&')) {
                const qsizetype eq = pair.indexOf('=');
                const QByteArray key = eq < 0 ? pair : pair.left(eq);
                const QByteArray value = eq < 0 ? QByteArray() : pair.mid(eq + 1);
                recorded.query.append({QUrl::fromPercentEncoding(key), QUrl::fromPercentEncoding(value)});
            }
        }
        const std::string action = recorded.value(QStringLiteral("ac")).toStdString();
        std::optional<Reply> reply;
        Handler handler;
        {
            // The handler is copied out and called without the lock, so it may itself call
            // requests() or setReply(); m_mutex is not recursive. The request is logged first, so
            // the handler finds it there.
            std::lock_guard lock(m_mutex);
            m_requests.push_back(recorded);
            handler = m_handler;
        }
        if (handler)
            reply = handler(recorded);
        if (!reply) {
            std::lock_guard lock(m_mutex);
            // Both kinds of reply for the action are tried before either kind for "*". With a
            // standing "list" reply and a queued "*" one, a list request gets the standing reply
            // and the "*" one stays queued.
            for (const std::string &key : {action, std::string("*")}) {
                auto queued = m_queued.find(key);
                if (queued != m_queued.end() && !queued->second.empty()) {
                    reply = queued->second.front();
                    queued->second.erase(queued->second.begin());
                    break;
                }
                auto standing = m_standing.find(key);
                if (standing != m_standing.end()) {
                    reply = standing->second;
                    break;
                }
            }
        }
        if (!reply)
            reply = Reply{200, "", "text/html; charset=utf-8", 0, {}};
        // The lock is no longer held, so a slow reply does not hold up other requests or the
        // test's own calls.
        if (reply->delayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(reply->delayMs));
        res.status = reply->status;
        if (reply->whole) {
            // httplib answers ranges by itself otherwise.
            const_cast<httplib::Request &>(req).ranges.clear();
            res.set_header("Accept-Ranges", "none");
        }
        if (!reply->location.empty())
            res.set_header("Location", reply->location);
        // Only one way of sending applies: byteEveryMs comes before chunked, and chunked before
        // bytesPerSecond.
        if (reply->byteEveryMs > 0) {
            // Headers at once, then the body a byte at a time; a client that
            // gave up ends it at the next byte. Not a text type: httplib
            // would compress it and send nothing until the end.
            res.set_chunked_content_provider("application/octet-stream",
                                             [body = reply->body, every = reply->byteEveryMs](size_t offset, httplib::DataSink &sink) {
                                                 // The wait comes before each byte and before the
                                                 // end: three bytes at 50 ms arrive at about 50, 100
                                                 // and 150 ms, and the body ends at about 200.
                                                 std::this_thread::sleep_for(std::chrono::milliseconds(every));
                                                 if (offset >= body.size()) {
                                                     sink.done();
                                                     return true;
                                                 }
                                                 return sink.write(body.data() + offset, 1);
                                             });
        } else if (reply->chunked) {
            // No length up front: the client learns the size only as it reads.
            res.set_chunked_content_provider(reply->contentType,
                                             [body = reply->body](size_t offset, httplib::DataSink &sink) {
                                                 // httplib calls again with the offset advanced until
                                                 // done() is called. A body of 40000 bytes goes out
                                                 // as 16384, 16384 and 7232.
                                                 if (offset < body.size())
                                                     sink.write(body.data() + offset, std::min<size_t>(body.size() - offset, 16384));
                                                 else
                                                     sink.done();
                                                 return true;
                                             });
        } else if (reply->bytesPerSecond > 0) {
            // One piece goes out every 100 ms, so it is a tenth of the rate: 5000 gives 500 bytes.
            // Division rounds down, but at least one byte is sent, so rates below 10 still send
            // about 10 bytes a second.
            const size_t piece = std::max<size_t>(1, size_t(reply->bytesPerSecond) / 10);
            res.set_content_provider(reply->body.size(), reply->contentType,
                                     [body = reply->body, piece](size_t offset, size_t length, httplib::DataSink &sink) {
                                         std::this_thread::sleep_for(std::chrono::milliseconds(100));
                                         // length is what remains to be sent, so the last piece
                                         // may be shorter.
                                         sink.write(body.data() + offset, std::min(length, piece));
                                         return true;
                                     });
        } else {
            res.set_content(reply->body, reply->contentType.c_str());
        }
    });
    // One request per connection, so that stopping never waits on an idle keep-alive.
    m_server->set_keep_alive_max_count(1);
    m_server->set_keep_alive_timeout(1);
    // Binding before the thread starts means m_port is known when the constructor returns.
    m_port = m_server->bind_to_any_port("127.0.0.1");
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // Waits for the listening loop, so the destructor's stop() meets a running server.
    while (!m_server->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

FixtureServer::~FixtureServer()
{
    // stop() makes listen_after_bind() return, which lets the join finish. The thread must end
    // before the members its requests use are destroyed.
    m_server->stop();
    if (m_thread.joinable())
        m_thread.join();
}

QString FixtureServer::baseAddress() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

void FixtureServer::setReply(const std::string &action, Reply reply)
{
    std::lock_guard lock(m_mutex);
    // Replaces any earlier standing reply for the action; unlike a queued one, it stays after
    // being served.
    m_standing[action] = std::move(reply);
}

void FixtureServer::queueReply(const std::string &action, Reply reply)
{
    std::lock_guard lock(m_mutex);
    m_queued[action].push_back(std::move(reply));
}

void FixtureServer::setHandler(Handler handler)
{
    std::lock_guard lock(m_mutex);
    // A request that has already copied the old handler still finishes with it.
    m_handler = std::move(handler);
}

std::vector<FixtureServer::Request> FixtureServer::requests() const
{
    std::lock_guard lock(m_mutex);
    // Returns a copy, so the caller can go through it while new requests arrive.
    return m_requests;
}

std::vector<FixtureServer::Request> FixtureServer::requests(const QString &action) const
{
    std::vector<Request> out;
    // requests() takes the lock and returns a copy; locking here as well would deadlock.
    for (const Request &r : requests())
        if (r.value(QStringLiteral("ac")) == action)
            out.push_back(r);
    return out;
}

void FixtureServer::clearRequests()
{
    std::lock_guard lock(m_mutex);
    m_requests.clear();
}

size_t FixtureServer::requestCount() const
{
    std::lock_guard lock(m_mutex);
    return m_requests.size();
}

std::string fixture(const QString &name)
{
    // The macro must expand to a string literal, as it is joined to the slash at compile time.
    QFile file(QStringLiteral(ORVANTA_FIXTURES_DIR "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll().toStdString();
}

Site Site::fromFixtures(std::string titles)
{
    return Site{fixture(QStringLiteral("config.json")), fixture(QStringLiteral("categories.json")), std::move(titles)};
}

void serveSite(FixtureServer &server, const Site &site)
{
    // Overwrites standing replies set earlier for these three actions, so a test's own setReply()
    // for them belongs after this call. Queued replies are kept and still go first.
    server.setReply("config", FixtureServer::json(site.config));
    server.setReply("list", FixtureServer::json(site.categories));
    server.setReply("videolist", FixtureServer::json(site.titles));
    // Done last, so the replies are in place before the client is pointed here.
    Api::setBaseAddress(server.baseAddress());
}

} // namespace orvanta::test
