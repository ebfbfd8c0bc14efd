// Decides between the editor window and a batch command. The program itself
// links Qt Core only; the window lives in a module opened when it is wanted.
#include "commandline.h"
#include "memorytuning.h"
#include "standardfiles.h"
#include "windowentry.h"

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The folder of the running program, before any Qt object exists.
std::string ProgramFolderPath()
{
    std::string path(PATH_MAX, '\0');
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= path.size())
        return ".";
    path.resize(static_cast<std::size_t>(length));
    return path.substr(0, path.rfind('/'));
}

// Beside the program in the build tree; installed, in the module folder of the
// library folder beside bin.
std::vector<std::string> WindowModuleCandidates()
{
    const std::string folder = ProgramFolderPath();
    return {folder + "/" + WindowModuleFile, folder + "/../" BRONTAVEL_MODULE_DIR "/" + WindowModuleFile};
}

int RunWindow(int argc, char** argv)
{
    const std::vector<std::string> candidates = WindowModuleCandidates();
    for (const std::string& path : candidates) {
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0)
            continue;
        // Never closed: the window's libraries stay until the program ends.
        void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        const auto entry = module ? reinterpret_cast<WindowEntryFunction>(::dlsym(module, WindowEntry)) : nullptr;
        if (!entry) {
            std::fprintf(stderr, "brontavel: cannot open the editor window's module %s: %s\n", path.c_str(),
                         ::dlerror());
            return 1;
        }
        return entry(argc, argv);
    }
    std::fprintf(stderr, "brontavel: the editor window's module is missing; looked for:\n");
    for (const std::string& path : candidates)
        std::fprintf(stderr, "  %s\n", path.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    OccupyStandardFiles();
    TuneAllocatorForLargeSongs();
    // The batch commands need no display, so they are decided before any window exists.
    if (IsBatchCommand(argc, argv))
        return RunBatchCommand(argc, argv);
    return RunWindow(argc, argv);
}
