#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "RaceCommand.h"
#include "ScriptCommand.h"

namespace {

int help() {
    std::puts(
        "sprint - a 3D sprint racing game\n"
        "\n"
        "  sprint                 play (opens a window)\n"
        "  sprint race [options]  run one race headless and print its result (sprint race --help)\n");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2) {
        std::string cmd = argv[1];
        if (cmd == "race") return runRaceCommand(argc, argv);
        if (cmd == "script") return runScriptCommand(argc, argv);
        if (cmd == "--help" || cmd == "-h" || cmd == "help") return help();
        std::fprintf(stderr, "sprint: unknown command '%s'\n", cmd.c_str());
        help();
        return 2;
    }
    // No window back-end yet: say so, and show a race headless instead.
    std::puts("sprint: this build has no window yet; running a headless 100m race instead.\n");
    char a0[] = "sprint", a1[] = "race";
    char* fake[] = {a0, a1, nullptr};
    return runRaceCommand(2, fake);
}
