#include "TraceLog.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "platform/profile/Utf8Path.h"

namespace processes {
namespace {

std::string Now() {
    const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    const auto day = std::chrono::floor<std::chrono::days>(now);
    const std::chrono::year_month_day date(day);
    const std::chrono::hh_mm_ss time(now - day);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02lld:%02lld:%02lldZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<long long>(time.hours().count()), static_cast<long long>(time.minutes().count()),
                  static_cast<long long>(time.seconds().count()));
    return text;
}

}  // namespace

std::filesystem::path TraceFileOf(const std::filesystem::path& poolFolder, std::string_view program) {
    return poolFolder.parent_path() / (std::string(program) + ".log");
}

std::string JobFailureLine(const BatchJob& job, std::optional<int> status) {
    const std::string program = job.argv.empty() ? std::string() : job.argv.front();
    const std::string output = job.output.empty() ? std::string() : ", for " + text::Utf8Of(job.output);
    if (!status) return "vomicam-jobs: " + program + " could not be started" + output;
    return "vomicam-jobs: " + program + " ended with status " + std::to_string(*status) + output;
}

TraceLog::TraceLog(std::filesystem::path file) : m_file(std::move(file)) {}

void TraceLog::Append(std::string_view line) const {
    if (m_file.empty()) return;
    std::error_code error;
    if (std::filesystem::file_size(m_file, error) >= kMaxBytes && !error) {
        auto old = m_file;
        old += ".old";
        std::filesystem::rename(m_file, old, error);
    }
    std::string whole = Now() + " " + std::string(line);
    if (whole.empty() || whole.back() != '\n') whole += '\n';
    std::ofstream out;
    out.rdbuf()->pubsetbuf(nullptr, 0);  // unbuffered: the line goes in one write
    out.open(m_file, std::ios::binary | std::ios::app);
    out.write(whole.data(), static_cast<std::streamsize>(whole.size()));
}

}  // namespace processes
