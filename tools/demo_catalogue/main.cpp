// The demo catalogue: a loopback stand-in for a catalogue deployment, with
// generated titles, and the posters and clips that generate.sh draws.

#include "catalogue.h"
#include "replies.h"

#include <httplib.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

namespace {

constexpr const char *kHost = "127.0.0.1";

struct Options
{
    int port = 8700;
    std::string data = "demo-data";
    std::string log;
    demo::Date today;
    bool posterList = false;
    int delayMs = 0;
    std::string name;
};

void usage(std::ostream &out)
{
    out << "usage: demo_catalogue [--port N] [--data DIR] [--log FILE] [--date YYYY-MM-DD] [--delay-ms N] [--name NAME]\n"
           "       demo_catalogue --poster-list [--date YYYY-MM-DD]\n"
           "  --port N       port on 127.0.0.1; 0 picks a free one (default 8700)\n"
           "  --data DIR     folder holding posters/ and media/ (default demo-data)\n"
           "  --log FILE     append every request line to FILE\n"
           "  --date D       the catalogue's today: newest releases and updates (default today)\n"
           "  --delay-ms N   hold every reply N ms, as a distant server would (default 0)\n"
           "  --name NAME    the app_name its configuration gives (a second catalogue beside the first)\n"
           "  --poster-list  print file, colours, title and caption of every poster as TSV\n";
}

bool parse(int argc, char **argv, Options &options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> const char * { return i + 1 < argc ? argv[++i] : nullptr; };
        const char *v = nullptr;
        try {
            if (arg == "--port" && (v = value()))
                options.port = std::stoi(v);
            else if (arg == "--data" && (v = value()))
                options.data = v;
            else if (arg == "--log" && (v = value()))
                options.log = v;
            else if (arg == "--date" && (v = value())) {
                if (std::sscanf(v, "%d-%d-%d", &options.today.year, &options.today.month,
                                &options.today.day) != 3)
                    return false;
            } else if (arg == "--delay-ms" && (v = value()))
                options.delayMs = std::stoi(v);
            else if (arg == "--name" && (v = value()))
                options.name = v;
            else if (arg == "--poster-list")
                options.posterList = true;
            else
                return false;
        } catch (const std::exception &) {
            return false;
        }
    }
    const demo::Date &d = options.today;
    const bool dateOk =
        d.year == 0 || (d.year >= 1990 && d.month >= 1 && d.month <= 12 && d.day >= 1 && d.day <= 31);
    return dateOk && options.delayMs >= 0 && options.delayMs <= 60000 && options.port >= 0 && options.port <= 65535;
}

demo::Date localDate()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

class RequestLog
{
public:
    bool open(const std::string &path)
    {
        file_.open(path, std::ios::app);
        return bool(file_);
    }
    void write(const httplib::Request &req, const httplib::Response &res)
    {
        if (!file_.is_open()) return;
        std::lock_guard lock(mutex_);
        // Flushed per line: tests read the file while the server runs.
        file_ << req.method << ' ' << req.target << ' ' << res.status << std::endl;
    }

private:
    std::mutex mutex_;
    std::ofstream file_;
};

} // namespace

int main(int argc, char **argv)
{
    Options options;
    if (!parse(argc, argv, options)) {
        usage(std::cerr);
        return 2;
    }
    const demo::Date today = options.today.year ? options.today : localDate();

    if (options.posterList) {
        for (const demo::Poster &p : demo::posters(demo::generate("", today)))
            std::cout << p.file << '\t' << p.topColour << '\t' << p.bottomColour << '\t' << p.title << '\t'
                      << p.caption << '\n';
        return 0;
    }

    // A player that drops a connection mid-file must not end the server.
    std::signal(SIGPIPE, SIG_IGN);
    // SIGINT and SIGTERM are taken by one thread with sigwait, so the server
    // stops cleanly instead of dying inside a handler.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    httplib::Server server;
    server.new_task_queue = [] { return new httplib::ThreadPool(32); };
    // The client's image loader and libmpv keep connections open; a short
    // keep-alive stops idle ones from holding every worker.
    server.set_keep_alive_max_count(100);
    server.set_keep_alive_timeout(2);
    // A reply goes out as header and body: without this the body waits for
    // the client's delayed acknowledgement, 40 ms a request on a kept-alive
    // connection.
    server.set_tcp_nodelay(true);

    const int port = options.port == 0 ? server.bind_to_any_port(kHost)
                                       : (server.bind_to_port(kHost, options.port) ? options.port : -1);
    if (port <= 0) {
        std::cerr << "Demo catalogue: cannot listen on " << kHost << ":" << options.port << "\n";
        return 1;
    }
    const std::string base = "http://" + std::string(kHost) + ":" + std::to_string(port);
    demo::Catalogue catalogue = demo::generate(base, today);
    if (!options.name.empty())
        catalogue.config["app_name"] = options.name;

    RequestLog log;
    if (!options.log.empty() && !log.open(options.log)) {
        std::cerr << "Demo catalogue: cannot write " << options.log << "\n";
        return 1;
    }
    server.set_logger(
        [&log](const httplib::Request &req, const httplib::Response &res) { log.write(req, res); });

    const auto delay = std::chrono::milliseconds(options.delayMs);
    // A request is handled on one worker thread from arrival to reply.
    static thread_local std::chrono::steady_clock::time_point arrived;
    server.set_pre_routing_handler([](const httplib::Request &req, httplib::Response &) {
        // Asked for Brotli, httplib compresses at its slowest setting: 20 to
        // 120 ms for one small reply, which no web server in front of a
        // catalogue spends. Offer gzip (at zlib's default level) instead.
        // The request is the server's own object, not a constant one.
        auto &headers = const_cast<httplib::Request &>(req).headers;
        const bool gzip = req.get_header_value("Accept-Encoding").find("gzip") != std::string::npos;
        headers.erase("Accept-Encoding");
        if (gzip)
            headers.emplace("Accept-Encoding", "gzip");
        arrived = std::chrono::steady_clock::now();
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // The reply is held until the round trip is up, counted from the
    // request's arrival, so that building it is not added on top.
    server.set_post_routing_handler([delay](const httplib::Request &, httplib::Response &) {
        if (delay.count() > 0)
            std::this_thread::sleep_until(arrived + delay);
    });

    server.Get(R"(/api\.php/provide/vod/?)",
               [&catalogue](const httplib::Request &req, httplib::Response &res) {
                   // Deployments label their JSON as HTML.
                   res.set_content(demo::reply(catalogue, req.params), "text/html; charset=utf-8");
               });
    server.Get(R"(/play/[^/]*)", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>演示播放页</title></head>"
                        "<body><p>这是一个普通网页，不是视频。</p></body></html>",
                        "text/html; charset=utf-8");
    });

    namespace fs = std::filesystem;
    server.set_file_extension_and_mimetype_mapping("m3u8", "application/vnd.apple.mpegurl");
    server.set_file_extension_and_mimetype_mapping("ts", "video/mp2t");
    server.set_file_extension_and_mimetype_mapping("mp4", "video/mp4");
    server.set_file_extension_and_mimetype_mapping("png", "image/png");
    for (const char *folder : {"posters", "media"}) {
        const fs::path dir = fs::path(options.data) / folder;
        if (!fs::is_directory(dir) || !server.set_mount_point(std::string("/") + folder, dir.string()))
            std::cerr << "Demo catalogue: " << dir.string()
                      << " is missing; run tools/demo_catalogue/generate.sh to make it\n";
    }

    std::cout << "Demo catalogue listening on " << base << std::endl;

    std::thread stopper([&server, &stopSignals] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        server.stop();
    });
    const bool ok = server.listen_after_bind();
    // The listener may also end on its own; wake the stopper so it can be joined.
    pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
    return ok ? 0 : 1;
}
