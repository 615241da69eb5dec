#include <elf.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>

#include <cstdlib>
#include <string>

#include "tests/foundation/FileTestSupport.h"
#include "tests/support/CommandRun.h"

namespace {

// A damaged game library is refused before the VM loads it, saying why, as a damaged package is:
// loading a truncated one would kill the VM in the dynamic loader. Each start has no core file,
// writes any VM crash report into the test's folder and keeps no performance data.
class DamagedLibraryJvm : public ::testing::Test {
protected:
    void SetUp() override {
        data = ::testing::TempDir() + "solvane_damaged_library_" + std::to_string(getpid());
        ASSERT_EQ(std::system(("mkdir -p '" + data + "/lib'").c_str()), 0);
        whole = readWholeFile(SOLVANE_LIBRARY);
        ASSERT_GT(whole.size(), 100000u);
    }
    void TearDown() override { EXPECT_EQ(std::system(("rm -rf '" + data + "'").c_str()), 0); }

    CommandRun start(const std::string& javaOptions, const std::string& arguments) {
        return runCommand("ulimit -c 0; cd '" + data + "' && ALSOFT_DRIVERS=null SDL_VIDEODRIVER=offscreen " + javaLauncher(SOLVANE_JAVA) +
                          " -XX:ErrorFile='" + data + "/hs_err_%p.log' " + javaOptions + " -jar '" +
                          SOLVANE_JAR + "' " + arguments + " --headless --unpaced --frames 1 --data '" + data + "/run' 2>&1");
    }
    // Where the library's last loaded segment ends in the file.
    std::size_t loadedEnd() const {
        Elf64_Ehdr header;
        std::memcpy(&header, whole.data(), sizeof header);
        std::size_t end = 0;
        for (int i = 0; i < header.e_phnum; ++i) {
            Elf64_Phdr segment;
            std::memcpy(&segment, whole.data() + header.e_phoff + static_cast<std::size_t>(i) * header.e_phentsize, sizeof segment);
            if (segment.p_type == PT_LOAD) end = std::max<std::size_t>(end, segment.p_offset + segment.p_filesz);
        }
        return end;
    }
    bool crashReportLeft() { return runCommand("ls '" + data + "' | grep -q hs_err").status == 0; }

    std::string data;
    std::string whole;
};

TEST_F(DamagedLibraryJvm, ATruncatedOrForeignLibraryIsRefusedSayingWhy) {
    ASSERT_GT(loadedEnd(), 8192u);
    ASSERT_LT(loadedEnd(), whole.size());
    struct Case { const char* what; std::string bytes; const char* says; };
    const Case cases[] = {
        // The loader maps the lost pages and the first touch of one is a SIGBUS.
        {"cut inside its last loaded segment", whole.substr(0, loadedEnd() - 4096), ": segment "},
        {"cut after its headers", whole.substr(0, 4096), ": segment "},
        {"cut after its segments", whole.substr(0, loadedEnd() + (whole.size() - loadedEnd()) / 2), "section header table"},
        {"cut inside its ELF header", whole.substr(0, 40), "truncated inside its ELF header"},
        {"not an ELF file", "#!/bin/sh\necho not a library\n", "not an ELF file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Given with --library, and found on the library path as System.loadLibrary looks.
        writeWholeFile(data + "/lib/libsolvane.so", c.bytes);
        for (const std::string& how : {std::string("--library"), std::string("path")}) {
            const CommandRun run = how == "path" ? start("-Djava.library.path='" + data + "/lib'", "")
                                                 : start("", "--library '" + data + "/lib/libsolvane.so'");
            EXPECT_EQ(run.status, 1) << how << "\n" << run.output;
            EXPECT_NE(run.output.find("solvane: the game library " + data + "/lib/libsolvane.so is damaged ("), std::string::npos)
                << how << "\n" << run.output;
            EXPECT_NE(run.output.find(c.says), std::string::npos) << how << "\n" << run.output;
            EXPECT_NE(run.output.find("rebuild it or give another with --library"), std::string::npos) << run.output;
            EXPECT_EQ(run.output.find("A fatal error has been detected"), std::string::npos) << how << "\n" << run.output;
            EXPECT_FALSE(crashReportLeft()) << how;
            std::system(("rm -f '" + data + "'/hs_err_*.log").c_str());
        }
    }
}

TEST_F(DamagedLibraryJvm, TheWholeLibraryStillStarts) {
    writeWholeFile(data + "/lib/libsolvane.so", whole);
    for (const std::string& options : {std::string("-Djava.library.path='" + data + "/lib'"), std::string()}) {
        const CommandRun run = start(options, options.empty() ? "--library '" + data + "/lib/libsolvane.so'" : "");
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_NE(run.output.find("stopped after 1 frame(s)"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("is damaged"), std::string::npos) << run.output;
    }
}

}  // namespace
