#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "ClipFiles.h"
#include "KESTROUI/settings/StoredForms.h"
#include "OSSClient.h"
#include "platform/ports/CodePages.h"
#include "platform/ports/FileReader.h"
#include "platform/ports/FileSystem.h"
#include "platform/ports/HttpExchange.h"
#include "platform/ports/MessageBox.h"
#include "platform/ports/ObjectStore.h"
#include "platform/ports/ProgressSink.h"
#include "platform/profile/Configuration.h"

namespace library {

// The largest file a worker stores; one of exactly this size is stored.
inline constexpr std::uintmax_t kMaxUploadBytes = 20'480'000;

// What the upload workers talk through, shared by every worker of every upload. Everything
// referred to here lives as long as any copy of the pointer (the composition root makes it one
// owned block), so a worker that outlives its dialog, or the main window, never loses what it
// uses.
struct UploadServices {
    const Configuration& configuration;
    const ports::CodePages& codePages;
    const StoredForms& storedForms;
    ports::HttpExchange& exchange;
    ports::FileSystem& files;
    const ports::FileReader& reader;
    ports::MessageBox& messageBox;  // boxes of the registration and the deletion, on the worker
    ports::ObjectStoreFactory makeStore;
};

// One upload: its own copies of the clip's paths, both addresses, the four outcome flags and
// the progress target. Its workers share it with the dialog, so a worker of an abandoned
// upload only ever acts on its own clip and its own flags.
class Upload {
public:
    Upload(ClipFiles clipFiles, std::string video, std::string thumbnail, std::shared_ptr<ports::ProgressSink> sink)
        : clip(std::move(clipFiles)),
          videoAddress(std::move(video)),
          thumbnailAddress(std::move(thumbnail)),
          progress(std::move(sink)) {}
    Upload(const Upload&) = delete;
    Upload& operator=(const Upload&) = delete;

    const ClipFiles clip;
    const std::string videoAddress;
    const std::string thumbnailAddress;
    const std::shared_ptr<ports::ProgressSink> progress;

    // Written by the workers and the storage notifications, read by the dialog's timers.
    std::atomic<bool> uploadFailed{false};
    std::atomic<bool> registered{false};
    std::atomic<bool> putFailed{false};
    std::atomic<bool> putSucceeded{false};

    // The close command: the running put ends as failed and no put starts from now on. Never
    // waits for a worker. A registration already sent cannot be called back and completes.
    void Stop();
    bool Stopped() const { return m_stopped; }
    // Workers started and not yet ended.
    int RunningWorkers() const { return m_running; }

    // For the workers: a put registers its client so that Stop can abort it; false, and
    // nothing registered, once stopped.
    bool BeginPut(OSS::OSSClient& client);
    void EndPut();
    void WorkerStarted() { ++m_running; }
    void WorkerEnded() { --m_running; }

private:
    std::atomic<bool> m_stopped{false};
    std::atomic<int> m_running{0};
    std::mutex m_clientMutex;
    OSS::OSSClient* m_client = nullptr;
};

// The three workers, each on a thread of its own that owns a share of the upload and of the
// services; none is ever waited for.
// Stores the video (bucket "kestro-release", progress 80).
void StartVideoWorker(const std::shared_ptr<Upload>& upload, const std::shared_ptr<const UploadServices>& services);
// Stores the thumbnail (bucket "kestro-thumb-release", progress 85).
void StartThumbnailWorker(const std::shared_ptr<Upload>& upload,
                          const std::shared_ptr<const UploadServices>& services);
// Registers both addresses with the service (kind 2). Accepted: deletes the clip, its thumbnail
// and its frame folder, reports 99, then sets the registered flag. Otherwise, also for an
// address that does not parse and a transport failure (shown in a box), the upload-failed flag.
void StartRegistrationWorker(const std::shared_ptr<Upload>& upload,
                             const std::shared_ptr<const UploadServices>& services);

}  // namespace library
