#include "mpv_options.h"

#include "mpv_api.h"

#include <QThread>

namespace orvanta::media {

namespace {

struct Option
{
    const char *name;
    const char *value;
    const char *fallback = nullptr; // tried when value is refused
    bool optional = false;          // an mpv without the option still starts
};

const Option kOptions[] = {
    {"vo", "libmpv"},
    // Otherwise mpv holds the render thread until each frame's display time.
    {"video-timing-offset", "0"},
    {"config", "no"},
    {"input-default-bindings", "no"},
    {"input-vo-keyboard", "no"},
    {"osc", "no"},
    // Built-in scripts are kept off one by one; load-scripts covers only the
    // user's own. Names change between mpv versions, hence optional.
    {"load-scripts", "no"},
    {"ytdl", "no"},
    {"load-stats-overlay", "no", nullptr, true},
    {"load-osd-console", "no", nullptr, true},
    {"load-auto-profiles", "no", nullptr, true},
    {"load-unsafe-playlists", "no"},
    // auto-safe picks only hardware decoders mpv's developers support and
    // falls back to software decoding; with the OpenGL render API that means
    // a copy-back decoder where no GL interop exists (Windows d3d11va-copy).
    // An mpv that does not know auto-safe gets auto-copy, which never needs
    // interop with our context.
    {"hwdec", "auto-safe", "auto-copy"},
    {"keep-open", "yes"},
    // With no sound device the chosen audio track still plays, silently,
    // instead of mpv dropping audio altogether.
    {"audio-fallback-to-null", "yes", nullptr, true},
    {"network-timeout", "5"},
    {"cache", "yes"},
    {"hr-seek", "yes"},
    {"demuxer-max-bytes", "67108864"},
    {"demuxer-max-back-bytes", "67108864"},
    // A dropped HTTP connection is reopened where it broke instead of ending
    // the file; ffmpeg ignores the names it does not know.
    {"stream-lavf-o", "reconnect=1,reconnect_streamed=1,reconnect_on_network_error=1,reconnect_delay_max=5"},
    {"sub-color", "#FFFFFFFF"},
    {"sub-font-size", "32"},
    {"sub-align-y", "bottom"},
    // Up to mpv 0.37 a translucent back colour alone draws the box; later
    // versions want the border style as well.
    {"sub-back-color", "#99000000"},
    {"sub-border-style", "background-box", nullptr, true},
};

// A software decoder runs a thread per core and one more, up to 16, each
// with frames of its own in flight. Past 8 a player that decodes in real
// time gains nothing but memory (some 30 MB on 16 threads at 720p) and a
// frame of delay per thread; below that, mpv's own choice.
const char *decoderThreads()
{
    return QThread::idealThreadCount() > 8 ? "8" : "0";
}

QString apply(const MpvApi &api, mpv_handle *handle, const Option &option)
{
    int result = api.set_option_string(handle, option.name, option.value);
    if (result < 0 && option.fallback)
        result = api.set_option_string(handle, option.name, option.fallback);
    if (result < 0 && !option.optional)
        return QStringLiteral("mpv option %1=%2: %3")
            .arg(QLatin1String(option.name), QLatin1String(option.value), api.errorText(result));
    return {};
}

} // namespace

QString applyPlayerOptions(const MpvApi &api, mpv_handle *handle)
{
    for (const Option &option : kOptions) {
        if (QString error = apply(api, handle, option); !error.isEmpty())
            return error;
    }
    return apply(api, handle, Option{"vd-lavc-threads", decoderThreads()});
}

} // namespace orvanta::media
