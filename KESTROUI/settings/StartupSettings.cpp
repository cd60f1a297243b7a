/*
 * Overwrites the recorder profile's display keys and save path with values taken from the current
 * system.
 */
#include "StartupSettings.h"

namespace settings {

void PrepareDisplayKeys(const SettingsFiles& settings, int screenWidth, int screenHeight,
                        const ports::SystemInfo& system) {
    settings.Write(kDisableAero, system.IsWow64Process() ? 0 : 1);
    settings.Write(kBaseHeight, screenHeight);
    settings.Write(kBaseWidth, screenWidth);
}

std::optional<std::filesystem::path> PrepareSaveFolder(const SettingsFiles& settings, const ports::SystemInfo& system,
                                                       ports::FileSystem& files, ports::MessageBox& messageBox) {
    const auto folder = system.SystemDrive() / "kestroTemp";
    const std::u16string savePath = TextOf(folder / "kestro.mp4");
    // The buffer's 100 units include the terminator: 99 units pass, 100 are refused. Testing
    // before the folder is created and the path written means a refusal changes neither disk nor
    // profile.
    if (savePath.size() >= ports::kTextBufferUnits) {
        messageBox.Show(u"录像保存路径太长了（超过99个字符），Vomicam无法使用它：\n" + savePath +
                        u"\n请把系统盘设置为更短的文件夹。录像仍保存在原来的位置。");
        return std::nullopt;
    }
    if (!files.Exists(folder)) files.CreateFolder(folder);
    settings.WriteSavePath(savePath);
    return folder;
}

}  // namespace settings
