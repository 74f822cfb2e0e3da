// bench_first_paint: runs one window program in the X server of DISPLAY and prints how long it
// took until its first pixels reached the screen, and its peak memory.
//
//   bench_first_paint [--cwd DIR] [--out FILE] [--err FILE] [--timeout SECONDS] -- PROGRAM ARGS...
//
// Prints "NANOSECONDS MAX_RSS_KIB STATUS" as bench_measure does, but the time ends at the first
// damage the server reports on its screen (XDamage on the root window, which every window
// drawn into damages), not at the program's exit: what a person waits for, without the
// program's teardown. The server must run nothing else that draws (a private Xvfb started
// with -nocursor, whose cursor would draw too). The program is then waited for, for its status
// and peak memory; one that ends without drawing gets status 125.

#include <poll.h>

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include "bench/launch.hpp"

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "bench_first_paint: %s\n", what);
    std::exit(127);
}

} // namespace

int main(int argc, char** argv) {
    const auto launch = bench::parseLaunch(argc, argv);
    int screenNumber = 0;
    xcb_connection_t* server = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(server)) {
        fail("cannot connect to the X server of DISPLAY");
    }
    const auto* extension = xcb_get_extension_data(server, &xcb_damage_id);
    if (extension == nullptr || !extension->present) {
        fail("the X server has no DAMAGE extension");
    }
    free(xcb_damage_query_version_reply(server, xcb_damage_query_version(server, 1, 1), nullptr));
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(server));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) {
        xcb_screen_next(&screens);
    }
    const xcb_damage_damage_t damage = xcb_generate_id(server);
    xcb_damage_create(server, damage, screens.data->root, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
    // A new damage object on a window starts with the whole window damaged, and says so: that
    // report is let go and the damage cleared, and a round trip makes sure both are done before
    // the program starts, so the next report is the program's drawing.
    xcb_damage_subtract(server, damage, XCB_NONE, XCB_NONE);
    free(xcb_get_input_focus_reply(server, xcb_get_input_focus(server), nullptr));
    while (xcb_generic_event_t* event = xcb_poll_for_event(server)) {
        free(event);
    }
    const int notify = extension->first_event + XCB_DAMAGE_NOTIFY;

    const long long started = bench::nanoseconds();
    const pid_t child = bench::start(launch);
    if (child < 0) {
        fail("cannot fork");
    }
    long long painted = -1;
    int code = 0;
    rusage usage{};
    bool ended = false;
    pollfd watched{xcb_get_file_descriptor(server), POLLIN, 0};
    while (painted < 0 && !ended) {
        ::poll(&watched, 1, 5); // the program's end is looked for between events
        while (xcb_generic_event_t* event = xcb_poll_for_event(server)) {
            if ((event->response_type & 0x7f) == notify && painted < 0) {
                painted = bench::nanoseconds();
            }
            free(event);
        }
        if (xcb_connection_has_error(server)) {
            fail("the X server closed the connection");
        }
        ended = painted < 0 && bench::finish(child, WNOHANG, code, usage) > 0;
    }
    if (!ended && bench::finish(child, 0, code, usage) < 0) {
        fail("wait4 failed");
    }
    xcb_disconnect(server);
    std::printf("%lld %ld %d\n", painted < 0 ? 0 : painted - started, usage.ru_maxrss,
                painted < 0 ? 125 : code);
    return 0;
}
