#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

// A shell command run to its end: its exit status (-1 when it did not exit) and what it wrote.
struct CommandRun {
    int status = -1;
    std::string output;
};

inline CommandRun runCommand(const std::string& command) {
    CommandRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The Java launcher at `java`, quoted for the shell, run without a performance data file: the VM
// keeps that in /tmp whatever the temporary folder is, and leaves its folder there.
inline std::string javaLauncher(const std::string& java) { return "'" + java + "' -XX:-UsePerfData"; }
