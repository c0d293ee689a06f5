// Installation benchmark: one full installation through the installer (icon, configuration, the
// data tree, the run-time files, the shortcut script run by wscript.exe, explorer.exe) against
// `cp -r` of the same data tree, alternating the two in one run; prints medians, their ratio and
// the installed folder's size in bytes.
//
//   bench_install --program DIR --work DIR [--runs N]
//
// DIR (program) is a program folder holding Tessarine.exe, the stand-ins and data/. The stand-ins
// read HOME and PATH: point them at a scratch home and a recording xdg-open (install_bench.sh
// does).
#include "builder/installer.h"

#include "platform/process.h"

#include <QCoreApplication>
#include <QCoroTask>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace {

// Sorts its own copy and takes the middle value, or the mean of the two middle ones: {3, 1, 2}
// gives 2, {4, 1, 3, 2} gives (2 + 3) / 2 = 2.5. Each call here gets at least one value, since
// runs is at least 1.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Takes the words by value so that data() yields the writable char pointers posix_spawnp wants.
// Any failure ends the whole benchmark with status 1.
void runAndWait(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    // The command is looked up in PATH, so "cp" and "sync" are the ones the caller's PATH finds.
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", argv[0]);
        std::exit(1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child stopped by a signal counts as failed, like a non-zero exit.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed\n", argv[0]);
        std::exit(1);
    }
}

// Adds up the sizes of regular files only, so folders add nothing. It throws when the folder
// cannot be walked.
std::uintmax_t treeBytes(const fs::path& folder) {
    std::uintmax_t bytes = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            bytes += entry.file_size();
    return bytes;
}

// Wall time on the steady clock, so a clock change during a run does not skew it.
template <class F> double seconds(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    fs::path program, work;
    int runs = 5;
    // Reads key/value pairs; unknown keys are skipped and a key with no value after it is ignored.
    // A --runs that is not a positive number, such as "x" (atoi gives 0), becomes 1.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        if (key == "--program")
            program = argv[i + 1];
        else if (key == "--work")
            work = argv[i + 1];
        else if (key == "--runs")
            runs = std::max(1, std::atoi(argv[i + 1]));
    }
    if (program.empty() || work.empty()) {
        std::fprintf(stderr, "usage: bench_install --program DIR --work DIR [--runs N]\n");
        return 2;
    }
    // Copied once into the work folder and then used by every run.
    const fs::path icon = work / "chosen.ico";
    if (!fs::exists(icon))
        runAndWait({"cp", (program / "veltorum_tessarine.ico").string(), icon.string()});

    std::vector<double> installs, copies, wholeCopies;
    std::uintmax_t installedBytes = 0;
    // Each run gets its own folders, named by run index, and removes them before the next run.
    for (int run = 0; run < runs; ++run) {
        const fs::path local = work / ("local-" + std::to_string(run));
        const fs::path copy = work / ("cp-" + std::to_string(run));
        const fs::path wholeCopy = work / ("cp-program-" + std::to_string(run));

        BuilderRecord record;
        record.nameController.setText(QStringLiteral("Shop"));
        record.urlController.setText(QStringLiteral("https://example.com/"));
        record.iconPath = QString::fromStdString(icon.string());
        BuilderServices services;
        // The installer finds Tessarine.exe in the program folder, and LOCALAPPDATA is the only
        // variable it can see, so each installation lands under this run's work folder.
        services.executablePath = [&] { return (program / "Tessarine.exe").string(); };
        services.environment = [&](const std::string& name) -> std::optional<std::string> {
            if (name == "LOCALAPPDATA")
                return local.string();
            return std::nullopt;
        };
        services.runProcess = &platform::runProcess;
        // The change callback runs each record change at once, on this thread.
        Installer installer(
            record, [](const std::function<void()>& change) { change(); }, services);

        // Flushes earlier writes so their cost is not counted in the next timing.
        runAndWait({"sync"});
        // waitFor blocks until the installation coroutine ends, so the timing covers all of it.
        installs.push_back(seconds([&] { QCoro::waitFor(installer._build()); }));
        // The installation counts as successful only when its log contains the sparkle mark.
        if (!record.logText.contains(QStringLiteral("✨"))) {
            std::fprintf(stderr, "installation failed:\n%s", record.logText.toUtf8().constData());
            return 1;
        }
        runAndWait({"sync"});
        copies.push_back(seconds([&] {
            runAndWait({"cp", "-r", (program / "data").string(), copy.string()});
        }));

        // The same bytes as the installation copies: the whole program folder.
        runAndWait({"sync"});
        wholeCopies.push_back(seconds([&] {
            runAndWait({"cp", "-r", program.string(), wholeCopy.string()});
        }));

        const fs::path installed = local / "VeltoApps" / "Shop";
        // Overwritten each run, so the size printed is the last run's.
        installedBytes = treeBytes(installed);
        // Compares byte totals only, not file contents.
        if (treeBytes(installed / "data") != treeBytes(copy)) {
            std::fprintf(stderr, "the installed data tree differs from cp -r's\n");
            return 1;
        }
        fs::remove_all(local);
        fs::remove_all(copy);
        fs::remove_all(wholeCopy);
        std::fprintf(stderr, "run %d: install %.3f s, cp -r data %.3f s, cp -r program %.3f s\n",
                     run + 1, installs.back(), copies.back(), wholeCopies.back());
    }

    const double install = median(installs);
    const double copy = median(copies);
    std::printf("data tree: %ju bytes in %s\n", treeBytes(program / "data"),
                (program / "data").c_str());
    std::printf("install (median of %d): %.3f s\n", runs, install);
    std::printf("cp -r   (median of %d): %.3f s\n", runs, copy);
    // Above 1 means the installation is slower than the copy: medians of 0.6 s and 0.4 s give
    // 1.50.
    std::printf("ratio install / cp -r: %.2f\n", install / copy);
    std::printf("cp -r of the whole program folder (median): %.3f s, ratio install / that: %.2f\n",
                median(wholeCopies), install / median(wholeCopies));
    std::printf("installed folder size: %ju bytes\n", installedBytes);
    return 0;
}
