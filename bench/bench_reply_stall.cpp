// The longest the UI thread stands still while one large catalogue reply is
// fetched and decoded: a 1 ms timer on the UI thread notes every gap between
// its ticks, from the request until its result is in hand. "inline" decodes
// on the UI thread, as the client once did; "client" goes through Api, which
// decodes on its worker.
// usage: bench_reply_stall [runs]

#include "catalogue/api.h"
#include "core/json.h"

#include <QCoreApplication>
#include <QCoroNetworkReply>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

#include <httplib.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

using namespace orvanta;

namespace {

// Titles with long synopses up to about 31 MB, under the client's size bound.
std::string realisticPage()
{
    std::string list;
    const std::string synopsis(3000, 'x');
    for (int i = 0; list.size() < 31'000'000; ++i) {
        if (i)
            list += ',';
        list += R"({"vod_id":)" + std::to_string(i) + R"(,"vod_name":"标题)" + std::to_string(i) +
                R"(","vod_pic":"https://img.example.org/)" + std::to_string(i) +
                R"(.jpg","vod_remarks":"HD","vod_year":"2023","vod_area":"大陆","vod_time":"2024-01-01 10:00:00",)"
                R"("vod_actor":"甲,乙,丙","vod_content":")" + synopsis + R"("})";
    }
    return R"({"code":1,"pagecount":9,"list":[)" + list + "]}";
}

// 31 MB of tiny numbers: the most values a body of that size can hold.
std::string tinyNumbers()
{
    std::string list;
    list.reserve(31'000'000);
    while (list.size() < 31'000'000)
        list += list.empty() ? "1" : ",1";
    return R"({"list":[)" + list + "]}";
}

struct Stall
{
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    void tick()
    {
        const qint64 now = clock.elapsed();
        longest = std::max(longest, now - last);
        last = now;
    }
};

QCoro::Task<> inlineDecode(QNetworkAccessManager &network, QUrl url)
{
    QNetworkReply *reply = network.get(QNetworkRequest(url));
    co_await reply;
    {
        const QByteArray body = reply->readAll();
        boost::system::error_code error;
        json::value value = parseJson(std::string_view(body.constData(), size_t(body.size())), error);
    }
    reply->deleteLater();
}

QCoro::Task<> throughClient(QString action)
{
    co_await Api::request(action, {}, 25);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;

    const std::string realistic = realisticPage();
    const std::string tiny = tinyNumbers();
    httplib::Server server;
    server.Get("/api.php/provide/vod", [&](const httplib::Request &request, httplib::Response &response) {
        const std::string &body = request.get_param_value("ac") == "tiny" ? tiny : realistic;
        response.set_content(body, "application/octet-stream"); // not compressed: as the servers send it
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(port);
    Api::setBaseAddress(base);

    QNetworkAccessManager network;
    std::printf("reply            way     longest UI stall (ms) per run\n");
    for (const char *kind : {"page", "tiny"}) {
        for (const bool onWorker : {false, true}) {
            std::vector<qint64> stalls;
            for (int run = 0; run < runs; ++run) {
                Stall stall;
                QTimer ticker;
                ticker.setTimerType(Qt::PreciseTimer);
                ticker.setInterval(1);
                QObject::connect(&ticker, &QTimer::timeout, [&stall] { stall.tick(); });
                bool done = false;
                const auto body = [&]() -> QCoro::Task<> {
                    if (onWorker) {
                        co_await throughClient(QString::fromLatin1(kind));
                    } else {
                        QUrl url(base + QStringLiteral("/api.php/provide/vod"));
                        url.setQuery(QStringLiteral("ac=") + QString::fromLatin1(kind));
                        co_await inlineDecode(network, url);
                    }
                    done = true;
                };
                stall.clock.start();
                ticker.start();
                auto task = body();
                while (!done)
                    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
                ticker.stop();
                stall.tick();
                stalls.push_back(stall.longest);
                QCoreApplication::processEvents(); // deferred deletes
            }
            std::string line;
            for (qint64 s : stalls)
                line += ' ' + std::to_string(s);
            std::sort(stalls.begin(), stalls.end());
            std::printf("%-16s %-7s median %lld ms:%s\n", kind == std::string("page") ? "31 MB page" : "31 MB numbers",
                        onWorker ? "client" : "inline", static_cast<long long>(stalls[stalls.size() / 2]),
                        line.c_str());
            std::fflush(stdout);
        }
    }
    server.stop();
    serving.join();
    return 0;
}
