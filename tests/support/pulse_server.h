// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A PulseAudio server of a test's own: started in the test's runtime folder with one null sink,
// "rec", whose monitor a recorder writes to a file as raw 48 kHz 16-bit stereo. It can be killed
// (as a server that crashes) and started again; it is gone with the object.
#include "tests/support/child_process.h"

#include <memory>
#include <string>
#include <vector>

class pulse_server {
public:
    // The runtime folder holds the server's socket and its state.
    explicit pulse_server(const std::string& runtime_dir);
    ~pulse_server();
    pulse_server(const pulse_server&) = delete;
    pulse_server& operator=(const pulse_server&) = delete;

    // Empty when the server's programs are installed, else which one is missing.
    static std::string missing_program();

    // Starts the server and waits until it answers; false if it does not within five seconds.
    bool start();
    // Kills the server and its recorder at once.
    void kill();
    // Records the sink's monitor into the file (appended) until kill or the end.
    bool record(const std::string& file);

    // The environment a client of this server runs in, SDL's sound through it.
    std::vector<std::string> client_env() const;

private:
    std::string runtime_dir_;
    std::unique_ptr<child_process> server_;
    std::unique_ptr<child_process> recorder_;
};

// Raw 48 kHz 16-bit stereo from a recording, as samples.
std::vector<int16_t> read_recording(const std::string& file);
