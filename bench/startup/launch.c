// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
/* Start-up of Kalkulator against the floor, a one-button Qt Widgets window, measured from a
 * launcher that costs next to nothing itself.
 *
 *   bench_startup_launch [--runs N] [--warmup N] [--settle SECONDS] [--no-callgrind]
 *                        FLOOR KALKULATOR [BEFORE] [OTHER]
 *
 * Each program may be given as NAME=PATH to name it in the report. The first is the floor
 * that the others' ratios are taken against.
 *
 * One Xvfb of its own (no window manager); the programs take turns, floor first (A B A B ...),
 * each run with a fresh HOME and XDG runtime directory, started with fork and exec. For each
 * run it notes, on the launcher's monotonic clock from just before the fork:
 *
 *   map    the MapNotify of the program's first top-level window (SubstructureNotify on the
 *          root window);
 *   paint  the first Damage report after that map: the first pixels the program puts into
 *          its window (a Damage object on the root window, created before the program starts,
 *          so nothing the program draws can come before it is watched; Qt's windows have no
 *          background, so the server itself draws nothing into them on the map);
 *   VmHWM  the peak resident memory, read from /proc/PID/status once the window has been
 *          shown for SETTLE seconds.
 *
 * Then, unless --no-callgrind, each program runs once under callgrind until its first idle
 * moment: the window mapped and painted, every thread of the process asleep and no CPU time
 * spent for a whole second. The counters are dumped there (callgrind_control -d) and the
 * process is killed, so nothing after that moment is counted. The profiles are kept in the
 * directory named by STARTUP_PROFILE_DIR when it is set (for callgrind_annotate).
 *
 * Prints every run, the medians (with the least time, the run least disturbed by whatever
 * else the machine was doing), and the ratios of the medians to the floor's. Exit code 77 (skipped) when
 * Xvfb is missing or the display cannot be opened.
 */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <ftw.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#define SKIP 77
#define MAX_PROGRAMS 4
#define MAX_RUNS 1000

extern char **environ;

static Display *display;
static Window root;
static int damageEventBase;
static char displayName[32];

static double nowMs(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}

static void fail(const char *what)
{
    fprintf(stderr, "bench_startup_launch: %s\n", what);
    exit(1);
}

/* Xvfb picks a free display number and writes it to the descriptor it is given. */
static pid_t startXvfb(void)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        fail("pipe");
    pid_t pid = fork();
    if (pid == 0) {
        char fd[16];
        snprintf(fd, sizeof fd, "%d", pipeEnds[1]);
        close(pipeEnds[0]);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execlp("Xvfb", "Xvfb", "-displayfd", fd, "-screen", "0", "1280x1024x24", "-nolisten", "tcp", (char *)NULL);
        _exit(127);
    }
    close(pipeEnds[1]);
    /* Read up to the newline: Xvfb writes it apart from the number and gives up when the
     * pipe has been closed before. */
    char number[16] = {0};
    size_t got = 0;
    while (got < sizeof number - 1 && !strchr(number, '\n')) {
        const ssize_t part = read(pipeEnds[0], number + got, sizeof number - 1 - got);
        if (part <= 0)
            break;
        got += (size_t)part;
    }
    close(pipeEnds[0]);
    if (!strchr(number, '\n') || number[0] < '0' || number[0] > '9') {
        kill(pid, SIGTERM);
        waitpid(pid, NULL, 0);
        return -1;
    }
    number[strcspn(number, "\n")] = '\0';
    snprintf(displayName, sizeof displayName, ":%s", number);
    return pid;
}

static int removeEntry(const char *path, const struct stat *status, int flag, struct FTW *walk)
{
    (void)status;
    (void)flag;
    (void)walk;
    remove(path);
    return 0;
}

/* The environment of a run: this one without display, Qt and XDG settings, plus the given
 * display, HOME and XDG_RUNTIME_DIR. */
static char **runEnvironment(const char *home, const char *runtime)
{
    size_t count = 0;
    while (environ[count])
        ++count;
    char **env = calloc(count + 4, sizeof *env);
    size_t used = 0;
    for (size_t i = 0; i < count; ++i) {
        const char *entry = environ[i];
        if (strncmp(entry, "XDG_", 4) == 0 || strncmp(entry, "QT_", 3) == 0 || strncmp(entry, "HOME=", 5) == 0
            || strncmp(entry, "DISPLAY=", 8) == 0 || strncmp(entry, "WAYLAND_DISPLAY=", 16) == 0)
            continue;
        env[used++] = (char *)entry;
    }
    if (asprintf(&env[used++], "DISPLAY=%s", displayName) < 0 || asprintf(&env[used++], "HOME=%s", home) < 0
        || asprintf(&env[used++], "XDG_RUNTIME_DIR=%s", runtime) < 0)
        fail("out of memory");
    return env;
}

static void drainEvents(void)
{
    XSync(display, False);
    XEvent event;
    while (XPending(display))
        XNextEvent(display, &event);
}

/* Whether the process has exited; it is left for endProcess to reap. */
static int hasEnded(pid_t pid)
{
    siginfo_t info = {0};
    return waitid(P_PID, pid, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
}

/* Waits for the map and the first paint of the program's window; times are in ms from
 * `start`, or negative when the timeout passed first or the program ended without one. */
static void waitForWindow(pid_t pid, double start, double timeoutMs, double *mapMs, double *paintMs)
{
    *mapMs = *paintMs = -1;
    const int fd = ConnectionNumber(display);
    while (*paintMs < 0) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && *mapMs < 0 && !event.xmap.override_redirect && event.xmap.event == root) {
                *mapMs = nowMs() - start;
            } else if (event.type == damageEventBase + XDamageNotify && *mapMs >= 0 && *paintMs < 0) {
                *paintMs = nowMs() - start;
            }
        }
        if (*paintMs >= 0)
            break;
        const double left = start + timeoutMs - nowMs();
        if (left <= 0 || hasEnded(pid))
            return;
        struct pollfd watch = {fd, POLLIN, 0};
        poll(&watch, 1, left < 100 ? (int)left + 1 : 100);
    }
}

static long peakKb(pid_t pid)
{
    char path[64], line[256];
    snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
    FILE *status = fopen(path, "r");
    long kb = -1;
    while (status && fgets(line, sizeof line, status))
        if (strncmp(line, "VmHWM:", 6) == 0)
            kb = strtol(line + 6, NULL, 10);
    if (status)
        fclose(status);
    return kb;
}

/* CPU ticks of every thread of the process; *asleep is set when none of them is running. */
static long long processTicks(pid_t pid, int *asleep)
{
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/task", (int)pid);
    DIR *tasks = opendir(path);
    long long ticks = 0;
    *asleep = 1;
    if (!tasks) {
        *asleep = 0;
        return -1;
    }
    struct dirent *task;
    while ((task = readdir(tasks))) {
        if (task->d_name[0] == '.')
            continue;
        char statPath[600], text[1024];
        snprintf(statPath, sizeof statPath, "%s/%s/stat", path, task->d_name);
        FILE *stat = fopen(statPath, "r");
        if (!stat)
            continue;
        size_t got = fread(text, 1, sizeof text - 1, stat);
        fclose(stat);
        text[got] = '\0';
        /* Fields after the command's closing parenthesis: state, then utime and stime are the
         * 12th and 13th after it. */
        const char *rest = strrchr(text, ')');
        if (!rest)
            continue;
        char state = 0;
        unsigned long long utime = 0, stime = 0;
        if (sscanf(rest + 2, "%c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &state, &utime, &stime) == 3) {
            ticks += (long long)(utime + stime);
            if (state != 'S' && state != 'D')
                *asleep = 0;
        }
    }
    closedir(tasks);
    return ticks;
}

struct Program
{
    const char *name;
    const char *path;
    double mapMs[MAX_RUNS], paintMs[MAX_RUNS];
    long peakKb[MAX_RUNS];
    int runs;
    long long instructions;
};

static pid_t launch(char *const argv[], const char *home, double *start)
{
    char runtime[PATH_MAX];
    snprintf(runtime, sizeof runtime, "%s/runtime", home);
    mkdir(runtime, 0700);
    char **env = runEnvironment(home, runtime);
    *start = nowMs();
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execve(argv[0], argv, env);
        _exit(127);
    }
    for (int i = 0; env[i]; ++i)
        if (strncmp(env[i], "DISPLAY=", 8) == 0 || strncmp(env[i], "HOME=", 5) == 0
            || strncmp(env[i], "XDG_RUNTIME_DIR=", 16) == 0)
            free(env[i]);
    free(env);
    return pid;
}

static void endProcess(pid_t pid)
{
    kill(pid, SIGKILL);
    waitpid(pid, NULL, 0);
}

static void measureOnce(struct Program *program, int keep, double settle)
{
    char home[] = "/tmp/kalk-startup-home-XXXXXX";
    if (!mkdtemp(home))
        fail("mkdtemp");
    drainEvents();
    char *argv[] = {(char *)program->path, NULL};
    double start, mapMs, paintMs;
    pid_t pid = launch(argv, home, &start);
    waitForWindow(pid, start, 20000, &mapMs, &paintMs);
    if (paintMs < 0) {
        endProcess(pid);
        fprintf(stderr, "bench_startup_launch: %s: no window %s within 20 s\n", program->path,
                mapMs < 0 ? "mapped" : "painted");
        exit(1);
    }
    usleep((useconds_t)(settle * 1e6));
    long kb = peakKb(pid);
    endProcess(pid);
    nftw(home, removeEntry, 16, FTW_DEPTH | FTW_PHYS);
    printf("%-7s %-10s map %7.1f ms  paint %7.1f ms  VmHWM %6.1f MB\n", keep ? "run" : "warm-up", program->name, mapMs,
           paintMs, kb / 1024.0);
    fflush(stdout);
    if (keep) {
        program->mapMs[program->runs] = mapMs;
        program->paintMs[program->runs] = paintMs;
        program->peakKb[program->runs] = kb;
        ++program->runs;
    }
}

/* Instructions from exec to the first idle moment, counted by callgrind; -1 on failure. */
static long long countInstructions(struct Program *program, const char *profileDir)
{
    char home[] = "/tmp/kalk-startup-home-XXXXXX";
    if (!mkdtemp(home))
        fail("mkdtemp");
    char outFile[PATH_MAX], outOption[PATH_MAX + 32];
    snprintf(outFile, sizeof outFile, "%s/callgrind.%s", profileDir ? profileDir : home, program->name);
    snprintf(outOption, sizeof outOption, "--callgrind-out-file=%s", outFile);
    char valgrind[] = "/usr/bin/valgrind";
    char *argv[] = {valgrind, "--tool=callgrind", "--dump-instr=yes", outOption, (char *)program->path, NULL};
    drainEvents();
    double start, mapMs, paintMs;
    pid_t pid = launch(argv, home, &start);
    waitForWindow(pid, start, 300000, &mapMs, &paintMs);
    long long instructions = -1;
    if (paintMs >= 0) {
        /* Idle: every thread asleep and no CPU time spent, over ten samples a tenth of a second apart. */
        long long last = -1;
        int quiet = 0;
        const double deadline = nowMs() + 300000;
        while (quiet < 10 && nowMs() < deadline) {
            usleep(100000);
            int asleep;
            long long ticks = processTicks(pid, &asleep);
            quiet = (asleep && ticks == last) ? quiet + 1 : 0;
            last = ticks;
        }
        char command[PATH_MAX + 64];
        snprintf(command, sizeof command, "callgrind_control -d %d >/dev/null 2>&1", (int)pid);
        if (quiet >= 10 && system(command) == 0) {
            /* The dump is the file with the suffix .1; its totals line is all of it. */
            char dump[PATH_MAX + 8], line[256];
            snprintf(dump, sizeof dump, "%s.1", outFile);
            for (int tries = 0; tries < 100 && instructions < 0; ++tries) {
                FILE *file = fopen(dump, "r");
                while (file && fgets(line, sizeof line, file))
                    if (strncmp(line, "totals:", 7) == 0)
                        instructions = strtoll(line + 7, NULL, 10);
                if (file)
                    fclose(file);
                if (instructions < 0)
                    usleep(100000);
            }
        }
    }
    endProcess(pid);
    if (profileDir)
        remove(outFile); /* the empty remainder written at the end */
    nftw(home, removeEntry, 16, FTW_DEPTH | FTW_PHYS);
    return instructions;
}

static int compareDoubles(const void *a, const void *b)
{
    const double x = *(const double *)a, y = *(const double *)b;
    return (x > y) - (x < y);
}

static double median(const double *values, int count)
{
    double sorted[MAX_RUNS];
    memcpy(sorted, values, count * sizeof *values);
    qsort(sorted, count, sizeof *sorted, compareDoubles);
    return count % 2 ? sorted[count / 2] : (sorted[count / 2 - 1] + sorted[count / 2]) / 2;
}

static void usage(void)
{
    fprintf(stderr, "usage: bench_startup_launch [--runs N] [--warmup N] [--settle SECONDS] [--no-callgrind] "
                    "FLOOR KALKULATOR [BEFORE] [OTHER]\n"
                    "       (each may be NAME=PATH)\n");
    exit(2);
}

int main(int argc, char **argv)
{
    int runs = 15, warmup = 2, callgrind = 1;
    double settle = 0.5;
    int arg = 1;
    for (; arg < argc && strncmp(argv[arg], "--", 2) == 0; ++arg) {
        if (strcmp(argv[arg], "--no-callgrind") == 0)
            callgrind = 0;
        else if (arg + 1 < argc && strcmp(argv[arg], "--runs") == 0)
            runs = atoi(argv[++arg]);
        else if (arg + 1 < argc && strcmp(argv[arg], "--warmup") == 0)
            warmup = atoi(argv[++arg]);
        else if (arg + 1 < argc && strcmp(argv[arg], "--settle") == 0)
            settle = atof(argv[++arg]);
        else
            usage();
    }
    const int programCount = argc - arg;
    if (programCount < 2 || programCount > MAX_PROGRAMS || runs < 1 || runs > MAX_RUNS || warmup < 0)
        usage();
    static struct Program programs[MAX_PROGRAMS];
    const char *names[MAX_PROGRAMS] = {"floor", "kalkulator", "before", "other"};
    for (int i = 0; i < programCount; ++i) {
        /* NAME=PATH names a program in the report; a bare PATH takes the name of its place. */
        char *equals = strchr(argv[arg + i], '=');
        if (equals && equals != argv[arg + i]) {
            *equals = '\0';
            programs[i].name = argv[arg + i];
            programs[i].path = equals + 1;
        } else {
            programs[i].name = names[i];
            programs[i].path = argv[arg + i];
        }
        if (access(programs[i].path, X_OK) != 0) {
            fprintf(stderr, "bench_startup_launch: cannot run %s\n", programs[i].path);
            return 1;
        }
    }

    pid_t xvfb = startXvfb();
    if (xvfb < 0) {
        printf("SKIP: Xvfb is missing or did not start\n");
        return SKIP;
    }
    display = XOpenDisplay(displayName);
    int damageErrorBase;
    if (!display || !XDamageQueryExtension(display, &damageEventBase, &damageErrorBase)) {
        printf("SKIP: cannot open display %s with the Damage extension\n", displayName);
        kill(xvfb, SIGTERM);
        waitpid(xvfb, NULL, 0);
        return SKIP;
    }
    root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    /* Damage to the root window includes whatever is drawn into the windows on it. */
    XDamageCreate(display, root, XDamageReportRawRectangles);
    XSync(display, False);

    for (int round = 0; round < warmup + runs; ++round)
        for (int i = 0; i < programCount; ++i)
            measureOnce(&programs[i], round >= warmup, settle);

    const char *profileDir = getenv("STARTUP_PROFILE_DIR");
    if (profileDir && mkdir(profileDir, 0755) != 0 && errno != EEXIST)
        fail(profileDir);
    if (callgrind) {
        if (access("/usr/bin/valgrind", X_OK) != 0) {
            printf("callgrind: valgrind is missing, no instruction counts\n");
            callgrind = 0;
        }
        for (int i = 0; callgrind && i < programCount; ++i) {
            programs[i].instructions = countInstructions(&programs[i], profileDir);
            printf("callgrind %-10s %lld instructions to the first idle moment\n", programs[i].name,
                   programs[i].instructions);
            fflush(stdout);
        }
    }
    XCloseDisplay(display);
    kill(xvfb, SIGTERM);
    waitpid(xvfb, NULL, 0);

    double mapMedian[MAX_PROGRAMS], paintMedian[MAX_PROGRAMS], peakMedian[MAX_PROGRAMS];
    printf("\nmedians of %d runs each, exec to:\n", runs);
    for (int i = 0; i < programCount; ++i) {
        struct Program *p = &programs[i];
        double peaks[MAX_RUNS];
        for (int r = 0; r < p->runs; ++r)
            peaks[r] = p->peakKb[r] / 1024.0;
        mapMedian[i] = median(p->mapMs, p->runs);
        paintMedian[i] = median(p->paintMs, p->runs);
        peakMedian[i] = median(peaks, p->runs);
        double mapMin = p->mapMs[0], paintMin = p->paintMs[0];
        for (int r = 1; r < p->runs; ++r) {
            mapMin = p->mapMs[r] < mapMin ? p->mapMs[r] : mapMin;
            paintMin = p->paintMs[r] < paintMin ? p->paintMs[r] : paintMin;
        }
        printf("%-10s map %6.1f ms (least %5.1f)  first paint %6.1f ms (least %5.1f)  VmHWM %5.1f MB", p->name,
               mapMedian[i], mapMin, paintMedian[i], paintMin, peakMedian[i]);
        if (callgrind)
            printf("  instructions %6.1fM", p->instructions / 1e6);
        printf("\n");
    }
    for (int i = 1; i < programCount; ++i) {
        printf("ratio %s/floor: map %.2f, first paint %.2f, VmHWM %.2f", programs[i].name, mapMedian[i] / mapMedian[0],
               paintMedian[i] / paintMedian[0], peakMedian[i] / peakMedian[0]);
        if (callgrind && programs[i].instructions > 0 && programs[0].instructions > 0)
            printf(", instructions %.2f", (double)programs[i].instructions / programs[0].instructions);
        printf(" (goal: at most 1.10 each)\n");
    }
    FILE *loadavg = fopen("/proc/loadavg", "r");
    double load1, load5, load15;
    if (loadavg && fscanf(loadavg, "%lf %lf %lf", &load1, &load5, &load15) == 3)
        printf("load average at the end: %.2f %.2f %.2f\n", load1, load5, load15);
    if (loadavg)
        fclose(loadavg);
    return 0;
}
