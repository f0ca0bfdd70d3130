/*
 * Gives the fuzz targets one Qt application, a check failure that ends the process, and a JSON
 * comparison. The comparison recurses through both values in step and is one-sided: null passes
 * for an infinity or NaN in the first value, not the reverse, so the original goes first.
 */
#include "support.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <cstdlib>

namespace orvanta::fuzz {

void initApplication()
{
    // QCoreApplication keeps a reference to argc: it must outlive the object.
    static int argc = 1;
    static char name[] = "orvanta_fuzz";
    static char *argv[] = {name, nullptr};
    // Initialised once, so repeated calls add nothing; an application created here is never
    // deleted.
    static QCoreApplication *app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    Q_UNUSED(app);
}

void fail(const char *condition, const char *file, int line, const QString &detail)
{
    std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, condition);
    if (!detail.isEmpty())
        std::fprintf(stderr, "  %s\n", detail.toUtf8().constData());
    // abort() need not flush open streams.
    std::fflush(stderr);
    std::abort();
}

bool sameJson(const json::value &a, const json::value &b)
{
    // JSON cannot spell these; null is a fair way to write them.
    if (a.is_double() && !std::isfinite(a.get_double()))
        return b.is_null() || (b.is_double() && (std::isnan(a.get_double()) ? std::isnan(b.get_double())
                                                                               : a.get_double() == b.get_double()));
    if (a.is_double() && b.is_double()) {
        const double x = a.get_double();
        const double y = b.get_double();
        // At x = 1.0 this allows 2^-50, four units in the last place; near zero that share
        // vanishes and the denormal floor takes over.
        return x == y
               || std::abs(x - y) <= std::max(std::abs(x) * 0x1p-50, 4 * std::numeric_limits<double>::denorm_min());
    }
    if (a.is_array() && b.is_array()) {
        const json::array &x = a.get_array();
        const json::array &y = b.get_array();
        if (x.size() != y.size())
            return false;
        for (size_t i = 0; i < x.size(); ++i)
            if (!sameJson(x[i], y[i]))
                return false;
        return true;
    }
    if (a.is_object() && b.is_object()) {
        const json::object &x = a.get_object();
        const json::object &y = b.get_object();
        if (x.size() != y.size())
            return false;
        // Equal sizes let j go without an end test. Members pair by position, so reordered keys
        // differ, unlike with Boost's own ==.
        for (auto i = x.begin(), j = y.begin(); i != x.end(); ++i, ++j)
            if (i->key() != j->key() || !sameJson(i->value(), j->value()))
                return false;
        return true;
    }
    return a == b;
}

} // namespace orvanta::fuzz
