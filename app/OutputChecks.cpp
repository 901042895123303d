/*
 * Refuses a run whose output files would land on its own inputs, and turns a late write error into
 * the exit code. Each path is resolved to an absolute name plus device and inode. CheckOutputs
 * first compares outputs with the input file, the content folder and each other, then walks the
 * content and save folders for hard links. It only reads the file system and returns the first
 * conflict, so it must run before the outputs are opened, and CloseOutputs after the last frame.
 */
#include "OutputChecks.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <utility>
#include <vector>

#include <sys/stat.h>

#include "Fail.h"
#include "engine/core/Engine.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A file named on the command line, as the system sees it.
struct NamedFile {
    std::string option;  // "--trace", or "content" for the content folder's files
    std::string given;
    fs::path resolved;  // absolute, symlinks resolved as far as the path exists
    bool exists = false, regular = false;
    dev_t device = 0;
    ino_t inode = 0;
};

// stat follows symlinks, so a link gets its target's device and inode. When stat fails, exists
// stays false and the zeros in device and inode mean nothing.
NamedFile Resolve(std::string option, const std::string& given) {
    NamedFile f{std::move(option), given, {}, false, false, 0, 0};
    std::error_code ec;
    fs::path abs = fs::absolute(given, ec);
    f.resolved = ec ? fs::path(given) : fs::weakly_canonical(abs, ec);
    if (ec) f.resolved = abs.lexically_normal();
    struct stat st {};
    if (::stat(given.c_str(), &st) == 0) {
        f.exists = true;
        f.regular = S_ISREG(st.st_mode);
        f.device = st.st_dev;
        f.inode = st.st_ino;
    }
    return f;
}

// Device and inode also match hard links, which have different paths. A file not yet created has
// neither, so then the resolved paths decide.
bool SameFile(const NamedFile& a, const NamedFile& b) {
    if (a.exists && b.exists) return a.device == b.device && a.inode == b.inode;
    return a.resolved == b.resolved;
}

// Compares whole path components, not characters: /a/content/x.ogg is inside /a/content,
// /a/content2/x.ogg is not. A path equal to the folder counts as inside.
bool Inside(const fs::path& file, const fs::path& folder) {
    auto f = file.begin(), d = folder.begin();
    for (; d != folder.end(); ++d, ++f)
        if (f == file.end() || *f != *d) return false;
    return true;
}

}  // namespace

std::string CheckOutputs(const CommandLine& c) {
    const EngineOptions& o = c.options;
    std::vector<NamedFile> outputs, inputs;
    if (!o.traceFile.empty()) outputs.push_back(Resolve("--trace", o.traceFile));
    if (!o.wavFile.empty()) outputs.push_back(Resolve("--wav", o.wavFile));
    if (!o.filmFile.empty()) outputs.push_back(Resolve("--out", o.filmFile));
    for (auto& s : o.screenshots) outputs.push_back(Resolve("--screenshot", s.file));
    if (outputs.empty()) return "";
    if (!o.inputFile.empty()) inputs.push_back(Resolve("--input", o.inputFile));
    NamedFile content = Resolve("--content", o.contentDir);

    for (size_t i = 0; i < outputs.size(); ++i) {
        const NamedFile& out = outputs[i];
        // Devices and pipes (/dev/null, a terminal) may take several outputs.
        if (out.exists && !out.regular) {
            // NamedFile records only whether the target is a regular file, so a second stat tells
            // a folder from a device.
            struct stat st {};
            if (::stat(out.given.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
                return out.option + " '" + out.given + "' is a folder, not a file";
            continue;
        }
        for (const NamedFile& in : inputs)
            if (SameFile(out, in))
                return out.option + " '" + out.given + "' is the " + in.option + " file";
        if (Inside(out.resolved, content.resolved))
            return out.option + " '" + out.given + "' is inside the content folder";
        // Looking only at earlier outputs tests each pair once. With --trace and --wav both naming
        // a new file, the paths match and --wav is reported.
        for (size_t k = 0; k < i; ++k)
            if (SameFile(out, outputs[k]) && (outputs[k].regular || !outputs[k].exists))
                return out.option + " '" + out.given + "' is the same file as " +
                       outputs[k].option + " '" + outputs[k].given + "'";
    }
    // A file of the content folder, or a save file of the data folder, under any name (a hard
    // link elsewhere is the same file). Only an output that is already a file can be one.
    if (std::none_of(outputs.begin(), outputs.end(),
                     [](const NamedFile& out) { return out.exists && out.regular; }))
        return "";
    std::vector<std::pair<std::string, fs::path>> folders = {{"content", content.resolved}};
    std::string data = o.dataDir;
    // An empty variable counts as unset. With HOME=/home/u and no XDG_DATA_HOME the folder is
    // /home/u/.local/share/rondo.
    if (data.empty()) {
        if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
            data = std::string(xdg) + "/rondo";
        else if (const char* home = std::getenv("HOME"); home && *home)
            data = std::string(home) + "/.local/share/rondo";
    }
    if (!data.empty()) folders.push_back({"save", Resolve("--data-dir", data).resolved});
    for (auto& [kind, folder] : folders) {
        std::error_code ec;
        int seen = 0;
        // A folder that does not exist sets ec at once, so the loop is skipped without an error.
        // The count covers subfolders too and starts again for each folder.
        for (auto it = fs::recursive_directory_iterator(folder, ec);
             !ec && it != fs::recursive_directory_iterator() && seen < 100000;
             it.increment(ec), ++seen) {
            // The device and inode tell, without resolving the path.
            struct stat st {};
            if (!it->is_regular_file(ec) || ::stat(it->path().c_str(), &st) != 0) continue;
            for (const NamedFile& out : outputs)
                if (out.exists && out.regular && out.device == st.st_dev && out.inode == st.st_ino)
                    return out.option + " '" + out.given + "' is the " + kind + " file '" +
                           it->path().string() + "'";
        }
    }
    return "";
}

int CloseOutputs(Engine& engine) {
    // Shutdown comes first because closing the files can itself add the error read next.
    engine.Shutdown();
    if (!engine.outputError().empty()) return Fail(engine.outputError(), 1);
    return 0;
}
