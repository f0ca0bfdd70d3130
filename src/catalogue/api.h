#pragma once

#include "core/json.h"

#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <optional>
#include <stdexcept>

class QNetworkAccessManager;
class QThreadPool;

namespace orvanta {

// Query keys and their text values, sent in this order.
using Query = QList<QPair<QString, QString>>;

// Raised by getDetail when the reply's "list" has the wrong JSON type.
class ApiTypeError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Raised where a screen must tell a failed request from an empty reply; the
// request's console line is already written.
class ApiRequestFailed : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

struct VideoListQuery
{
    std::optional<QString> area;
    std::optional<qint64> level;
    int num = 25;
    std::optional<QString> order;
    int page = 1;
    std::optional<QString> typeId; // text form of an integer or a numeric string
    std::optional<QString> wd;
    std::optional<QString> year;
};

// What one request brought. A failed request (no connection, a time-out, an
// error status, an oversized reply, a body that is not JSON) has its console
// line written and an empty body; screens that must tell an outage from an
// empty catalogue read failed. Otherwise body is the decoded object, empty
// for an empty body or a JSON value that is no object.
struct ApiReply
{
    json::object body;
    bool failed = false;
    // How many entries "list" held before it was cut to what was asked for.
    size_t listReceived = 0;
    // Why it failed, as its console line says.
    QString error;
};

// The catalogue client. The plain calls turn failures into empty results
// (only getDetail raises, on a malformed "list"); request and
// requestVideoList say that a request failed.
class Api
{
public:
    // A reply is read, parsed, cut and freed on a worker thread: a 32 MB page
    // would otherwise hold the window still for a tenth of a second. One
    // that would build more values than this is refused.
    static constexpr size_t kMaxReplyValues = 200000;

    // listLimit: a "list" array in the reply keeps at most this many entries.
    static QCoro::Task<ApiReply> request(QString action, Query params = {}, std::optional<size_t> listLimit = {});
    // The same to another catalogue's endpoint (a connection test).
    static QCoro::Task<ApiReply> requestAt(QUrl endpoint, QString action, Query params = {},
                                           std::optional<size_t> listLimit = {});
    // "videolist" with the query; "list" keeps at most query.num titles.
    static QCoro::Task<ApiReply> requestVideoList(VideoListQuery query);

    static QCoro::Task<json::object> get(QString action, Query params = {});
    static QCoro::Task<json::object> getVideoList(VideoListQuery query = {});
    static QCoro::Task<json::object> getDetail(QString videoId);
    static QCoro::Task<json::array> getCategories();
    static QCoro::Task<json::object> getConfig();

    // Pure parts, kept apart so the wire format can be checked directly.
    static Query composeQuery(const QString &action, const Query &params);
    static Query videoListParams(const VideoListQuery &query);
    static QString widenYear(const QString &year);
    static QByteArray encodeQuery(const Query &query);

    // The decoding request does on its worker. error: empty when the body
    // decoded, else the console line's text ("JSON Decode Error: ..." or a
    // network error's detail, as tooLarge says).
    struct Decoded
    {
        json::object body;
        size_t listReceived = 0;
        QString error;
        bool tooLarge = false;
    };
    static Decoded decode(std::string_view body, std::optional<size_t> listLimit);

    static QUrl endpoint();
    static QUrl endpointFor(QString base);
    // Which address is in use, strongest first: a test's, ORVANTA_API_BASE,
    // the one the user stored, the built-in one.
    enum class BaseOrigin { Test, Environment, Stored, BuiltIn };
    static BaseOrigin baseOrigin();
    static QString baseAddress();
    // Tests point the client at a loopback server and shorten the connect wait.
    static void setBaseAddress(const QString &base);
    // The user's address, from the preferences; empty: none.
    static void setStoredBaseAddress(const QString &base);
    // A typed or stored address as it is kept: http or https with a host,
    // surrounding blanks and trailing slashes gone, and the endpoint's own
    // path taken off when it was typed too. None when it is no such address.
    static std::optional<QString> normaliseBaseAddress(const QString &text);
    static void setConnectTimeoutMs(int ms);
    static int connectTimeoutMs();
    // Once the request is out: a reply with no data for the first span, or
    // not complete after the second, is given up.
    static void setTransferTimeoutsMs(int stallMs, int totalMs);
    // Replies larger than this are dropped with a network error line.
    static void setReplyLimitBytes(qint64 bytes);
    static qint64 replyLimitBytes();
    // Requests made on the calling thread go through manager, which lives on
    // it; null returns the thread to the shared manager of the UI thread.
    // A thread of its own with its own event loop (the home feed) needs one.
    static void setThreadNetwork(QNetworkAccessManager *manager);

private:
    static QNetworkAccessManager &network();
    static QThreadPool &decoders();
};

} // namespace orvanta
