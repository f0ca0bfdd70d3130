// The catalogue client against a loopback server whose one reply comes from
// the input: its status, content type and body. Each input makes exactly one
// request through Api and checks what the caller gets and what the console
// says against the rules the client promises.

#include "browse_screen.h"
#include "support.h"

#include "catalogue/api.h"
#include "core/console.h"
#include "core/json.h"
#include "support/fixture_server.h"
#include "support/run_task.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <mutex>

using namespace orvanta;
using orvanta::test::FixtureServer;
using orvanta::test::runTask;

namespace {

enum class Call { VideoList, Detail, Categories, Config, Count };

const int kStatuses[] = {200, 201, 202, 204, 206, 299, 301, 302, 304, 307, 400, 403, 404, 418, 429, 500, 502, 503};
const char *const kContentTypes[] = {
    "text/html; charset=utf-8", "application/json", "application/json; charset=utf-8", "text/plain",
    "text/html; charset=gbk",   "application/octet-stream", "",
};

FixtureServer &server()
{
    static FixtureServer instance;
    return instance;
}

std::mutex s_linesMutex;
QStringList s_lines;

QStringList takeLines()
{
    std::lock_guard lock(s_linesMutex);
    return std::exchange(s_lines, {});
}

qsizetype countStarting(const QStringList &lines, const QString &prefix)
{
    qsizetype n = 0;
    for (const QString &line : lines)
        n += line.startsWith(prefix) ? 1 : 0;
    return n;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::initApplication();
    Api::setBaseAddress(server().baseAddress());
    console::setSink([](const QString &line) {
        std::lock_guard lock(s_linesMutex);
        s_lines.append(line);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    // Mostly 200: that is where the decoding is.
    const int statusPick = input.ConsumeIntegralInRange<int>(0, 2 * int(std::size(kStatuses)) - 1);
    const int status = statusPick < int(std::size(kStatuses)) ? 200 : kStatuses[statusPick - int(std::size(kStatuses))];
    const char *contentType = input.PickValueInArray(kContentTypes);
    const auto call = Call(input.ConsumeIntegralInRange<int>(0, int(Call::Count) - 1));
    const std::string body = input.ConsumeRemainingBytesAsString();

    server().clearRequests();
    server().setReply("*", FixtureServer::Reply{status, body, contentType, 0, {}});
    takeLines();

    // What the client promises for this reply.
    boost::system::error_code error;
    json::value decoded;
    // Only JSON's own whitespace makes a body empty; a form feed is no JSON.
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    const bool decodes = status == 200 && !std::all_of(body.begin(), body.end(), blank);
    if (decodes)
        decoded = parseJson(body, error);
    const json::object reply = decodes && !error && decoded.is_object() ? decoded.get_object() : json::object();

    QString action;
    switch (call) {
    case Call::VideoList: {
        action = QStringLiteral("videolist");
        const json::object got = runTask(Api::getVideoList());
        FUZZ_CHECK(fuzz::sameJson(got, reply));
        fuzz::showOnBrowseScreen(got, {}, {});
        break;
    }
    case Call::Config: {
        action = QStringLiteral("config");
        const json::object got = runTask(Api::getConfig());
        FUZZ_CHECK(fuzz::sameJson(got, reply));
        fuzz::showOnBrowseScreen({}, {}, got);
        break;
    }
    case Call::Detail: {
        action = QStringLiteral("detail");
        const json::value *list = reply.if_contains("list");
        const bool wrongType = list && !list->is_null()
                               && (!list->is_array() || (!list->get_array().empty()
                                                         && !list->get_array().front().is_object()));
        try {
            const json::object got = runTask(Api::getDetail(QStringLiteral("42")));
            FUZZ_CHECK(!wrongType);
            const bool hasTitle = list && list->is_array() && !list->get_array().empty();
            FUZZ_CHECK(fuzz::sameJson(got, hasTitle ? list->get_array().front() : json::value(json::object())));
        } catch (const ApiTypeError &) {
            FUZZ_CHECK(wrongType);
        }
        break;
    }
    case Call::Categories: {
        action = QStringLiteral("list");
        const json::array got = runTask(Api::getCategories());
        const json::value *classes = reply.if_contains("class");
        json::array expected;
        if (classes && classes->is_array())
            expected = classes->get_array();
        else if (classes && classes->is_object())
            for (const auto &m : classes->get_object())
                expected.push_back(m.value());
        FUZZ_CHECK(fuzz::sameJson(got, expected));
        fuzz::showOnBrowseScreen({}, got, {});
        break;
    }
    case Call::Count:
        break;
    }

    // One request, never retried, asking for the action.
    const std::vector<FixtureServer::Request> requests = server().requests();
    FUZZ_CHECK(requests.size() == 1, QString::number(requests.size()));
    FUZZ_CHECK(requests.front().value(QStringLiteral("ac")) == action);

    // The console says what happened, once: the request, then a network
    // error for a failed status or a decode error for a body that is no JSON.
    // Cards refusing a picture address say so too; that is the cards' business.
    QStringList lines = takeLines();
    lines.removeIf([](const QString &line) { return line.startsWith(QStringLiteral("Picture Address Refused: ")); });
    const bool failedStatus = status < 200 || status > 299;
    FUZZ_CHECK(lines.value(0) == QStringLiteral("Requesting API: ") + action, lines.join(u'\n'));
    FUZZ_CHECK(countStarting(lines, QStringLiteral("Network Error (") + action + QStringLiteral("): "))
                   == (failedStatus ? 1 : 0),
               lines.join(u'\n'));
    FUZZ_CHECK(countStarting(lines, QStringLiteral("JSON Decode Error: ")) == (decodes && error ? 1 : 0),
               lines.join(u'\n'));
    FUZZ_CHECK(lines.size() == 1 + (failedStatus ? 1 : 0) + (decodes && error ? 1 : 0), lines.join(u'\n'));
    return 0;
}
