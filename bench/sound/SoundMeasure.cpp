/*
 * Starts a private PulseAudio server, and optionally an Xvfb display, in a temporary folder,
 * records the server's null sink through parec, and finds tones in that recording with times on
 * the steady clock. Child forks and execs each helper in its own process group so that stopping it
 * also stops what it started. SoundSession must be started before Recorder::Start, which takes its
 * server and folder. The recorder's reader thread stores the samples and, for each read, the time
 * the first sample would have had; every conversion between sample index and milliseconds goes
 * through those reads. TraceWatcher follows a growing trace file whose lines may end in a "\tt="
 * stamp, and FindTone and FindBursts mark where 5 ms levels at one frequency cross half of their
 * median loud level.
 */
#include "SoundMeasure.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

extern char** environ;

namespace lorvane::soundbench {

namespace fs = std::filesystem;

// Milliseconds since the steady clock's epoch; read times, trace line times and deadlines all use
// it, so they can be compared with one another.
double NowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

namespace {

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// This process's environment with `more` applied: an empty value removes the name.
std::vector<std::string> MergedEnvironment(const Environment& more) {
    // A map keeps the names sorted and lets a later value replace an earlier one; an entry without
    // '=' is dropped.
    std::map<std::string, std::string> all;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const auto eq = entry.find('=');
        if (eq != std::string::npos) all[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    for (const auto& [name, value] : more) {
        // For example, PlayerEnvironment passes GST_AUDIOSINK with an empty value, so any
        // inherited GST_AUDIOSINK is removed rather than set to nothing.
        if (value.empty()) all.erase(name);
        else all[name] = value;
    }
    std::vector<std::string> out;
    for (const auto& [name, value] : all) out.push_back(name + "=" + value);
    return out;
}

}  // namespace

bool Child::Start(const std::vector<std::string>& argv, const Environment& more, const std::string& log_file,
                  int nice_level, int stdout_fd, int keep_fd, int stdin_fd) {
    // Stops any earlier child first, so one Child never holds more than one process.
    Stop();
    // Everything the child needs is made before fork: other threads may hold locks.
    std::vector<std::string> env_strings = MergedEnvironment(more);
    std::vector<char*> env;
    for (auto& e : env_strings) env.push_back(e.data());
    env.push_back(nullptr);
    std::vector<std::string> args = argv;
    std::vector<char*> arg_pointers;
    for (auto& a : args) arg_pointers.push_back(a.data());
    arg_pointers.push_back(nullptr);
    // An empty log_file sends the output to /dev/null. O_CLOEXEC keeps these descriptors out of
    // the program that is executed; the dup2 copies on 0, 1 and 2 do not carry the flag.
    const int out =
        ::open(log_file.empty() ? "/dev/null" : log_file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    const int null_in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(out);
        ::close(null_in);
        return false;
    }
    // In the child, setpgid makes a new group, which the parent also sets so the group exists
    // whichever runs first. Stdin comes from stdin_fd or /dev/null, stdout goes to stdout_fd or
    // the log, and stderr always goes to the log. If exec fails, _exit(127) leaves without running
    // the parent's destructors.
    if (pid == 0) {
        ::setpgid(0, 0);
        ::setpriority(PRIO_PROCESS, 0, nice_level);
        ::dup2(stdin_fd >= 0 ? stdin_fd : null_in, 0);
        ::dup2(stdout_fd >= 0 ? stdout_fd : out, 1);
        ::dup2(out, 2);
        // Clears close-on-exec on this one descriptor only, so it survives exec; Xvfb's -displayfd
        // pipe relies on this.
        if (keep_fd >= 0) ::fcntl(keep_fd, F_SETFD, 0);
        ::execvpe(arg_pointers[0], arg_pointers.data(), env.data());
        ::_exit(127);
    }
    ::setpgid(pid, pid);
    ::close(out);
    ::close(null_in);
    pid_ = pid;
    return true;
}

// Reaps the child without blocking; once it has been reaped, pid_ becomes -1 and later calls
// return false. Any other waitpid result counts as running.
bool Child::Running() {
    if (pid_ <= 0) return false;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return false;
    }
    return true;
}

// Sends SIGTERM to the whole group and polls every 10 ms for up to 2 s. If the leader exits,
// SIGKILL still goes to the rest of the group; otherwise the group is killed and waited for
// without a timeout.
void Child::Stop() {
    if (pid_ <= 0) return;
    ::kill(-pid_, SIGTERM);
    for (int waited = 0; waited < 2000; waited += 10) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            ::kill(-pid_, SIGKILL);  // what it started in its group
            pid_ = -1;
            return;
        }
        SleepMs(10);
    }
    ::kill(-pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

// PulseAudio is stopped before Xvfb, then the folder is removed; the error_code keeps a failed
// removal from throwing in the destructor.
SoundSession::~SoundSession() {
    pulse_.Stop();
    xvfb_.Stop();
    std::error_code ec;
    if (!folder_.empty()) fs::remove_all(folder_, ec);
}

// Returns an empty string on success and a message otherwise. mkdtemp replaces the XXXXXX in name;
// the run folder's mode is replaced with owner-only access (0700).
std::string SoundSession::Start(bool with_display) {
    char name[] = "/tmp/lorvane-sound-XXXXXX";
    if (!::mkdtemp(name)) return "cannot make a temporary folder: " + std::string(std::strerror(errno));
    folder_ = name;
    fs::create_directories(folder_ + "/run");
    fs::permissions(folder_ + "/run", fs::perms::owner_all, fs::perm_options::replace);
    const std::string socket = folder_ + "/native";
    {
        // The server listens on a socket inside the folder with anonymous access and plays into a
        // 48 kHz stereo null sink named bench; the Recorder reads its monitor, bench.monitor.
        std::ofstream script(folder_ + "/server.pa");
        script << "load-module module-native-protocol-unix auth-anonymous=1 socket=" << socket << "\n"
               << "load-module module-null-sink sink_name=bench rate=48000 channels=2\n"
               << "set-default-sink bench\n";
    }
    // HOME and both runtime variables point at the temporary folder, not at the user's own
    // folders.
    const Environment server_env = {
        {"HOME", folder_}, {"XDG_RUNTIME_DIR", folder_ + "/run"}, {"PULSE_RUNTIME_PATH", folder_ + "/run"}};
    const std::string log = folder_ + "/pulseaudio.log";
    if (!pulse_.Start({"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                       "--log-level=error", "--disallow-exit", "-F", folder_ + "/server.pa"},
                      server_env, log))
        return "cannot start pulseaudio";
    // Waits up to about 10 s, in 20 ms steps, for the socket to appear; if the server has already
    // exited, the message carries its log.
    for (int waited = 0; !fs::exists(socket); waited += 20) {
        if (waited > 10'000 || !pulse_.Running()) {
            std::ifstream in(log);
            const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            return "pulseaudio did not start its server (" + socket + "): " + said;
        }
        SleepMs(20);
    }
    // The "unix:" form is what both PULSE_SERVER and parec's --server take.
    server_ = "unix:" + socket;
    if (!with_display) return {};
    int fds[2];
    // Xvfb writes its display number and a newline to the write end, which is passed as keep_fd so
    // it survives exec. The parent closes its own copy, so the read sees end-of-file if Xvfb
    // exits.
    if (::pipe2(fds, O_CLOEXEC) != 0) return "cannot make a pipe";
    const bool started = xvfb_.Start({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24",
                                      "-dpi", "96", "-nolisten", "tcp"},
                                     {}, folder_ + "/xvfb.log", 0, -1, fds[1]);
    ::close(fds[1]);
    if (!started) {
        ::close(fds[0]);
        return "cannot start Xvfb";
    }
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    const double deadline = NowMs() + 10'000;
    // Reads until a newline arrives, the pipe ends, or 10 s pass; for example "1\n" gives the
    // display ":1".
    while (number.find('\n') == std::string::npos && NowMs() < deadline) {
        if (::poll(&p, 1, 100) > 0) {
            char c[16];
            const ssize_t n = ::read(fds[0], c, sizeof c);
            if (n <= 0) break;
            number.append(c, n);
        }
    }
    ::close(fds[0]);
    if (number.find('\n') == std::string::npos) return "Xvfb did not open a display (see " + folder_ + "/xvfb.log)";
    display_ = ":" + number.substr(0, number.find('\n'));
    return {};
}

Environment SoundSession::PlayerEnvironment() const {
    // GST_AUDIOSINK with an empty value removes that name from the player's environment through
    // MergedEnvironment; xcb is used with a display, offscreen without one.
    Environment env = {{"PULSE_SERVER", server_},
                       {"PULSE_RUNTIME_PATH", folder_ + "/run"},
                       {"XDG_RUNTIME_DIR", folder_ + "/run"},
                       {"GST_AUDIOSINK", ""}};
    if (!display_.empty()) {
        env.push_back({"DISPLAY", display_});
        env.push_back({"QT_QPA_PLATFORM", "xcb"});
    } else {
        env.push_back({"QT_QPA_PLATFORM", "offscreen"});
    }
    return env;
}

std::string Recorder::Start(const SoundSession& session) {
    Stop();
    samples_.clear();
    reads_.clear();
    int fds[2];
    // parec writes raw mono s16le at kRate into the pipe's write end, which becomes its stdout; it
    // runs at nice -10. The parent closes its copy of the write end, so the reader sees
    // end-of-file once parec ends.
    if (::pipe2(fds, O_CLOEXEC) != 0) return "cannot make a pipe";
    // Small fragments, so that reads come often and close to the sink's time.
    if (!parec_.Start({"parec", "--server=" + session.server(), "--device=bench.monitor", "--raw", "--format=s16le",
                       "--rate=" + std::to_string(kRate), "--channels=1", "--latency-msec=5"},
                      {{"PULSE_SERVER", session.server()}}, session.folder() + "/parec.log", -10, fds[1])) {
        ::close(fds[0]);
        ::close(fds[1]);
        return "cannot start parec";
    }
    ::close(fds[1]);
    pipe_ = fds[0];
    got_first_ = false;
    // Bytes left over from a split sample stay in odd until the next read. Each int16 divided by
    // 32768 falls in [-1, 1). The origin is now minus the samples so far at kRate: with count
    // equal to kRate and now at 5000 ms, the origin is 4000 ms.
    reader_ = std::thread([this] {
        std::vector<char> buffer(1 << 16);
        std::string odd;
        std::size_t count = 0;
        for (;;) {
            const ssize_t n = ::read(pipe_, buffer.data(), buffer.size());
            const double now = NowMs();
            // The loop ends on end-of-file or an error; this happens after parec stops.
            if (n <= 0) break;
            odd.append(buffer.data(), n);
            const std::size_t whole = odd.size() / 2;
            for (std::size_t i = 0; i < whole; ++i) {
                std::int16_t v;
                std::memcpy(&v, odd.data() + 2 * i, 2);
                samples_.push_back(v / 32768.0f);
            }
            odd.erase(0, whole * 2);
            count += whole;
            reads_.push_back({count, now - count * 1000.0 / kRate});
            got_first_ = true;
        }
    });
    // Waits up to about 10 s for a first read; if none arrives, stops and returns parec's log in
    // the message.
    for (int waited = 0; !got_first_; waited += 10) {
        if (waited > 10'000 || !parec_.Running()) {
            Stop();
            std::ifstream in(session.folder() + "/parec.log");
            const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            return "parec recorded nothing from the server " + session.server() + ": " + said;
        }
        SleepMs(10);
    }
    return {};
}

void Recorder::Stop() {
    // Stopping parec first closes the pipe so the thread's read returns and the join can finish;
    // the read end is closed only after the thread is done with it.
    parec_.Stop();
    if (reader_.joinable()) reader_.join();
    if (pipe_ >= 0) ::close(pipe_);
    pipe_ = -1;
}

// Looks at reads whose end lies within half a second (kRate/2 samples) of index and takes the
// smallest origin: a late delivery only raises now, so the smallest origin is the least delayed.
// lower_bound needs reads_ sorted by end, which holds because count only grows. With no read in
// range, the nearest one is used; with no reads at all, the result is 0.
double Recorder::OriginNear(std::size_t index) const {
    if (reads_.empty()) return 0;
    const std::size_t half = kRate / 2;
    auto it = std::lower_bound(reads_.begin(), reads_.end(), index > half ? index - half : 0,
                               [](const Read& r, std::size_t v) { return r.end < v; });
    double best = 1e300;
    for (; it != reads_.end() && it->end <= index + half; ++it) best = std::min(best, it->origin_ms);
    if (best == 1e300) {  // no read near: the nearest one
        const auto nearest = std::min_element(reads_.begin(), reads_.end(), [&](const Read& a, const Read& b) {
            return std::llabs(static_cast<long long>(a.end) - static_cast<long long>(index)) <
                   std::llabs(static_cast<long long>(b.end) - static_cast<long long>(index));
        });
        best = nearest->origin_ms;
    }
    return best;
}

// For example, with an origin of 4000 ms, the index kRate/2 maps to 4500 ms.
double Recorder::SampleTimeMs(std::size_t index) const { return OriginNear(index) + index * 1000.0 / kRate; }

// Inverts SampleTimeMs in two passes: first with the first read's origin, then with the origin
// near that first guess. The result is clamped to 0..samples().size(), and it is 0 before any
// read.
std::size_t Recorder::SampleAt(double time_ms) const {
    if (reads_.empty()) return 0;
    double origin = reads_.front().origin_ms;
    std::size_t index = 0;
    for (int i = 0; i < 2; ++i) {
        const double at = (time_ms - origin) * kRate / 1000.0;
        index = at <= 0 ? 0 : std::min(static_cast<std::size_t>(at), samples_.size());
        origin = OriginNear(index);
    }
    return index;
}

// Samples the origin every half second, leaving out the first and last half second; the spread
// between the largest and smallest is the wander between the sound clock and the steady clock. It
// is 0 when fewer than about a second of samples exist.
double Recorder::ClockWanderMs() const {
    double low = 1e300, high = -1e300;
    for (std::size_t i = kRate / 2; i + kRate / 2 < samples_.size(); i += kRate / 2) {
        low = std::min(low, OriginNear(i));
        high = std::max(high, OriginNear(i));
    }
    return high >= low ? high - low : 0;
}

// Splits on the last "\tt=": "play\tt=1234.5" gives text "play" and 1234.5. Without a stamp or a
// number, the whole line becomes the text, time_ms is left unchanged, and the result is false.
bool SplitStamp(const std::string& line, std::string& text, double& time_ms) {
    const auto tab = line.rfind("\tt=");
    if (tab == std::string::npos) {
        text = line;
        return false;
    }
    char* end = nullptr;
    const double value = std::strtod(line.c_str() + tab + 3, &end);
    if (end == line.c_str() + tab + 3) {
        text = line;
        return false;
    }
    text = line.substr(0, tab);
    time_ms = value;
    return true;
}

std::string TraceWatcher::Start(const std::string& path) {
    Stop();
    path_ = path;
    lines_.clear();
    partial_.clear();
    offset_ = 0;
    inotify_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (inotify_ < 0) return "inotify: " + std::string(std::strerror(errno));
    // Watches the parent folder, not the file, so the file may be created after Start.
    if (::inotify_add_watch(inotify_, fs::path(path).parent_path().c_str(), IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE) < 0)
        return "inotify cannot watch " + fs::path(path).parent_path().string();
    stop_ = false;
    // The thread polls every 20 ms, drains the events, and calls ReadNew on every round, with or
    // without an event. After stop_ is set, it reads once more so the last lines are not lost.
    thread_ = std::thread([this] {
        pollfd p{inotify_, POLLIN, 0};
        char events[4096];
        while (!stop_) {
            if (::poll(&p, 1, 20) > 0)
                while (::read(inotify_, events, sizeof events) > 0) {}
            ReadNew();
        }
        ReadNew();
    });
    return {};
}

void TraceWatcher::Stop() {
    // The thread is joined before the inotify descriptor is closed, because the thread polls it
    // until then.
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (inotify_ >= 0) ::close(inotify_);
    inotify_ = -1;
}

void TraceWatcher::ReadNew() {
    // Opens the file again on each call and reads from offset_ with pread, so only appended bytes
    // are read. A line without its newline waits in partial_; unstamped lines get the time of this
    // read.
    const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    char buffer[8192];
    ssize_t n;
    std::string got;
    while ((n = ::pread(fd, buffer, sizeof buffer, static_cast<off_t>(offset_))) > 0) {
        got.append(buffer, n);
        offset_ += n;
    }
    ::close(fd);
    if (got.empty()) return;
    const double now = NowMs();
    partial_ += got;
    // The lock covers lines_, which Lines and Has read from other threads; partial_ and offset_
    // are touched only by the watcher thread once it runs.
    std::lock_guard<std::mutex> lock(mutex_);
    std::size_t newline;
    while ((newline = partial_.find('\n')) != std::string::npos) {
        TraceLine line;
        line.time_ms = now;
        line.stamped = SplitStamp(partial_.substr(0, newline), line.text, line.time_ms);
        lines_.push_back(line);
        partial_.erase(0, newline + 1);
    }
}

// Returns a copy made under the lock.
std::vector<TraceLine> TraceWatcher::Lines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
}

bool TraceWatcher::Has(const std::string& prefix) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return FindLine(lines_, prefix) != nullptr;
}

// Returns the first line whose text starts with prefix; the pointer points into lines and stays
// valid only while that vector is unchanged.
const TraceLine* FindLine(const std::vector<TraceLine>& lines, const std::string& prefix) {
    for (const TraceLine& line : lines)
        if (line.text.rfind(prefix, 0) == 0) return &line;
    return nullptr;
}

namespace {
constexpr std::size_t kWindow = Recorder::kRate / 200;  // 5 ms
// Windows are 5 ms long and start 1 ms apart, so neighbouring windows overlap by 4 ms.
constexpr std::size_t kStep = Recorder::kRate / 1000;   // 1 ms

struct Levels {
    std::vector<double> amplitude;
    std::vector<double> centre_ms;
};

// Returns nothing when fewer than kWindow samples lie between from_ms and to_ms.
Levels LevelsWithTimes(const Recorder& recorder, double freq_hz, double from_ms, double to_ms) {
    Levels out;
    const auto& x = recorder.samples();
    const std::size_t first = recorder.SampleAt(from_ms);
    const std::size_t last = std::min(recorder.SampleAt(to_ms), x.size());
    if (last < first + kWindow) return out;
    // Running sums of the samples turned by the tone's phase: the window's
    // in-phase and quadrature parts are differences of two sums.
    const double w = 2 * M_PI * freq_hz / Recorder::kRate;
    // The prefix sums cost one cos and one sin per sample, however many windows overlap. The phase
    // uses the absolute index n, and 2·|I + iQ|/N gives roughly the peak amplitude of a sine at
    // freq_hz, so a full-scale tone gives about 1.0.
    std::vector<double> i_sum(last - first + 1, 0.0), q_sum(last - first + 1, 0.0);
    for (std::size_t n = first; n < last; ++n) {
        i_sum[n - first + 1] = i_sum[n - first] + x[n] * std::cos(w * n);
        q_sum[n - first + 1] = q_sum[n - first] + x[n] * std::sin(w * n);
    }
    // There are (span − kWindow)/kStep + 1 windows; when kRate is a multiple of 1000, a 100 ms
    // span gives 96. Each window's time is that of its middle sample.
    for (std::size_t start = 0; start + kWindow <= last - first; start += kStep) {
        const double i = i_sum[start + kWindow] - i_sum[start];
        const double q = q_sum[start + kWindow] - q_sum[start];
        out.amplitude.push_back(2.0 * std::sqrt(i * i + q * q) / kWindow);
        out.centre_ms.push_back(recorder.SampleTimeMs(first + start + kWindow / 2));
    }
    return out;
}

// The steady level is the median of the levels at or above min_level (the upper one when the count
// is even). For example, {0.2, 0.4, 0.5} gives steady 0.4 and returns 0.2. When nothing is loud
// enough, it returns -1 and leaves *steady alone.
double HalfOfSteadyLevel(const std::vector<double>& amplitude, double min_level, double* steady) {
    std::vector<double> loud;
    for (double a : amplitude)
        if (a >= min_level) loud.push_back(a);
    if (loud.empty()) return -1;
    std::nth_element(loud.begin(), loud.begin() + loud.size() / 2, loud.end());
    *steady = loud[loud.size() / 2];
    return *steady / 2;
}
}  // namespace

std::vector<double> ToneLevels(const Recorder& recorder, double freq_hz, double from_ms, double to_ms) {
    return LevelsWithTimes(recorder, freq_hz, from_ms, to_ms).amplitude;
}

// heard stays false when no level reaches min_level. The onset and end are the first and last
// windows at or above half.
HeardTone FindTone(const Recorder& recorder, double freq_hz, double from_ms, double to_ms, double min_level) {
    HeardTone tone;
    const Levels levels = LevelsWithTimes(recorder, freq_hz, from_ms, to_ms);
    const double half = HalfOfSteadyLevel(levels.amplitude, min_level, &tone.level);
    if (half < 0) return tone;
    std::size_t first = levels.amplitude.size(), last = 0;
    for (std::size_t j = 0; j < levels.amplitude.size(); ++j)
        if (levels.amplitude[j] >= half) {
            first = std::min(first, j);
            last = j;
        }
    tone.heard = true;
    tone.onset_ms = levels.centre_ms[first];
    tone.end_ms = levels.centre_ms[last];
    // A dip below half inside the tone is a break only if it lasts at least 10 ms, from its first
    // quiet window to the next loud one; for example, a dip from 1200 to 1215 ms records 15.
    std::size_t quiet_since = 0;
    bool quiet = false;
    for (std::size_t j = first; j <= last; ++j) {
        const bool below = levels.amplitude[j] < half;
        if (below && !quiet) quiet_since = j;
        if (!below && quiet) {
            const double length = levels.centre_ms[j] - levels.centre_ms[quiet_since];
            if (length >= 10) tone.breaks_ms.push_back(length);
        }
        quiet = below;
    }
    return tone;
}

// Records each rise to half the steady level or above. A rise less than 500 ms after the last
// recorded onset is ignored: rises at 1000, 1300 and 1600 ms give 1000 and 1600.
std::vector<double> FindBursts(const Recorder& recorder, double freq_hz, double from_ms, double to_ms,
                               double min_level) {
    std::vector<double> onsets;
    const Levels levels = LevelsWithTimes(recorder, freq_hz, from_ms, to_ms);
    double steady = 0;
    const double half = HalfOfSteadyLevel(levels.amplitude, min_level, &steady);
    if (half < 0) return onsets;
    bool above = false;
    for (std::size_t j = 0; j < levels.amplitude.size(); ++j) {
        const bool now = levels.amplitude[j] >= half;
        if (now && !above && (onsets.empty() || levels.centre_ms[j] - onsets.back() >= 500))
            onsets.push_back(levels.centre_ms[j]);
        above = now;
    }
    return onsets;
}

}  // namespace lorvane::soundbench
