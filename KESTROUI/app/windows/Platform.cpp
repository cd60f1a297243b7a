/*
 * Builds the Windows platform's objects, giving extraction and preview jobs separate pools, each
 * with its own bound and subfolder of the runtime folder.
 */
#include "Platform.h"

#include "KESTROUI/settings/SettingsFiles.h"
#include "platform/win32/UserFolders.h"

namespace app::platform {

namespace {

int ExtractionBound(const Configuration& configuration) {
    const int configured = configuration.ExtractionMaxRunning();
    // A configured 3 gives 3; 0 or -1 falls back to the machine's bound.
    return configured > 0 ? configured : platform_win32::MachineJobBound();
}

}  // namespace

Application::Application(int, char**) {}

// Members initialise in the header's order, so runtimeFolder must stay declared before the
// launchers, whose pool paths derive from it. When MakePrivateFolder returns false, construction
// still completes and Desktop() returns null.
Platform::Platform(const settings::Installation& installation, const Configuration& configuration)
    : runtimeFolder(platform_win32::RuntimeFolder()),
      system(configuration),
      launcher(processes::JobPool{installation.File(settings::kJobRunnerProgram), runtimeFolder / "extraction",
                                  ExtractionBound(configuration)}),
      previews(processes::JobPool{installation.File(settings::kJobRunnerProgram), runtimeFolder / "previews",
                                  platform_win32::MachineJobBound()}),
      codePages(configuration),
      secretBox(NewUserSecretBox()),
      exchange(configuration),
      m_runtimeFolderUsable(platform_win32::MakePrivateFolder(runtimeFolder)) {}

Platform::~Platform() = default;

}  // namespace app::platform
