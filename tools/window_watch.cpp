/* Starts a program under X and reports, in milliseconds from the exec, when
 * its top-level windows of the given titles are mapped, one after the other,
 * and the program's resident memory then and a settle time later. After each
 * window but the last it presses Esc there (xdotool), which leads on.
 *
 *   window_watch SETTLE_MS TITLE[,TITLE...] PROGRAM [ARGS...]
 *
 * Prints a line "mapped_ms rss_kb_at_map rss_kb_after_settle" per window, then
 * ends the program. Used by tools/measure_start.sh. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

static long rss_kb(pid_t pid) {
    char path[64], line[256];
    long kb = -1;
    snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
    FILE* f = fopen(path, "r");
    if (!f)
        return -1;
    while (fgets(line, sizeof line, f))
        if (sscanf(line, "VmRSS: %ld kB", &kb) == 1)
            break;
    fclose(f);
    return kb;
}

// The window's title as UTF-8 (_NET_WM_NAME), else its plain WM_NAME.
static int titled(Display* d, Window w, const char* title) {
    int match = 0;
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* utf8 = NULL;
    if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False), 0, 1024, False,
                           XInternAtom(d, "UTF8_STRING", False), &type, &format, &count, &after,
                           &utf8) == Success &&
        utf8) {
        match = strcmp((const char*)utf8, title) == 0;
        XFree(utf8);
        if (count > 0)
            return match;
    }
    char* name = NULL;
    if (XFetchName(d, w, &name) && name) {
        match = strcmp(name, title) == 0;
        XFree(name);
    }
    return match;
}

int main(int argc, char** argv) {
    if (argc < 4) {
        fprintf(stderr, "usage: window_watch SETTLE_MS TITLE[,TITLE...] PROGRAM [ARGS...]\n");
        return 2;
    }
    const int settle = atoi(argv[1]);
    char* titles = argv[2];
    Display* d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "window_watch: no display\n");
        return 2;
    }
    XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
    XSync(d, False);
    const double start = now_ms();
    pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[3], argv + 3);
        _exit(127);
    }
    char* list[8];
    int count = 0;
    for (char* t = strtok(titles, ","); t && count < 8; t = strtok(NULL, ","))
        list[count++] = t;
    int status = 0;
    for (int i = 0; i < count; ++i) {
        double mapped = -1;
        long at_map = -1;
        Window window = 0;
        const double give_up = now_ms() + 60000;
        while (mapped < 0 && now_ms() < give_up) {
            while (XPending(d)) {
                XEvent e;
                XNextEvent(d, &e);
                if (e.type == MapNotify && titled(d, e.xmap.window, list[i])) {
                    mapped = now_ms() - start;
                    at_map = rss_kb(pid);
                    window = e.xmap.window;
                    break;
                }
            }
            if (mapped < 0)
                usleep(200);
        }
        if (mapped < 0) {
            fprintf(stderr, "window_watch: no window titled '%s' appeared\n", list[i]);
            status = 1;
            break;
        }
        if (settle > 0)
            usleep((useconds_t)settle * 1000);
        printf("%.1f %ld %ld\n", mapped, at_map, rss_kb(pid));
        fflush(stdout);
        if (i + 1 < count) {
            char command[128];
            snprintf(command, sizeof command,
                     "xdotool windowfocus --sync %lu key Escape >/dev/null 2>&1",
                     (unsigned long)window);
            if (system(command) != 0)
                fprintf(stderr, "window_watch: could not press Esc\n");
        }
    }
    kill(pid, SIGKILL);
    waitpid(pid, NULL, 0);
    return status;
}
