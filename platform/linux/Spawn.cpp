/*
 * Builds the descriptor actions, signal attributes and argument array for a posix_spawnp call and
 * frees them whether or not the start worked. The file actions run in the child in the order they
 * were added, so a step that closes descriptors has to come last.
 */
#include "Spawn.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>

extern char** environ;

namespace platform_linux {

pid_t SpawnProgram(const std::vector<std::string>& argv, const SpawnSetup& setup) {
    if (argv.empty()) return -1;
    // posix_spawnp wants mutable char pointers, so they point into this copy, which must outlive
    // the call; the list ends with a null pointer.
    std::vector<std::string> arguments(argv);
    std::vector<char*> pointers;
    for (auto& argument : arguments) pointers.push_back(argument.data());
    pointers.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (setup.stdio == Stdio::InputFromNull) posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (setup.stdio == Stdio::AllToNull)
        for (int fd = 0; fd <= 2; ++fd) posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", O_RDWR, 0);
    if (setup.keep >= 0) posix_spawn_file_actions_adddup2(&actions, setup.keep, 3);
    // With keep = 7, 7 is first copied to 3, then 4 and up are closed, 7 itself included.
    posix_spawn_file_actions_addclosefrom_np(&actions, setup.keep >= 0 ? 4 : 3);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, static_cast<short>(POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF |
                                                             (setup.ownSession ? POSIX_SPAWN_SETSID : 0)));
    pid_t pid = -1;
    if (::posix_spawnp(&pid, pointers[0], &actions, &attributes, pointers.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return pid;
}

}  // namespace platform_linux
