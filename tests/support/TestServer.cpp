#include "tests/support/TestServer.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/support/TempFolder.h"

namespace {

std::string serverScript() { return std::string(SOLVANE_SOURCE_DIR) + "/tests/support/solvane_test_server.py"; }

bool run(const std::string& command) { return std::system(command.c_str()) == 0; }

void makeFolders(const std::string& path) {
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        mkdir(path.substr(0, slash).c_str(), 0755);
    }
}

// A CA, and a server certificate it signs for the given subject alternative name.
bool makeCertificates(const std::string& dir, const std::string& ca, const std::string& leaf, const std::string& san) {
    const std::string quiet = " >/dev/null 2>&1";
    const std::string key = "-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
    if (access((dir + ca + ".pem").c_str(), F_OK) != 0 &&
        !run("openssl req -x509 " + key + " -keyout " + dir + ca + ".key -out " + dir + ca +
             ".pem -days 3 -subj '/CN=Solvane " + ca + "'" + quiet)) {
        return false;
    }
    std::ofstream(dir + leaf + ".ext") << "subjectAltName=" << san << "\nbasicConstraints=CA:FALSE\n";
    return run("openssl req " + key + " -keyout " + dir + leaf + ".key -out " + dir + leaf + ".csr -subj '/CN=" + leaf +
               "'" + quiet) &&
           run("openssl x509 -req -in " + dir + leaf + ".csr -CA " + dir + ca + ".pem -CAkey " + dir + ca +
               ".key -CAcreateserial -days 3 -out " + dir + leaf + ".pem -extfile " + dir + leaf + ".ext" + quiet);
}

int portFrom(const std::string& line, const std::string& name) {
    std::size_t at = line.find("\"" + name + "\":");
    return at == std::string::npos ? 0 : std::atoi(line.c_str() + at + name.size() + 3);
}

}  // namespace

std::string TestServer::makeTempFolder() { return testenv::makeProcessTempFolder("solvane-test"); }

TestServer& TestServer::shared() {
    static TestServer* server = nullptr;
    if (!server) {
        server = new TestServer();
        std::atexit([] { delete server; });
    }
    return *server;
}

TestServer::TestServer() {
    dir_ = makeTempFolder();
    root_ = dir_ + "root";
    logPath_ = dir_ + "requests.log";
    caBundle_ = dir_ + "testca.pem";
    mkdir(root_.c_str(), 0755);
    if (!makeCertificates(dir_, "testca", "good", "IP:127.0.0.1") ||
        !makeCertificates(dir_, "otherca", "other", "IP:127.0.0.1") ||
        !makeCertificates(dir_, "testca", "wronghost", "DNS:wrong.example")) {
        return;
    }
    int toServer[2];
    int fromServer[2];
    if (pipe(toServer) != 0 || pipe(fromServer) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
        dup2(toServer[0], 0);
        dup2(fromServer[1], 1);
        close(toServer[1]);
        close(fromServer[0]);
        std::string args[] = {"root=" + root_, "log=" + logPath_, "cert=" + dir_ + "good.pem", "key=" + dir_ + "good.key",
                              "other_cert=" + dir_ + "other.pem", "other_key=" + dir_ + "other.key",
                              "wronghost_cert=" + dir_ + "wronghost.pem", "wronghost_key=" + dir_ + "wronghost.key"};
        std::string script = serverScript();
        execlp("python3", "python3", script.c_str(), args[0].c_str(), args[1].c_str(), args[2].c_str(), args[3].c_str(),
               args[4].c_str(), args[5].c_str(), args[6].c_str(), args[7].c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(toServer[0]);
    close(fromServer[1]);
    stdinFd_ = toServer[1];
    std::string line;
    char c;
    while (read(fromServer[0], &c, 1) == 1 && c != '\n') line += c;
    close(fromServer[0]);
    for (const char* name : {"good", "other", "wronghost", "plain"}) ports_[name] = portFrom(line, name);
    ok_ = ports_["good"] > 0 && ports_["plain"] > 0;
}

TestServer::~TestServer() {
    if (stdinFd_ >= 0) close(stdinFd_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
    if (dir_.size() > 5) run("rm -rf '" + dir_ + "'");
}

std::string TestServer::url(const std::string& path, const std::string& listener) const {
    auto it = ports_.find(listener);
    int port = it == ports_.end() ? 0 : it->second;
    return std::string(listener == "plain" ? "http" : "https") + "://127.0.0.1:" + std::to_string(port) + "/" + path;
}

void TestServer::writeFixture(const std::string& path, const std::string& bytes) const {
    std::string full = root_ + "/" + path;
    makeFolders(full);
    std::ofstream(full, std::ios::binary) << bytes;
}

bool TestServer::writePythonZip(const std::string& path, const Entries& entries) {
    std::string full = path[0] == '/' ? path : shared().root() + "/" + path;
    makeFolders(full);
    // The entries' bytes go through files of a folder of this call's own, removed once zipped.
    const std::string scratch = makeTempFolder();
    if (scratch.empty()) return false;
    std::string command = "python3 '" + serverScript() + "' zip '" + full + "'";
    int index = 0;
    for (const auto& entry : entries) {
        std::string source = scratch + "entry" + std::to_string(index++);
        std::ofstream(source, std::ios::binary) << entry.second;
        command += " '" + entry.first + "=" + source + "'";
    }
    const bool zipped = run(command);
    run("rm -rf '" + scratch + "'");
    return zipped;
}

std::vector<std::string> TestServer::requestsWithPrefix(const std::string& prefix) const {
    std::vector<std::string> paths;
    std::ifstream log(logPath_);
    std::string line;
    while (std::getline(log, line)) {
        std::size_t at = line.find("\"path\": \"");
        if (at == std::string::npos) continue;
        at += 9;
        std::string path = line.substr(at, line.find('"', at) - at);
        if (path.compare(0, prefix.size(), prefix) == 0) paths.push_back(path);
    }
    return paths;
}
