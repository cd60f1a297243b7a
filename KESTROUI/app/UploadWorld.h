#pragma once
#include <filesystem>
#include <memory>

#include "KESTROUI/library/Upload.h"
#include "KESTROUI/settings/SettingsFiles.h"
#include "KESTROUI/settings/StoredForms.h"
#include "KESTROUI/app/platform/Platform.h"
#include "platform/profile/Configuration.h"
#include "platform/profile/ProfileFiles.h"

namespace app {

// For the composition root: the upload workers' own platform objects in one block that lives
// as long as any worker holds a share, so a worker still running when the program ends is
// never left with a destroyed object. Make it on the GUI thread (its message box carries
// workers' boxes there).
struct UploadWorld {
    explicit UploadWorld(const settings::Installation& installation)
        : settings(profiles, installation), configuration(installation.File(settings::kConfigurationFile)) {}

    ProfileFiles profiles;
    settings::SettingsFiles settings;
    Configuration configuration;
    platform::CodePages codePages{configuration};
    std::unique_ptr<ports::SecretBox> secretBox = platform::NewUserSecretBox();
    StoredForms storedForms{settings, *secretBox, configuration};
    platform::HttpExchange exchange{configuration};
    platform::FileSystem files;
    platform::FileReader reader;
    platform::MessageBox messageBox;
    library::UploadServices services{configuration, codePages, storedForms, exchange, files, reader, messageBox,
                                     platform::ObjectStoreFactory(configuration)};
};

// The services for every dialog the root opens; they share ownership of the whole block.
inline std::shared_ptr<const library::UploadServices> MakeUploadServices(const settings::Installation& installation) {
    auto world = std::make_shared<UploadWorld>(installation);
    return std::shared_ptr<const library::UploadServices>(world, &world->services);
}

}  // namespace app
