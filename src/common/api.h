#pragma once

#include "json.h"

#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <optional>
#include <stdexcept>

class QNetworkAccessManager;

namespace orvanta {

// Query keys and their text values, sent in this order.
using Query = QList<QPair<QString, QString>>;

// Raised by getDetail when the reply's "list" has the wrong JSON type.
class ApiTypeError : public std::runtime_error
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

// The catalogue client. Failures never reach the caller: they are logged and
// become empty results (only getDetail raises, on a malformed "list").
class Api
{
public:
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

    static QUrl endpoint();
    static QString baseAddress();
    // Tests point the client at a loopback server and shorten the connect wait.
    static void setBaseAddress(const QString &base);
    static void setConnectTimeoutMs(int ms);
    static int connectTimeoutMs();
    // Once the request is out: a reply with no data for the first span, or
    // not complete after the second, is given up.
    static void setTransferTimeoutsMs(int stallMs, int totalMs);
    // Replies larger than this are dropped with a network error line.
    static void setReplyLimitBytes(qint64 bytes);
    static qint64 replyLimitBytes();

private:
    static QNetworkAccessManager &network();
};

} // namespace orvanta
