/*
 * Forwards the mpv C functions into a libmpv opened at run time. A forwarder looks up its own name
 * on its first call, which opens the library if nothing has yet, keeps the pointer in a static and
 * passes its arguments on unchanged. When the lookup gives null it returns a fixed value, or does
 * nothing if it is void. Calling MpvLibrary::open() first is therefore optional; it tells a caller
 * early whether the library is there.
 */
#include "MpvLibrary.h"

#include <QtGlobal>
#include <dlfcn.h>
#include <mpv/client.h>
#include <mpv/render.h>
#include <mutex>

namespace {

// Stays null for the whole run once the first attempt has failed, as call_once does not repeat the
// lambda. The handle is never closed, which keeps the pointers cached by the forwarders valid.
void* library()
{
    static void* handle = nullptr;
    static std::once_flag opened;
    std::call_once(opened, [] {
        // RTLD_NOW makes an unresolved symbol fail here, where it is reported, and not during a
        // later call. RTLD_LOCAL keeps libmpv's symbols out of the global scope, where the
        // forwarders have the same names.
        handle = dlopen("libmpv.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            qWarning("The video library could not be opened: %s", dlerror());
        }
    });
    return handle;
}

// The library's own function of the same name and type as `Function`, looked up once.
template <typename Function> Function* resolved(const char* name)
{
    void* handle = library();
    // Searching through the handle finds the library's function; a global search could find the
    // forwarder itself, which would then call itself.
    return handle ? reinterpret_cast<Function*>(dlsym(handle, name)) : nullptr;
}

// Ends in an open if: the block written after it is the fallback and has to return, because the
// next line calls through the pointer. A null result is cached too.
#define VISTREL_MPV_FUNCTION(name) \
    static auto* const function = resolved<decltype(::name)>(#name); \
    if (!function)

} // namespace

bool MpvLibrary::open()
{
    return library() != nullptr;
}

extern "C" {

mpv_handle* mpv_create(void)
{
    VISTREL_MPV_FUNCTION(mpv_create) { return nullptr; }
    return function();
}

mpv_handle* mpv_create_client(mpv_handle* ctx, const char* name)
{
    VISTREL_MPV_FUNCTION(mpv_create_client) { return nullptr; }
    return function(ctx, name);
}

int mpv_initialize(mpv_handle* ctx)
{
    // mpv's error codes are negative, so the usual test for a result below 0 catches this as well.
    VISTREL_MPV_FUNCTION(mpv_initialize) { return MPV_ERROR_UNINITIALIZED; }
    return function(ctx);
}

void mpv_destroy(mpv_handle* ctx)
{
    VISTREL_MPV_FUNCTION(mpv_destroy) { return; }
    function(ctx);
}

void mpv_terminate_destroy(mpv_handle* ctx)
{
    VISTREL_MPV_FUNCTION(mpv_terminate_destroy) { return; }
    function(ctx);
}

const char* mpv_error_string(int error)
{
    // A text and not null, so that a caller can print the result directly.
    VISTREL_MPV_FUNCTION(mpv_error_string) { return "the video library could not be opened"; }
    return function(error);
}

void mpv_free(void* data)
{
    // Without the library no memory can have come from it, so there is nothing to release.
    VISTREL_MPV_FUNCTION(mpv_free) { return; }
    function(data);
}

void mpv_free_node_contents(mpv_node* node)
{
    VISTREL_MPV_FUNCTION(mpv_free_node_contents) { return; }
    function(node);
}

int mpv_set_option_string(mpv_handle* ctx, const char* name, const char* data)
{
    VISTREL_MPV_FUNCTION(mpv_set_option_string) { return MPV_ERROR_UNINITIALIZED; }
    return function(ctx, name, data);
}

int mpv_command(mpv_handle* ctx, const char** args)
{
    VISTREL_MPV_FUNCTION(mpv_command) { return MPV_ERROR_UNINITIALIZED; }
    return function(ctx, args);
}

int mpv_command_ret(mpv_handle* ctx, const char** args, mpv_node* result)
{
    // The fallback leaves result unwritten; check the return value before reading it.
    VISTREL_MPV_FUNCTION(mpv_command_ret) { return MPV_ERROR_UNINITIALIZED; }
    return function(ctx, args, result);
}

int mpv_set_property_string(mpv_handle* ctx, const char* name, const char* data)
{
    VISTREL_MPV_FUNCTION(mpv_set_property_string) { return MPV_ERROR_UNINITIALIZED; }
    return function(ctx, name, data);
}

int mpv_get_property(mpv_handle* ctx, const char* name, mpv_format format, void* data)
{
    VISTREL_MPV_FUNCTION(mpv_get_property) { return MPV_ERROR_UNINITIALIZED; }
    return function(ctx, name, format, data);
}

char* mpv_get_property_string(mpv_handle* ctx, const char* name)
{
    VISTREL_MPV_FUNCTION(mpv_get_property_string) { return nullptr; }
    return function(ctx, name);
}

int mpv_observe_property(mpv_handle* mpv, uint64_t reply_userdata, const char* name, mpv_format format)
{
    VISTREL_MPV_FUNCTION(mpv_observe_property) { return MPV_ERROR_UNINITIALIZED; }
    return function(mpv, reply_userdata, name, format);
}

int mpv_request_event(mpv_handle* ctx, mpv_event_id event, int enable)
{
    VISTREL_MPV_FUNCTION(mpv_request_event) { return MPV_ERROR_UNINITIALIZED; }
    return function(ctx, event, enable);
}

int64_t mpv_get_time_us(mpv_handle* ctx)
{
    VISTREL_MPV_FUNCTION(mpv_get_time_us)
    {
        return 0;
    }
    return function(ctx);
}

mpv_event* mpv_wait_event(mpv_handle* ctx, double timeout)
{
    // Without the library there is no handle to wait on; callers stop at a missing handle first.
    VISTREL_MPV_FUNCTION(mpv_wait_event) { return nullptr; }
    return function(ctx, timeout);
}

void mpv_set_wakeup_callback(mpv_handle* ctx, void (*cb)(void* d), void* d)
{
    VISTREL_MPV_FUNCTION(mpv_set_wakeup_callback) { return; }
    function(ctx, cb, d);
}

int mpv_render_context_create(mpv_render_context** res, mpv_handle* mpv, mpv_render_param* params)
{
    VISTREL_MPV_FUNCTION(mpv_render_context_create) { return MPV_ERROR_UNINITIALIZED; }
    return function(res, mpv, params);
}

void mpv_render_context_set_update_callback(mpv_render_context* ctx, mpv_render_update_fn callback,
                                            void* callback_ctx)
{
    VISTREL_MPV_FUNCTION(mpv_render_context_set_update_callback) { return; }
    function(ctx, callback, callback_ctx);
}

int mpv_render_context_render(mpv_render_context* ctx, mpv_render_param* params)
{
    VISTREL_MPV_FUNCTION(mpv_render_context_render) { return MPV_ERROR_UNINITIALIZED; }
    return function(ctx, params);
}

int mpv_render_context_get_info(mpv_render_context* ctx, mpv_render_param param)
{
    VISTREL_MPV_FUNCTION(mpv_render_context_get_info)
    {
        return MPV_ERROR_UNINITIALIZED;
    }
    return function(ctx, param);
}

void mpv_render_context_free(mpv_render_context* ctx)
{
    VISTREL_MPV_FUNCTION(mpv_render_context_free) { return; }
    function(ctx);
}

} // extern "C"
