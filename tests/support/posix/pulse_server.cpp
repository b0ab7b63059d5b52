// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/pulse_server.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <unistd.h>

namespace {

// Tries each folder of PATH for an executable of that name; an unset PATH counts as empty.
bool in_path(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "";
    size_t from = 0;
    // from may equal the size, when PATH ends in a colon. For "a:b", size 3, it goes 0, 2, 4 and
    // the loop ends.
    while (from <= folders.size()) {
        size_t to = folders.find(':', from);
        if (to == std::string::npos)
            to = folders.size();
        const std::string candidate = folders.substr(from, to - from) + "/" + program;
        // An empty entry has to equal from, and is skipped instead of being searched as the root
        // folder.
        if (to > from && access(candidate.c_str(), X_OK) == 0)
            return true;
        from = to + 1;
    }
    return false;
}

} // namespace

pulse_server::pulse_server(const std::string& runtime_dir) : runtime_dir_(runtime_dir)
{
    // Clients never start a server of their own: the test decides when one runs.
    std::ofstream(runtime_dir_ + "/client.conf") << "autospawn = no\n";
    // A home of its own below the runtime folder: the server keeps its cookie there, and a
    // program started in the runtime folder does not count as started in its home.
    std::filesystem::create_directories(runtime_dir_ + "/home");
}

pulse_server::~pulse_server()
{
    kill();
}

// Checks in this order and names just the first one missing.
std::string pulse_server::missing_program()
{
    for (const char* program : {"pulseaudio", "pactl", "parec"})
        if (!in_path(program))
            return program;
    return "";
}

// start() gives the same environment to the server, so XDG_RUNTIME_DIR makes it put its socket
// where PULSE_SERVER sends the clients.
std::vector<std::string> pulse_server::client_env() const
{
    return {"XDG_RUNTIME_DIR=" + runtime_dir_, "HOME=" + runtime_dir_ + "/home",
            "PULSE_SERVER=unix:" + runtime_dir_ + "/pulse/native",
            "PULSE_CLIENTCONFIG=" + runtime_dir_ + "/client.conf", "SDL_AUDIODRIVER=pulseaudio"};
}

bool pulse_server::start()
{
    // Ends an earlier server first, so two never share the socket. The recorder goes with it, so
    // record() has to be called again after a restart.
    kill();
    child_options options;
    options.set_env = client_env();
    // No error_file is set, so child_process sends stderr, and with it the server's log, here too.
    // The file is appended to across restarts.
    options.output_file = runtime_dir_ + "/server.log";
    // With -n the default start-up script is not read, so the server has just the modules named
    // here. The idle time of -1 keeps it up while no client is connected.
    server_ = std::make_unique<child_process>(
        "pulseaudio",
        std::vector<std::string>{"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                                 "--disable-shm=yes", "--log-target=stderr", "-L",
                                 "module-null-sink sink_name=rec rate=48000 channels=2", "-L",
                                 "module-native-protocol-unix auth-anonymous=1"},
        options);
    if (!server_->started())
        return false;
    // It answers once its socket is up and its modules are loaded.
    options.output_file = runtime_dir_ + "/pactl.out";
    // A hundred tries 50 ms apart make five seconds of sleeping, plus the time pactl itself takes.
    for (int i = 0; i < 100; ++i) {
        std::string out;
        if (run_and_capture({"pactl", "list", "short", "sinks"}, options, out, 2000) == 0 &&
            out.find("rec") != std::string::npos)
            return true;
        // A server that has already ended will not answer, so the wait stops early.
        if (!server_->running())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

void pulse_server::kill()
{
    int code = 0;
    // The recorder goes before the server it is connected to. signal() is false for a process that
    // has already ended, which then needs no wait; reset() also makes a second kill() harmless.
    for (auto* process : {&recorder_, &server_}) {
        if (*process && (*process)->signal(SIGKILL))
            (*process)->wait(5000, code);
        process->reset();
    }
}

bool pulse_server::record(const std::string& file)
{
    child_options options;
    options.set_env = client_env();
    options.output_file = file;
    // Needs a file of its own: without one, stderr would join the output file and put messages
    // among the samples.
    options.error_file = runtime_dir_ + "/recorder.log";
    recorder_ = std::make_unique<child_process>("parec",
                                                std::vector<std::string>{"parec", "--raw", "-d", "rec.monitor",
                                                                         "--format=s16le", "--rate=48000",
                                                                         "--channels=2", "--latency-msec=20"},
                                                options);
    // True says that parec was started, not that samples are arriving yet.
    return recorder_->started();
}

// Left and right alternate, so one second gives 96000 samples. A file that cannot be opened gives
// none.
std::vector<int16_t> read_recording(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The division drops an odd last byte, as a recorder killed in mid-sample may leave: 7 bytes
    // give 3 samples.
    std::vector<int16_t> samples(bytes.size() / 2);
    std::copy_n(bytes.data(), samples.size() * 2, reinterpret_cast<char*>(samples.data()));
    return samples;
}
