#include "Upload.h"

#include <chrono>
#include <thread>

#include "KESTROUI/recording/OldFileDeletion.h"
#include "KESTROUI/service/ServiceClient.h"
#include "OSSClientTest.h"
#include "ObjectAddress.h"
#include "platform/profile/Utf16.h"
#include "platform/profile/Utf8Path.h"

namespace library {
namespace {

constexpr int kVideoStored = 80;
constexpr int kThumbnailStored = 85;
constexpr int kRegistered = 99;
// How long a registered clip's removal is tried again while something still holds it open.
constexpr std::chrono::seconds kHeldClipWait{120};
constexpr std::chrono::milliseconds kHeldClipRetry{200};

// A preview still being cut from the clip (its frames, its animation) holds it open, and on
// Windows an open file cannot be deleted: the removal is tried again until that job lets go,
// so a registered clip never stays behind in the library.
void RemoveHeldVideo(const ClipFiles& clip, ports::FileSystem& files) {
    const auto until = std::chrono::steady_clock::now() + kHeldClipWait;
    while (files.Exists(clip.video) && !files.RemoveFile(clip.video) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(kHeldClipRetry);
}

// Counts the worker as running for as long as its thread holds the upload.
template <class Work>
void StartWorker(const std::shared_ptr<Upload>& upload, const std::shared_ptr<const UploadServices>& services,
                 Work work) {
    upload->WorkerStarted();
    std::thread([upload, services, work] {
        work(upload, *services);
        upload->WorkerEnded();
    }).detach();
}

void Store(const std::shared_ptr<Upload>& shared, const UploadServices& services, const std::filesystem::path& file,
           std::string_view bucket, int progressValue) {
    Upload& upload = *shared;
    if (upload.Stopped()) return;
    ports::FileContent content = services.reader.Read(file, kMaxUploadBytes);
    if (content.status != ports::FileContent::Status::Read) {
        upload.uploadFailed = true;
        return;
    }
    OSSClientTest callback(std::shared_ptr<std::atomic<bool>>(shared, &upload.putSucceeded),
                           std::shared_ptr<std::atomic<bool>>(shared, &upload.putFailed));
    OSS::OSSClient client(services.makeStore, "http://" + services.configuration.StorageEndpoint(),
                          services.configuration.StorageAccessKeyId(), services.configuration.StorageAccessKeySecret());
    client.m_callback = &callback;
    if (!upload.BeginPut(client)) return;
    const OSS::ObjectMetadata metadata;
    const bool stored = client.PutObject_Async(std::string(bucket), text::Utf8Of(file.filename()), content.bytes.data(),
                                               static_cast<std::int32_t>(content.bytes.size()), metadata);
    upload.EndPut();
    // A failed put reports nothing, so the bar the failure resets to 0 stays there.
    if (stored) upload.progress->SetPos(progressValue);
}

void Register(Upload& upload, const UploadServices& services) {
    ServiceClient client(services.configuration, services.codePages, services.storedForms, services.exchange);
    CServiceRequest request = client.NewRequest();
    request.SetKestroUrl(text::FromUtf8(upload.videoAddress));
    request.SetThumbUrl(text::FromUtf8(upload.thumbnailAddress));
    const auto reply = client.Call(request, kClipRegistration, services.messageBox, kPostFailedMessage);
    if (!reply || !(reply->status == 200 && ReplyHasCode(*reply, "0"))) {
        upload.uploadFailed = true;
        return;
    }
    // Accepted: the deletions finish whatever the dialog does meanwhile, and only then does
    // the dialog hear of the success.
    RemoveHeldVideo(upload.clip, services.files);
    RemoveClipFiles(upload.clip, services.files, services.messageBox);
    upload.progress->SetPos(kRegistered);
    upload.registered = true;
}

}  // namespace

void Upload::Stop() {
    m_stopped = true;
    std::lock_guard lock(m_clientMutex);
    if (m_client) m_client->Abort();
}

bool Upload::BeginPut(OSS::OSSClient& client) {
    std::lock_guard lock(m_clientMutex);
    if (m_stopped) return false;
    m_client = &client;
    return true;
}

void Upload::EndPut() {
    std::lock_guard lock(m_clientMutex);
    m_client = nullptr;
}

void StartVideoWorker(const std::shared_ptr<Upload>& upload, const std::shared_ptr<const UploadServices>& services) {
    StartWorker(upload, services, [](const std::shared_ptr<Upload>& u, const UploadServices& s) {
        Store(u, s, u->clip.video, kVideoBucket, kVideoStored);
    });
}

void StartThumbnailWorker(const std::shared_ptr<Upload>& upload,
                          const std::shared_ptr<const UploadServices>& services) {
    StartWorker(upload, services, [](const std::shared_ptr<Upload>& u, const UploadServices& s) {
        Store(u, s, u->clip.thumbnail, kThumbnailBucket, kThumbnailStored);
    });
}

void StartRegistrationWorker(const std::shared_ptr<Upload>& upload,
                             const std::shared_ptr<const UploadServices>& services) {
    StartWorker(upload, services, [](const std::shared_ptr<Upload>& u, const UploadServices& s) { Register(*u, s); });
}

}  // namespace library
