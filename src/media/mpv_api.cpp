/*
 * Turns the loaded libmpv into a table of function pointers that the player calls through. The
 * first mpvApi() call runs resolve(), which looks up each symbol, checks the client API version
 * and leaves its outcome in a function-local static. Later calls only read that outcome, so a
 * failure is as lasting as a success.
 */
#include "mpv_api.h"

#include "platform/libmpv_loader.h"

#include <QLibrary>
#include <QStringList>

namespace orvanta::media {

QString MpvApi::errorText(int error) const
{
    // The slot is null in a table that was never filled; the number then stands in for the text,
    // so -4 gives "mpv error -4".
    const char *text = error_string ? error_string(error) : nullptr;
    return text ? QString::fromUtf8(text) : QStringLiteral("mpv error %1").arg(error);
}

namespace {

// On an early return `api` may be partly filled, so only `complete` says whether it may be handed
// out.
struct Resolved
{
    MpvApi api;
    bool complete = false;
    QString error;
};

Resolved resolve()
{
    Resolved out;
    const platform::LibmpvLoader::Result loaded = platform::LibmpvLoader::ensureLoaded();
    QLibrary *library = platform::LibmpvLoader::library();
    if (!loaded.loaded || !library) {
        out.error = QStringLiteral("libmpv is not loaded");
        return out;
    }
    QStringList missing;
    auto bind = [&](auto &slot, const char *name) {
        // The cast takes its type from the slot, which decltype sees as a reference. A missing
        // symbol is noted and the search goes on, so the error names them all.
        slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(library->resolve(name));
        if (!slot)
            missing << QString::fromLatin1(name);
    };
    MpvApi &a = out.api;
    bind(a.client_api_version, "mpv_client_api_version");
    bind(a.error_string, "mpv_error_string");
    bind(a.create, "mpv_create");
    bind(a.initialize, "mpv_initialize");
    bind(a.terminate_destroy, "mpv_terminate_destroy");
    bind(a.set_option_string, "mpv_set_option_string");
    bind(a.command_node_async, "mpv_command_node_async");
    bind(a.set_property_async, "mpv_set_property_async");
    bind(a.observe_property, "mpv_observe_property");
    bind(a.request_log_messages, "mpv_request_log_messages");
    bind(a.wait_event, "mpv_wait_event");
    bind(a.set_wakeup_callback, "mpv_set_wakeup_callback");
    bind(a.create_client, "mpv_create_client");
    bind(a.destroy, "mpv_destroy");
    bind(a.hook_add, "mpv_hook_add");
    bind(a.hook_continue, "mpv_hook_continue");
    bind(a.render_context_create, "mpv_render_context_create");
    bind(a.render_context_set_update_callback, "mpv_render_context_set_update_callback");
    bind(a.render_context_update, "mpv_render_context_update");
    bind(a.render_context_render, "mpv_render_context_render");
    bind(a.render_context_free, "mpv_render_context_free");
    if (!missing.isEmpty()) {
        out.error =
            QStringLiteral("%1 lacks %2").arg(library->fileName(), missing.join(QStringLiteral(", ")));
        return out;
    }
    // Events carry playlist entry ids from client API 1.108 on; the
    // structures we read have kept their layout since, up to 2.x.
    const unsigned long version = a.client_api_version();
    // The major number sits above the low 16 bits: 1.108 is 65536 + 108 = 65644. Only majors are
    // compared at the upper end, so a newer minor than the headers' passes.
    if (version < MPV_MAKE_VERSION(1, 108) || (version >> 16) > (MPV_CLIENT_API_VERSION >> 16)) {
        out.error = QStringLiteral("libmpv client API %1.%2 is not supported")
                        .arg(version >> 16)
                        .arg(version & 0xffff);
        return out;
    }
    out.complete = true;
    return out;
}

} // namespace

const MpvApi *mpvApi(QString *error)
{
    // C++ runs this initialiser once, and other threads arriving meanwhile wait for it.
    static const Resolved resolved = resolve();
    // Success clears the caller's text, as the stored error is then empty.
    if (error)
        *error = resolved.error;
    return resolved.complete ? &resolved.api : nullptr;
}

} // namespace orvanta::media
