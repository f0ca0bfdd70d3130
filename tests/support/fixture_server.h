#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace orvanta::test {

// A loopback stand-in for the catalogue service. Each action's reply is
// scripted; every request is recorded with its query keys in the order sent.
class FixtureServer
{
public:
    struct Reply
    {
        int status = 200;
        std::string body = "{}";
        std::string contentType = "text/html; charset=utf-8";
        int delayMs = 0;
        std::string location; // answers with a redirect when set
        bool chunked = false;  // sent in chunks, without a Content-Length
        bool whole = false;    // a Range header is ignored, as a stream server does
        int bytesPerSecond = 0; // the body trickles out at this rate when set
        int byteEveryMs = 0;    // the body comes one byte at a time, this far apart
    };

    struct Request
    {
        std::string path;
        QList<QPair<QString, QString>> query;
        QList<QPair<QString, QString>> headers; // as received, grouped by name
        QString value(const QString &key) const;
        QStringList keys() const;
        bool has(const QString &key) const;
        // Every value sent under this header name (names ignore case).
        QStringList headerValues(const QString &name) const;
    };

    using Handler = std::function<std::optional<Reply>(const Request &)>;

    FixtureServer();
    ~FixtureServer();

    QString baseAddress() const;
    int port() const { return m_port; }

    // The reply for every request of this action ("*" for any action).
    void setReply(const std::string &action, Reply reply);
    // A one-time reply, served before the standing one.
    void queueReply(const std::string &action, Reply reply);
    // A handler consulted first; nothing returned falls through to the replies.
    void setHandler(Handler handler);

    std::vector<Request> requests() const;
    std::vector<Request> requests(const QString &action) const;
    void clearRequests();
    size_t requestCount() const;

    static Reply json(const std::string &body) { return Reply{200, body, "text/html; charset=utf-8", 0, {}}; }
    // A file's bytes; range requests get their part (206) as from a web server.
    static Reply file(const QString &path, const std::string &contentType);

private:
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
    mutable std::mutex m_mutex;
    std::map<std::string, Reply> m_standing;
    std::map<std::string, std::vector<Reply>> m_queued;
    std::vector<Request> m_requests;
    Handler m_handler;
};

// Reads a file from tests/fixtures.
std::string fixture(const QString &name);

// What a catalogue answers to the program's start-up: the site's
// configuration, its categories and every title list not scripted otherwise.
struct Site
{
    std::string config = R"({"code":1,"data":{"app_name":"测试站"}})";
    std::string categories = R"({"code":1,"class":[{"type_id":1,"type_name":"电影","type_pid":0}]})";
    std::string titles = R"({"code":1,"pagecount":1,"list":[]})";

    // The configuration and categories of tests/fixtures, with these titles.
    static Site fromFixtures(std::string titles);
};

// Scripts the site's replies on the server and points the client at it.
void serveSite(FixtureServer &server, const Site &site = {});

} // namespace orvanta::test
