#pragma once

#include <map>
#include <string>
#include <vector>

/// The project's HTTPS test server (tests/support/solvane_test_server.py) on 127.0.0.1, started
/// once per test process with certificates from CAs made at start with the openssl command.
///
/// It serves the fixture folder `root()` by URL path; tests write their fixtures under a folder
/// of their own and build addresses with `url`. `caBundle()` is the CA that signed the "good"
/// listener's certificate; the "other" listener's comes from another CA and the "wronghost"
/// listener's names another host.
class TestServer {
public:
    /// The running server; starts it on first use. `ok()` tells whether it came up.
    static TestServer& shared();

    bool ok() const { return ok_; }
    const std::string& root() const { return root_; }
    const std::string& caBundle() const { return caBundle_; }
    /// "https://127.0.0.1:<port>/" + path for "good", "other" and "wronghost"; "http://..." for "plain".
    std::string url(const std::string& path, const std::string& listener = "good") const;

    /// Writes a fixture file under the root, creating its folders.
    void writeFixture(const std::string& path, const std::string& bytes) const;
    /// Writes a zip archive with Python's zipfile at an absolute path, or under the root for a
    /// relative one (entries: name and bytes; a name ending in "/" is a folder entry). Needs no
    /// running server. Answers whether the archive was written.
    using Entries = std::vector<std::pair<std::string, std::string>>;
    static bool writePythonZip(const std::string& path, const Entries& entries);
    /// Paths (with query) of the requests logged so far whose path begins with the prefix.
    std::vector<std::string> requestsWithPrefix(const std::string& prefix) const;

    /// A fresh temporary folder (ends in "/"), removed with what it holds when the process ends.
    static std::string makeTempFolder();

private:
    TestServer();
    ~TestServer();

    bool ok_ = false;
    std::string dir_;
    std::string root_;
    std::string caBundle_;
    std::string logPath_;
    std::map<std::string, int> ports_;
    int pid_ = -1;
    int stdinFd_ = -1;
};
